#pragma once

#include "global/S_TMessage.h"

// The answer to a dummy probe; parsed only.
class S_TDummy : public S_TMessage
{
public:
    S_TDummy();

    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned int dummy;
};
