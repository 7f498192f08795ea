#pragma once

#include "media/C_TVideoDeviceInfoBase.h"
#include "media/S_TSyntheticCameraConfig.h"

// Device information listing the one synthetic camera.
class C_TSyntheticDeviceInfo : public C_TVideoDeviceInfoBase
{
public:
    explicit C_TSyntheticDeviceInfo(const S_TSyntheticCameraConfig& config);
};
