#pragma once

#include "global/S_TRecord.h"

// Whether the client wants to receive video.
class S_TVideoReceive : public S_TRecord<S_TVideoReceive>
{
public:
    S_TVideoReceive();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(m_receive);
    }

    bool m_receive;
};
