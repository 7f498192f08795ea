#pragma once

#include "global/S_TRecord.h"

// An empty record. No payload.
class S_TEmpty : public S_TRecord<S_TEmpty>
{
public:
    S_TEmpty();

    QString ToString() override;

    // No payload.
    template <class V>
    void Fields(V&)
    {
    }
};
