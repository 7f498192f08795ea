#pragma once

#include "global/S_TRecord.h"

// A dummy probe; parsed only.
class S_TAskDummy : public S_TRecord<S_TAskDummy>
{
public:
    S_TAskDummy();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(m_dummy);
    }

    unsigned int m_dummy;
};
