#pragma once

#include "media/I_TVideoDeviceInfo.h"

#include <QByteArray>

#include <vector>

// Device information over a list the backend fills once: each camera's name,
// unique id and capability rows. The rows follow the capture presets: a
// camera gets a row (30 fps, NV12) for each of 352x288, 640x480 and 1280x720
// it supports, in that order. The first camera with a given id wins.
class C_TVideoDeviceInfoBase : public I_TVideoDeviceInfo
{
public:
    struct S_TDevice
    {
        QByteArray name;
        QByteArray uniqueId;
        std::vector<S_TVideoCaptureCapability> rows;
    };

    // The preset rows a camera that can give these sizes has, in preset order.
    static std::vector<S_TVideoCaptureCapability> PresetRows(bool has352x288, bool has640x480, bool has1280x720);

    uint32_t NumberOfDevices() override;
    int32_t GetDeviceName(uint32_t index, char* name, uint32_t nameLength, char* uniqueId, uint32_t uniqueIdLength,
                          char* productId, uint32_t productIdLength) override;
    int32_t NumberOfCapabilities(const char* uniqueId) override;
    int32_t GetCapability(const char* uniqueId, uint32_t number, S_TVideoCaptureCapability& capability) override;
    int32_t GetBestMatchedCapability(const char* uniqueId, const S_TVideoCaptureCapability& requested,
                                     S_TVideoCaptureCapability& resulting) override;
    int32_t GetOrientation(const char* uniqueId, int& rotation) override;

protected:
    void AddDevice(S_TDevice device);

private:
    const S_TDevice* Find(const char* uniqueId) const;

    std::vector<S_TDevice> m_devices;
};
