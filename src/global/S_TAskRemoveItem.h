#pragma once

#include "global/S_TMessage.h"

// Removes a board item (id 114) or a resource (id 142).
class S_TAskRemoveItem : public S_TMessage
{
public:
    explicit S_TAskRemoveItem(unsigned short id);

    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned int m_itemID;
};
