#pragma once

#include "media/S_TRtpHeader.h"

#include <cstdint>

// Whoever takes received RTP packets: the RTP receiver of the media link
// hands each sound packet, its header read back from the message, to the
// room's mixer through this.
class I_TRtpDataRenderer
{
public:
    virtual ~I_TRtpDataRenderer() = default;
    // arrival: the receiver's own arrival time, in its own units.
    virtual void RtpData(const uint8_t* payload, int length, const S_TRtpHeader& header, int arrival) = 0;
};
