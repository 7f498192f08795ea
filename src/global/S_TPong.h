#pragma once

#include "global/S_TRecord.h"

// The answer to a ping. No payload.
class S_TPong : public S_TRecord<S_TPong>
{
public:
    S_TPong();

    QString ToString() override;

    // No payload.
    template <class V>
    void Fields(V&)
    {
    }
};
