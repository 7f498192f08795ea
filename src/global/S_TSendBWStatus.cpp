#include "global/S_TSendBWStatus.h"

S_TSendBWStatus::S_TSendBWStatus()
    : S_TRecord(MSG_SEND_MY_BW_STATUS)
    , m_fullTcp(false)
    , m_value1{}
    , m_value2{}
    , m_value3{}
    , m_value4{}
{
}

QString S_TSendBWStatus::ToString()
{
    return QStringLiteral("SEND_MY_BW_STATUS m_fullTcp(") + (m_fullTcp ? QLatin1Char('1') : QLatin1Char('0'))
           + QStringLiteral(") ");
}
