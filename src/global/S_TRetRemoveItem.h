#pragma once

#include "global/S_TRecord.h"

// The answer to the removal of a board item (id 115) or a resource (id 143).
class S_TRetRemoveItem : public S_TRecord<S_TRetRemoveItem>
{
public:
    explicit S_TRetRemoveItem(unsigned short id);

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(m_itemID);
    }

    unsigned int m_itemID;
};
