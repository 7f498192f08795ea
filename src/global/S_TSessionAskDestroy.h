#pragma once

#include "global/S_TRecord.h"

// The server manager's request to destroy its session (m_info 0).
class S_TSessionAskDestroy : public S_TRecord<S_TSessionAskDestroy>
{
public:
    S_TSessionAskDestroy();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(session_id);
        v.Field(m_info);
    }

    unsigned long long session_id;
    unsigned int m_info;
};
