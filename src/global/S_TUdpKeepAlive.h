#pragma once

#include "global/S_TMessage.h"

// Sent every few seconds by each UDP media connection to keep its way open;
// session_id has all bits set without a server manager. Always plain.
class S_TUdpKeepAlive : public S_TMessage
{
public:
    S_TUdpKeepAlive();

    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned long long session_id;
    unsigned char udp_flag;
};
