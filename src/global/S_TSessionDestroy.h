#pragma once

#include "global/S_TMessage.h"

// Notice that a session was destroyed.
class S_TSessionDestroy : public S_TMessage
{
public:
    S_TSessionDestroy();

    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned long long session_id;
};
