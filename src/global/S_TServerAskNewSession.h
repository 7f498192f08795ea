#pragma once

#include "global/S_TRecord.h"

// Between room servers; parsed only.
class S_TServerAskNewSession : public S_TRecord<S_TServerAskNewSession>
{
public:
    S_TServerAskNewSession();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(m_room_ID);
        v.Field(m_session_ID);
        v.Bytes(session_data);
    }

    C_TByteArray session_data;
    unsigned long long m_room_ID;
    unsigned long long m_session_ID;
};
