#pragma once

#include "global/S_TRecord.h"

// The master's order to put a user out of the room.
class S_TSessionKick : public S_TRecord<S_TSessionKick>
{
public:
    S_TSessionKick();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(m_uidToKick);
    }

    unsigned long long m_uidToKick;
};
