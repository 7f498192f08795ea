#include "global/S_TBuffMessage.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"

S_TBuffMessage::S_TBuffMessage(unsigned int id)
    : S_TMessage(static_cast<unsigned short>(id))
    , m_bigBuff(false)
{
}

unsigned int S_TBuffMessage::BuffSize() const
{
    return C_TRecordWriter::BytesSize(m_buff, m_bigBuff);
}

void S_TBuffMessage::ReadBuff(C_TRecordReader& reader)
{
    reader.ReadBytes(m_buff, m_bigBuff);
}

void S_TBuffMessage::WriteBuff(C_TRecordWriter& writer) const
{
    writer.WriteBytes(m_buff, m_bigBuff);
}

unsigned int S_TBuffMessage::GetMessageSize()
{
    return HeaderSize + BuffSize();
}

QString S_TBuffMessage::ToString()
{
    return QStringLiteral("BUFF_MESSAGE m_buff(size=") + QString::number(m_buff.size()) + QStringLiteral(") ");
}

int S_TBuffMessage::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    ReadBuff(reader);
    return reader.Result();
}

unsigned int S_TBuffMessage::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    WriteBuff(writer);
    return writer.Finish("S_TBuffMessage::ChildToByte");
}

void S_TBuffMessage::ChildClone(S_TMessage* target)
{
    // The target was made for the same id, so it already has this id's form.
    if (S_TBuffMessage* copy = dynamic_cast<S_TBuffMessage*>(target))
        copy->m_buff.append(m_buff);
}
