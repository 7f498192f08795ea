#pragma once

#include "media/S_TVideoCaptureCapability.h"

#include <cstdint>

// The cameras of the machine as one backend sees them: a snapshot taken when
// the object is made (a camera plugged in later shows in a new one).
class I_TVideoDeviceInfo
{
public:
    virtual ~I_TVideoDeviceInfo() = default;

    virtual uint32_t NumberOfDevices() = 0;
    // Copies the name and unique id of camera index as UTF-8, cut to each
    // buffer's length with its last byte 0; the product id, when asked, is
    // empty. 0, or -1 for an index beyond the list.
    virtual int32_t GetDeviceName(uint32_t index, char* name, uint32_t nameLength, char* uniqueId,
                                  uint32_t uniqueIdLength, char* productId = nullptr, uint32_t productIdLength = 0) = 0;
    // 0 for an unknown id.
    virtual int32_t NumberOfCapabilities(const char* uniqueId) = 0;
    // 0, or -1 for an unknown id or a number beyond its rows.
    virtual int32_t GetCapability(const char* uniqueId, uint32_t number, S_TVideoCaptureCapability& capability) = 0;
    // The smallest row at least as wide and high as asked (ties: the higher
    // frame rate), else the largest; answers its index, -1 without rows.
    virtual int32_t GetBestMatchedCapability(const char* uniqueId, const S_TVideoCaptureCapability& requested,
                                             S_TVideoCaptureCapability& resulting) = 0;
    // Degrees the pictures are turned by; answers the same value.
    virtual int32_t GetOrientation(const char* uniqueId, int& rotation) = 0;
};
