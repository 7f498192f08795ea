#pragma once

#include "global/S_TRecord.h"

// A connection's request to leave its session (info 0).
class S_TSessionAskDisconnect : public S_TRecord<S_TSessionAskDisconnect>
{
public:
    S_TSessionAskDisconnect();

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
