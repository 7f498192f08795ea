#pragma once

#include "global/S_TBuffMessage.h"
#include "global/S_TRecord.h"

// An encoded image of a resource; receivers accept only the low-resolution one
// (m_fullRes 0): full resolution travels as packets.
class S_TTextureBuffer : public S_TRecord<S_TTextureBuffer, S_TBuffMessage>
{
public:
    S_TTextureBuffer();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        S_TBuffMessage::Fields(v);
        v.Field(m_resID);
        v.Field(m_fullRes);
    }

    unsigned int m_resID;
    bool m_fullRes;
};
