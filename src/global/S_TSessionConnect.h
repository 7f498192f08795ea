#pragma once

#include "global/S_TRecord.h"

// The server's answer to the session login: error_id 0 accepts it and slot_id
// is then the local user's slot; any other code (or session 0) refuses it.
class S_TSessionConnect : public S_TRecord<S_TSessionConnect>
{
public:
    S_TSessionConnect();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(session_id);
        v.Field(error_id);
        v.Field(slot_id);
    }

    unsigned long long session_id;
    unsigned char error_id;
    unsigned char slot_id;
};
