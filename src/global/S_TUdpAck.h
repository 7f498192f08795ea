#pragma once

#include "global/S_TRecord.h"

// The server's acknowledgement of a UDP keep-alive. Always plain.
class S_TUdpAck : public S_TRecord<S_TUdpAck>
{
public:
    S_TUdpAck();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(ack_flag);
    }

    unsigned char ack_flag;
};
