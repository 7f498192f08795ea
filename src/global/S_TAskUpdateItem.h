#pragma once

#include "global/S_TBuffMessage.h"
#include "global/S_TRecord.h"

// An item's owner sends its changes (a change record) since the last update.
class S_TAskUpdateItem : public S_TRecord<S_TAskUpdateItem, S_TBuffMessage>
{
public:
    S_TAskUpdateItem();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        S_TBuffMessage::Fields(v);
        v.Field(m_itemID);
    }

    unsigned int m_itemID;

protected:
    // For the try-change record, which shares this payload under its own id.
    explicit S_TAskUpdateItem(unsigned short id);
};
