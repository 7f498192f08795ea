#include "global/S_TRtt.h"

#include "global/C_TRecordReader.h"
#include "global/C_TRecordWriter.h"
#include "global/RecordText.h"

using namespace RecordText;

S_TRtt::S_TRtt()
    : S_TMessage(MSG_RTT)
    , m_sendTime(0)
    , m_timeBetweenTwoMessage(0)
    , m_packet_size(0)
    , m_packetCount(0)
    , counter(0)
    , m_ack(false)
{
}

unsigned int S_TRtt::GetMessageSize()
{
    m_size = HeaderSize + 21;
    return m_size;
}

QString S_TRtt::ToString()
{
    return QStringLiteral("RTT m_timeBetweenTwoMessage(")
           + Dec(m_timeBetweenTwoMessage)
           + QStringLiteral(") m_packet_size(")
           + Dec(m_packet_size)
           + QStringLiteral(") m_ack (")
           + TrueFalse(m_ack)
           + QStringLiteral(") counter (")
           + Dec(counter)
           + QStringLiteral(") ");
}

int S_TRtt::ChildFromByte(const C_TByteArray& data, int position)
{
    C_TRecordReader reader(data, static_cast<unsigned int>(position), static_cast<unsigned int>(data.size()));
    reader.Read(m_sendTime);
    reader.Read(m_timeBetweenTwoMessage);
    reader.Read(m_packet_size);
    reader.Read(m_packetCount);
    reader.Read(counter);
    reader.Read(m_ack);
    return reader.Result();
}

unsigned int S_TRtt::ChildToByte(C_TByteArray& data)
{
    C_TRecordWriter writer(data, HeaderSize);
    writer.Write(m_sendTime);
    writer.Write(m_timeBetweenTwoMessage);
    writer.Write(m_packet_size);
    writer.Write(m_packetCount);
    writer.Write(counter);
    writer.Write(m_ack);
    return writer.Finish("S_TRtt::ChildToByte");
}

void S_TRtt::ChildClone(S_TMessage* target)
{
    S_TRtt* copy = dynamic_cast<S_TRtt*>(target);
    if (!copy)
        return;
    copy->m_sendTime = m_sendTime;
    copy->m_timeBetweenTwoMessage = m_timeBetweenTwoMessage;
    copy->m_packet_size = m_packet_size;
    copy->m_packetCount = m_packetCount;
    copy->counter = counter;
    copy->m_ack = m_ack;
}
