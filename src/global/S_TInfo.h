#pragma once

#include "global/S_TRecord.h"

#include <QString>

// Server information; parsed and logged only.
class S_TInfo : public S_TRecord<S_TInfo>
{
public:
    S_TInfo();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(m_intInfo);
        v.Field(m_stringInfo);
    }

    unsigned long long m_intInfo;
    QString m_stringInfo;
};
