#include "global/S_TRtcpStat.h"

#include "global/RecordText.h"

using namespace RecordText;

S_TRtcpStat::S_TRtcpStat()
    : S_TRecord(MSG_RTCP_STAT)
    , m_fractionLost(0)
    , m_cumulative_lost(0)
    , m_maxCounter(0)
    , m_jitter(0)
{
}

QString S_TRtcpStat::ToString()
{
    return QStringLiteral("RTCP_STAT m_cumulative_lost(") + Dec(m_cumulative_lost) + QStringLiteral(") m_jitter(")
           + Dec(m_jitter) + QStringLiteral(") ");
}
