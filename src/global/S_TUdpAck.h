#pragma once

#include "global/S_TMessage.h"

// The server's acknowledgement of a UDP keep-alive. Always plain.
class S_TUdpAck : public S_TMessage
{
public:
    S_TUdpAck();

    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned char ack_flag;
};
