#pragma once

#include "global/S_TMessage.h"

// The master's order to put a user out of the room.
class S_TSessionKick : public S_TMessage
{
public:
    S_TSessionKick();

    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned long long m_uidToKick;
};
