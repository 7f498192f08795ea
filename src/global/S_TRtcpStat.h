#pragma once

#include "global/S_TRecord.h"

// Reception statistics of one incoming stream; the header's sender is the stream.
class S_TRtcpStat : public S_TRecord<S_TRtcpStat>
{
public:
    S_TRtcpStat();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(m_fractionLost);
        v.Field(m_cumulative_lost);
        v.Field(m_maxCounter);
        v.Field(m_jitter);
    }

    unsigned char m_fractionLost;
    unsigned int m_cumulative_lost;
    unsigned int m_maxCounter;
    unsigned int m_jitter;
};
