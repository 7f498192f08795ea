#pragma once

#include "global/S_TRecord.h"

// The answer to a dummy probe; parsed only.
class S_TDummy : public S_TRecord<S_TDummy>
{
public:
    S_TDummy();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(dummy);
    }

    unsigned int dummy;
};
