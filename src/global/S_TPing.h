#pragma once

#include "global/S_TMessage.h"

// Probe of the connectivity checker; its sender field carries the ping's id. No payload.
class S_TPing : public S_TMessage
{
public:
    S_TPing();

    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;
};
