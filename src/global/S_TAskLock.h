#pragma once

#include "global/S_TRecord.h"

// Locks an item for the sender.
class S_TAskLock : public S_TRecord<S_TAskLock>
{
public:
    S_TAskLock();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(m_itemID);
    }

    unsigned int m_itemID;
};
