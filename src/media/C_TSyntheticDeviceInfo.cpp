#include "media/C_TSyntheticDeviceInfo.h"

C_TSyntheticDeviceInfo::C_TSyntheticDeviceInfo(const S_TSyntheticCameraConfig& config)
{
    S_TDevice device;
    device.name = config.name;
    device.uniqueId = config.uniqueId;
    device.rows = PresetRows(config.has352x288, config.has640x480, config.has1280x720);
    AddDevice(std::move(device));
}
