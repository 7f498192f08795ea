#pragma once

#include "global/S_TRecord.h"

// The bit rate the server allows the client to send; -1 until set.
class S_TLimitBPEmiter : public S_TRecord<S_TLimitBPEmiter>
{
public:
    S_TLimitBPEmiter();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(m_targetBP);
    }

    double m_targetBP;
};
