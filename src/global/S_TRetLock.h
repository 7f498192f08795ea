#pragma once

#include "global/S_TRecord.h"

#include <QList>

// The answer to a lock or unlock: every user holding a lock on the item now.
class S_TRetLock : public S_TRecord<S_TRetLock>
{
public:
    S_TRetLock();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(m_itemID);
        v.List(m_lockers);
    }

    unsigned int m_itemID;
    QList<unsigned long long> m_lockers;
};
