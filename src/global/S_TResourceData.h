#pragma once

#include "global/S_TBuffMessage.h"

// One packet of a resource's data: its bytes belong at m_packetIndex x 1400.
class S_TResourceData : public S_TBuffMessage
{
public:
    S_TResourceData();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned int m_resID;
    unsigned int m_packetIndex;
};
