#pragma once

#include "global/S_TMessage.h"

// State of a server-side socket; on status 2 the logical session client drops
// its connection. socket_ipv4 is an address as a 32-bit number; socket_data
// is carried and not used.
class S_TSocketStatus : public S_TMessage
{
public:
    S_TSocketStatus();

    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned int socket_status;
    unsigned int socket_ipv4;
    unsigned int socket_port;
    unsigned long long socket_data;
};
