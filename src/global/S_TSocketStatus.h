#pragma once

#include "global/S_TRecord.h"

// State of a server-side socket; on status 2 the logical session client drops
// its connection. socket_ipv4 is an address as a 32-bit number; socket_data
// is carried and not used.
class S_TSocketStatus : public S_TRecord<S_TSocketStatus>
{
public:
    S_TSocketStatus();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(socket_status);
        v.Field(socket_ipv4);
        v.Field(socket_port);
        v.Field(socket_data);
    }

    unsigned int socket_status;
    unsigned int socket_ipv4;
    unsigned int socket_port;
    unsigned long long socket_data;
};
