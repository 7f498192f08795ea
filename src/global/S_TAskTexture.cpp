#include "global/S_TAskTexture.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TAskTexture::S_TAskTexture()
    : S_TMessage(MSG_ASK_TEXTURE)
    , m_resID(0)
    , m_fullRes(false)
{
}

unsigned int S_TAskTexture::GetMessageSize()
{
    m_size = HeaderSize + 5;
    return m_size;
}

QString S_TAskTexture::ToString()
{
    return QStringLiteral("ASK_TEXTURE m_resID(")
           + Dec(m_resID)
           + QStringLiteral(") m_fullRes(")
           + Dec(m_fullRes)
           + QStringLiteral(") ");
}

int S_TAskTexture::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_resID);
    reader.Read(m_fullRes);
    return reader.Result();
}

unsigned int S_TAskTexture::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_resID);
    writer.Write(m_fullRes);
    return writer.Finish("S_TAskTexture::ChildToByte");
}

void S_TAskTexture::ChildClone(S_TMessage* target)
{
    S_TAskTexture* copy = dynamic_cast<S_TAskTexture*>(target);
    if (!copy)
        return;
    copy->m_resID = m_resID;
    copy->m_fullRes = m_fullRes;
}
