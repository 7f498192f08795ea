#pragma once

#include "global/S_TMessage.h"

// An empty record. No payload.
class S_TEmpty : public S_TMessage
{
public:
    S_TEmpty();

    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;
};
