#pragma once

#include "global/S_TMessage.h"

// Reception statistics of one incoming stream; the header's sender is the stream.
class S_TRtcpStat : public S_TMessage
{
public:
    S_TRtcpStat();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned char m_fractionLost;
    unsigned int m_cumulative_lost;
    unsigned int m_maxCounter;
    unsigned int m_jitter;
};
