#pragma once

#include "global/S_TRecord.h"

// Removes a board item (id 114) or a resource (id 142).
class S_TAskRemoveItem : public S_TRecord<S_TAskRemoveItem>
{
public:
    explicit S_TAskRemoveItem(unsigned short id);

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(m_itemID);
    }

    unsigned int m_itemID;
};
