#pragma once

#include "global/S_TRecord.h"

#include <QList>

// Voice-activity flags, one byte each.
class S_TSoundVAD : public S_TRecord<S_TSoundVAD>
{
public:
    S_TSoundVAD();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.List(m_vad);
    }

    QList<unsigned char> m_vad;
};
