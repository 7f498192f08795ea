#pragma once

#include "global/S_TRecord.h"

// A downloader asks for a resource's data.
class S_TAskResourceData : public S_TRecord<S_TAskResourceData>
{
public:
    S_TAskResourceData();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(m_resID);
    }

    unsigned int m_resID;
};
