#pragma once

#include "media/S_TRtpHeader.h"

#include <cstddef>
#include <cstdint>

// Reads the payload descriptor at the start of a received VP8 or VP9 RTP
// payload. Peers' bytes: every field is checked against the bytes left.
class C_TVideoDepacketizer
{
public:
    enum class e_Result
    {
        Ok,
        UnknownCodec,
        Truncated,
        BadDescriptor,
        Empty
    };

    // Fills video's descriptor and answers where the frame's bytes start in
    // offset; Ok only when at least one frame byte follows the descriptor.
    static e_Result Parse(uint8_t codec, const uint8_t* payload, size_t length, S_TRtpVideoHeader& video,
                          size_t& offset);
    // Whether the first packet of a frame starts a key frame, read from the
    // bitstream rather than from the sender's word.
    static bool StartsKeyFrame(uint8_t codec, const S_TRtpVideoHeader& video, const uint8_t* frameBytes, size_t length);
};
