#pragma once

#include "global/S_TBuffMessage.h"
#include "global/S_TRecord.h"

// One packet of a resource's data: its bytes belong at m_packetIndex x 1400.
class S_TResourceData : public S_TRecord<S_TResourceData, S_TBuffMessage>
{
public:
    S_TResourceData();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        S_TBuffMessage::Fields(v);
        v.Field(m_resID);
        v.Field(m_packetIndex);
    }

    unsigned int m_resID;
    unsigned int m_packetIndex;
};
