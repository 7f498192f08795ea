#pragma once

#include "global/S_TBuffMessage.h"
#include "global/S_TRecord.h"

#include <QList>

// The answer to an acquire: m_OK grants or refuses; when granted m_buff holds
// one short byte array of item bytes per listed item not yet owned by the
// asker, in the receivers' visiting order.
class S_TRetAcquire : public S_TRecord<S_TRetAcquire, S_TBuffMessage>
{
public:
    S_TRetAcquire();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        S_TBuffMessage::Fields(v);
        v.Field(m_OK);
        v.List(m_itemsID);
    }

    QList<unsigned int> m_itemsID;
    bool m_OK;
};
