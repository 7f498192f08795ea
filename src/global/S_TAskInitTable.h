#pragma once

#include "global/S_TMessage.h"

// Asks a server for its item table. No payload.
class S_TAskInitTable : public S_TMessage
{
public:
    S_TAskInitTable();

    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;
};
