#pragma once

#include "media/C_TVideoDeviceInfoBase.h"

// The machine's cameras as Qt Multimedia lists them: the device name (on
// Linux the V4L2 node, e.g. "/dev/video0") is the unique id, the description
// the name. Qt tells the sizes only once a camera is loaded, which would
// open it; so every camera gets the three preset rows, and the capture
// itself settles on the nearest size the camera gives.
class C_TQtDeviceInfo : public C_TVideoDeviceInfoBase
{
public:
    C_TQtDeviceInfo();
};
