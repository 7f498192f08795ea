#pragma once

#include "global/S_TRecord.h"

// Sent every few seconds by each UDP media connection to keep its way open;
// session_id has all bits set without a server manager. Always plain.
class S_TUdpKeepAlive : public S_TRecord<S_TUdpKeepAlive>
{
public:
    S_TUdpKeepAlive();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(session_id);
        v.Field(udp_flag);
    }

    unsigned long long session_id;
    unsigned char udp_flag;
};
