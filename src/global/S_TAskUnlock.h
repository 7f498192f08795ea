#pragma once

#include "global/S_TMessage.h"

// Unlocks an item for the sender.
class S_TAskUnlock : public S_TMessage
{
public:
    S_TAskUnlock();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned int m_itemID;
};
