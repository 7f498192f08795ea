#pragma once

#include "global/S_TRecord.h"

#include <QList>

// What the ordinary and the forced acquire requests share: the same payload
// (u32 frame id, u32 time, u16 count then u32 item ids) and the same log text.
// Only the id and the label of the write failure line tell them apart; neither
// derives from the other, so a cast to one never matches the other.
class S_TAcquireRequest : public S_TRecord<S_TAcquireRequest>
{
public:
    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(m_frameID);
        v.Field(m_time);
        v.List(m_itemsID);
    }

    QList<unsigned int> m_itemsID;
    unsigned int m_frameID;
    unsigned int m_time;

protected:
    explicit S_TAcquireRequest(unsigned short id);
};
