#include "global/S_TResourceData.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TResourceData::S_TResourceData()
    : S_TBuffMessage(MSG_RESOURCE_DATA)
    , m_resID(0)
    , m_packetIndex(0)
{
}

unsigned int S_TResourceData::GetMessageSize()
{
    return HeaderSize + 8
           + BuffSize();
}

QString S_TResourceData::ToString()
{
    return QStringLiteral("RESOURCE_DATA m_resID(")
           + Dec(m_resID)
           + QStringLiteral(") ")
           + S_TBuffMessage::ToString();
}

int S_TResourceData::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    ReadBuff(reader);
    reader.Read(m_resID);
    reader.Read(m_packetIndex);
    return reader.Result();
}

unsigned int S_TResourceData::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    WriteBuff(writer);
    writer.Write(m_resID);
    writer.Write(m_packetIndex);
    return writer.Finish("S_TResourceData::ChildToByte");
}

void S_TResourceData::ChildClone(S_TMessage* target)
{
    S_TBuffMessage::ChildClone(target);
    S_TResourceData* copy = dynamic_cast<S_TResourceData*>(target);
    if (!copy)
        return;
    copy->m_resID = m_resID;
    copy->m_packetIndex = m_packetIndex;
}
