#pragma once

#include "global/S_TRecord.h"

// The server closed the session; info is the reason (4 banned, 16 shut down, ...).
class S_TSessionDisconnect : public S_TRecord<S_TSessionDisconnect>
{
public:
    S_TSessionDisconnect();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(session_id);
        v.Field(info);
    }

    unsigned long long session_id;
    unsigned int info;
};
