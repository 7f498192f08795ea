#pragma once

#include "global/S_TRecord.h"

// A round-trip probe; the receiver sends back a copy with m_ack set.
class S_TRtt : public S_TRecord<S_TRtt>
{
public:
    S_TRtt();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(m_sendTime);
        v.Field(m_timeBetweenTwoMessage);
        v.Field(m_packet_size);
        v.Field(m_packetCount);
        v.Field(counter);
        v.Field(m_ack);
    }

    unsigned int m_sendTime;
    unsigned int m_timeBetweenTwoMessage;
    unsigned long long m_packet_size;
    unsigned short m_packetCount;
    unsigned short counter;
    bool m_ack;
};
