#pragma once

#include "global/S_TRecord.h"

// The file server has received a resource's image.
class S_TReceiveTexture : public S_TRecord<S_TReceiveTexture>
{
public:
    S_TReceiveTexture();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(m_resID);
    }

    unsigned int m_resID;
};
