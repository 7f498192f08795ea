#pragma once

#include <cstdint>

// What a camera can deliver, or what a capture is asked for. The video type
// codes keep the media library's values: 0 none, 11 UYVY, 14 NV12.
struct S_TVideoCaptureCapability
{
    static constexpr int32_t kTypeNone = 0;
    static constexpr int32_t kTypeUYVY = 11;
    static constexpr int32_t kTypeNV12 = 14;

    int32_t width = 0;
    int32_t height = 0;
    int32_t maxFPS = 0;
    int32_t videoType = kTypeNone;
    bool interlaced = false;

    bool operator==(const S_TVideoCaptureCapability& other) const
    {
        return width == other.width && height == other.height && maxFPS == other.maxFPS && videoType == other.videoType
               && interlaced == other.interlaced;
    }
};
