#pragma once

#include "global/S_TRecord.h"

// End of a resource's data or transfer: cause 1 the data changed, 0 it is gone.
class S_TDeleteResourceData : public S_TRecord<S_TDeleteResourceData>
{
public:
    S_TDeleteResourceData();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(m_resID);
        v.Field(m_cause);
    }

    unsigned int m_resID;
    unsigned char m_cause;
};
