#include "global/S_TDispatchMessage.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TDispatchMessage::S_TDispatchMessage()
    : S_TBuffMessage(MSG_DISPATCH_MESSAGE)
    , m_messageID(0)
    , m_zone(255)
{
    m_bigBuff = true;
}

unsigned int S_TDispatchMessage::GetMessageSize()
{
    return HeaderSize + 2
           + BuffSize();
}

QString S_TDispatchMessage::ToString()
{
    return QStringLiteral("DISPATCH_MESSAGE m_messageID(")
           + Dec(m_messageID)
           + QStringLiteral(") ")
           + S_TBuffMessage::ToString();
}

int S_TDispatchMessage::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    ReadBuff(reader);
    reader.Read(m_messageID);
    reader.Read(m_zone);
    return reader.Result();
}

unsigned int S_TDispatchMessage::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    WriteBuff(writer);
    writer.Write(m_messageID);
    writer.Write(m_zone);
    return writer.Finish("S_TDispatchMessage::ChildToByte");
}

void S_TDispatchMessage::ChildClone(S_TMessage* target)
{
    S_TBuffMessage::ChildClone(target);
    S_TDispatchMessage* copy = dynamic_cast<S_TDispatchMessage*>(target);
    if (!copy)
        return;
    copy->m_messageID = m_messageID;
    copy->m_zone = m_zone;
}
