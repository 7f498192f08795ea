#pragma once

#include "global/S_TRecord.h"

#include <QString>

// Between room servers; parsed only. Always plain; the token shows masked.
class S_TServerAskServerConnect : public S_TRecord<S_TServerAskServerConnect>
{
public:
    S_TServerAskServerConnect();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(m_tokenBO);
        v.Field(m_ip);
        v.Field(m_port);
    }

    QString m_tokenBO;
    QString m_ip;
    unsigned short m_port;
};
