#pragma once

#include "global/S_TRecord.h"

// Asks the server for the description of a session.
class S_TSessionAskDescription : public S_TRecord<S_TSessionAskDescription>
{
public:
    S_TSessionAskDescription();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(session_id);
    }

    unsigned long long session_id;
};
