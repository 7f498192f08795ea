#include "global/S_TUdpAck.h"

S_TUdpAck::S_TUdpAck()
    : S_TRecord(MSG_UDP_ACK)
    , ack_flag(0)
{
    m_size += 1;
}

QString S_TUdpAck::ToString()
{
    return QStringLiteral("UDP_ACK ");
}
