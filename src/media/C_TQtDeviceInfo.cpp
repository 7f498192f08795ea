#include "media/C_TQtDeviceInfo.h"

#include <QCameraInfo>

C_TQtDeviceInfo::C_TQtDeviceInfo()
{
    for (const QCameraInfo& camera : QCameraInfo::availableCameras()) {
        S_TDevice device;
        device.name = camera.description().toUtf8();
        device.uniqueId = camera.deviceName().toUtf8();
        device.rows = PresetRows(true, true, true);
        AddDevice(std::move(device));
    }
}
