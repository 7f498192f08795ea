#pragma once

#include "global/S_TRecord.h"

#include <QString>

// The login again of a connection already in a table: the session token alone.
class S_TSessionUpdateFromToken : public S_TRecord<S_TSessionUpdateFromToken>
{
public:
    S_TSessionUpdateFromToken();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(client_token);
    }

    QString client_token;
};
