#pragma once

#include "global/S_TBuffMessage.h"

// An item's owner sends its changes (a change record) since the last update.
class S_TAskUpdateItem : public S_TBuffMessage
{
public:
    S_TAskUpdateItem();

    unsigned int GetMessageSize() override;
    QString ToString() override;
    int ChildFromByte(const C_TByteArray& data, int position) override;
    unsigned int ChildToByte(C_TByteArray& data) override;
    void ChildClone(S_TMessage* target) override;

    unsigned int m_itemID;

protected:
    // For the try-change record, which shares this payload under its own id.
    explicit S_TAskUpdateItem(unsigned short id);
};
