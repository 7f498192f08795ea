#pragma once

#include "global/S_TBuffMessage.h"
#include "global/S_TRecord.h"

// The answer to a release: the released item's full bytes and its id.
class S_TRetRelease : public S_TRecord<S_TRetRelease, S_TBuffMessage>
{
public:
    S_TRetRelease();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        S_TBuffMessage::Fields(v);
        v.Field(m_itemID);
    }

    unsigned int m_itemID;
};
