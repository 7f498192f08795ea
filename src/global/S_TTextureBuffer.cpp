#include "global/S_TTextureBuffer.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TTextureBuffer::S_TTextureBuffer()
    : S_TBuffMessage(MSG_TEXTURE_BUFFER)
    , m_resID(0)
    , m_fullRes(false)
{
    m_bigBuff = true;
}

unsigned int S_TTextureBuffer::GetMessageSize()
{
    return HeaderSize + 5
           + BuffSize();
}

QString S_TTextureBuffer::ToString()
{
    return QStringLiteral("TEXTURE_BUFFER m_resID(")
           + Dec(m_resID)
           + QStringLiteral(") m_fullRes(")
           + Dec(m_fullRes)
           + QStringLiteral(") ")
           + S_TBuffMessage::ToString();
}

int S_TTextureBuffer::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    ReadBuff(reader);
    reader.Read(m_resID);
    reader.Read(m_fullRes);
    return reader.Result();
}

unsigned int S_TTextureBuffer::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    WriteBuff(writer);
    writer.Write(m_resID);
    writer.Write(m_fullRes);
    return writer.Finish("S_TTextureBuffer::ChildToByte");
}

void S_TTextureBuffer::ChildClone(S_TMessage* target)
{
    S_TBuffMessage::ChildClone(target);
    S_TTextureBuffer* copy = dynamic_cast<S_TTextureBuffer*>(target);
    if (!copy)
        return;
    copy->m_resID = m_resID;
    copy->m_fullRes = m_fullRes;
}
