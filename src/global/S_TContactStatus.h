#pragma once

#include "global/S_TRecord.h"

// A user's presence status (3 in a room, 1 outside any room).
class S_TContactStatus : public S_TRecord<S_TContactStatus>
{
public:
    S_TContactStatus();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(m_uid);
        v.Field(m_status);
    }

    unsigned long long m_uid;
    unsigned char m_status;
};
