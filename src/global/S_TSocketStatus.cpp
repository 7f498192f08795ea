#include "global/S_TSocketStatus.h"

#include "global/RecordText.h"
#include "utils/C_Utils.h"

using namespace RecordText;

S_TSocketStatus::S_TSocketStatus()
    : S_TRecord(MSG_SOCKET_STATUS)
    , socket_status(0)
    , socket_ipv4(0)
    , socket_port(0)
    , socket_data(0)
{
    m_size += 20;
}

QString S_TSocketStatus::ToString()
{
    return QStringLiteral("SOCKET_STATUS") + Field("socket_status", Dec(socket_status))
           + Field("socket_ipv4", IPV4IntToString(socket_ipv4)) + Field("socket_port", Dec(socket_port));
}
