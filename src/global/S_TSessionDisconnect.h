#pragma once

#include "global/S_TMessage.h"

// The server closed the session; info is the reason (4 banned, 16 shut down, ...).
class S_TSessionDisconnect : public S_TMessage
{
public:
    S_TSessionDisconnect();

    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned long long session_id;
    unsigned int info;
};
