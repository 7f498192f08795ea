#pragma once

#include "global/S_TRecord.h"

// Unlocks an item for the sender.
class S_TAskUnlock : public S_TRecord<S_TAskUnlock>
{
public:
    S_TAskUnlock();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(m_itemID);
    }

    unsigned int m_itemID;
};
