#pragma once

#include "global/S_TMessage.h"

// Tells a server that its table has been created. No payload.
class S_TEndInitTable : public S_TMessage
{
public:
    S_TEndInitTable();

    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;
};
