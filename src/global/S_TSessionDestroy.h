#pragma once

#include "global/S_TRecord.h"

// Notice that a session was destroyed.
class S_TSessionDestroy : public S_TRecord<S_TSessionDestroy>
{
public:
    S_TSessionDestroy();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(session_id);
    }

    unsigned long long session_id;
};
