#pragma once

#include "global/S_TRecord.h"

// Probe of the connectivity checker; its sender field carries the ping's id. No payload.
class S_TPing : public S_TRecord<S_TPing>
{
public:
    S_TPing();

    QString ToString() override;

    // No payload.
    template <class V>
    void Fields(V&)
    {
    }
};
