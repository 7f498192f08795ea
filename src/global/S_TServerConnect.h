#pragma once

#include "global/S_TRecord.h"

#include <QString>

// The server's answer to the login: m_error_id 0 accepts it; the header's sender
// carries the user's id. The text travels first although declared second.
class S_TServerConnect : public S_TRecord<S_TServerConnect>
{
public:
    S_TServerConnect();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(m_authorization);
        v.Field(m_error_id);
    }

    unsigned char m_error_id;
    QString m_authorization;
};
