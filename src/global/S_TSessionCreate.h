#pragma once

#include "global/S_TRecord.h"

// Tells a participant that it created the session, so it builds the table itself.
class S_TSessionCreate : public S_TRecord<S_TSessionCreate>
{
public:
    S_TSessionCreate();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(session_id);
    }

    unsigned long long session_id;
};
