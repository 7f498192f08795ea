#pragma once

#include "global/S_TRecord.h"

// Between room servers; parsed only.
class S_TServerRemoveSession : public S_TRecord<S_TServerRemoveSession>
{
public:
    S_TServerRemoveSession();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(m_session_ID);
    }

    unsigned long long m_session_ID;
};
