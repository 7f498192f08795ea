#pragma once

#include "global/S_TMessage.h"

// The answer to the removal of a board item (id 115) or a resource (id 143).
class S_TRetRemoveItem : public S_TMessage
{
public:
    explicit S_TRetRemoveItem(unsigned short id);

    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned int m_itemID;
};
