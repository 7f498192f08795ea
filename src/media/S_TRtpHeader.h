#pragma once

#include <cstdint>

// The RTP header of one audio or video packet, as the room's media servers
// relay it. The numbers that travel keep the media library's values: frame
// type 1 is audio speech, payload type 1 is Opus.
struct S_TRtpHeader
{
    static constexpr uint16_t kAudioFrameSpeech = 1;
    static constexpr uint8_t kPayloadOpus = 1;

    bool marker = false;
    uint8_t payloadType = 0;
    bool comfortNoise = false;
    uint8_t channels = 1;
    uint16_t frameType = kAudioFrameSpeech;
    uint16_t sequence = 0;
    // The sender's user slot in the session.
    uint32_t ssrc = 0;
    // 48 kHz sample units.
    uint32_t timestamp = 0;
};
