#pragma once

#include "global/S_TRecord.h"

// Asks for a resource's image at the given resolution.
class S_TAskTexture : public S_TRecord<S_TAskTexture>
{
public:
    S_TAskTexture();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(m_resID);
        v.Field(m_fullRes);
    }

    unsigned int m_resID;
    bool m_fullRes;
};
