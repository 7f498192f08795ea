#pragma once

#include "global/S_TBuffMessage.h"
#include "global/S_TRecord.h"

// The logical server passes an item's changes on to every participant.
class S_TRetUpdateItem : public S_TRecord<S_TRetUpdateItem, S_TBuffMessage>
{
public:
    S_TRetUpdateItem();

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
    explicit S_TRetUpdateItem(unsigned short id);
};
