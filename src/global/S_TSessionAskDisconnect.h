#pragma once

#include "global/S_TMessage.h"

// A connection's request to leave its session (info 0).
class S_TSessionAskDisconnect : public S_TMessage
{
public:
    S_TSessionAskDisconnect();

    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned long long session_id;
    unsigned int info;
};
