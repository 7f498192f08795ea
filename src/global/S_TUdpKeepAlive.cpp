#include "global/S_TUdpKeepAlive.h"

S_TUdpKeepAlive::S_TUdpKeepAlive()
    : S_TRecord(MSG_UDP_KEEP_ALIVE)
    , session_id(0)
    , udp_flag(0)
{
    m_size += 9;
}

QString S_TUdpKeepAlive::ToString()
{
    return QStringLiteral("UDP_KEEP_ALIVE ");
}
