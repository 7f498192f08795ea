#include "global/S_TReceiveTexture.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TReceiveTexture::S_TReceiveTexture()
    : S_TMessage(MSG_RECEIVE_TEXTURE)
    , m_resID(0)
{
}

unsigned int S_TReceiveTexture::GetMessageSize()
{
    m_size = HeaderSize + 4;
    return m_size;
}

QString S_TReceiveTexture::ToString()
{
    return QStringLiteral("RECEIVE_TEXTURE m_resID(")
           + Dec(m_resID)
           + QStringLiteral(") ");
}

int S_TReceiveTexture::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_resID);
    return reader.Result();
}

unsigned int S_TReceiveTexture::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_resID);
    return writer.Finish("S_TReceiveTexture::ChildToByte");
}

void S_TReceiveTexture::ChildClone(S_TMessage* target)
{
    S_TReceiveTexture* copy = dynamic_cast<S_TReceiveTexture*>(target);
    if (!copy)
        return;
    copy->m_resID = m_resID;
}
