#pragma once

#include "global/S_TMessage.h"

// A round-trip probe; the receiver sends back a copy with m_ack set.
class S_TRtt : public S_TMessage
{
public:
    S_TRtt();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned int m_sendTime;
    unsigned int m_timeBetweenTwoMessage;
    unsigned long long m_packet_size;
    unsigned short m_packetCount;
    unsigned short counter;
    bool m_ack;
};
