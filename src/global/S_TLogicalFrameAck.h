#pragma once

#include "global/S_TMessage.h"

// Acknowledges one logical frame by its id.
class S_TLogicalFrameAck : public S_TMessage
{
public:
    S_TLogicalFrameAck();

    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned int logical_frame_id;
};
