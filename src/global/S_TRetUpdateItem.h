#pragma once

#include "global/S_TBuffMessage.h"

// The logical server passes an item's changes on to every participant.
class S_TRetUpdateItem : public S_TBuffMessage
{
public:
    S_TRetUpdateItem();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned int m_itemID;

protected:
    // For the try-change record, which shares this payload under its own id.
    explicit S_TRetUpdateItem(unsigned short id);
};
