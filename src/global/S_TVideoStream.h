#pragma once

#include "global/S_TRecord.h"

// A video stream starts or stops.
class S_TVideoStream : public S_TRecord<S_TVideoStream>
{
public:
    S_TVideoStream();

    QString ToString() override;

    // The payload, in wire order.
    template <class V>
    void Fields(V& v)
    {
        v.Field(resID);
        v.Field(width);
        v.Field(height);
        v.Field(codec);
        v.Field(start);
    }

    unsigned int resID;
    unsigned int width;
    unsigned int height;
    unsigned char codec;
    bool start;
};
