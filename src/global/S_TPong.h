#pragma once

#include "global/S_TMessage.h"

// The answer to a ping. No payload.
class S_TPong : public S_TMessage
{
public:
    S_TPong();

    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;
};
