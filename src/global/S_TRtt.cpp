#include "global/S_TRtt.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TRtt::S_TRtt()
    : S_TRecord(MSG_RTT)
    , m_sendTime(0)
    , m_timeBetweenTwoMessage(0)
    , m_packet_size(0)
    , m_packetCount(0)
    , counter(0)
    , m_ack(false)
{
}

QString S_TRtt::ToString()
{
    return QStringLiteral("RTT m_timeBetweenTwoMessage(") + Dec(m_timeBetweenTwoMessage)
           + QStringLiteral(") m_packet_size(") + Dec(m_packet_size) + QStringLiteral(") m_ack (") + TrueFalse(m_ack)
           + QStringLiteral(") counter (") + Dec(counter) + QStringLiteral(") ");
}
