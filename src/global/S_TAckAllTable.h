#pragma once

#include "global/S_TMessage.h"

// Acknowledges the table when the room starts. No payload.
class S_TAckAllTable : public S_TMessage
{
public:
    S_TAckAllTable();

    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;
};
