#pragma once

#include "resources/C_TResourceStream.h"

// A webcam or video stream (local camera or a participant's decoded video).
class C_TResourceVideoStream : public C_TResourceStream
{
public:
    explicit C_TResourceVideoStream(I_TResourceManager* resources)
        : C_TResourceStream(resources, TVideoStream)
    {
    }
};
