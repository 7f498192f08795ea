#pragma once

#include "global/S_TRecord.h"

// Acknowledges one logical frame by its id.
class S_TLogicalFrameAck : public S_TRecord<S_TLogicalFrameAck>
{
public:
    S_TLogicalFrameAck();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(logical_frame_id);
    }

    unsigned int logical_frame_id;
};
