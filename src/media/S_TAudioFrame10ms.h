#pragma once

#include "media/AudioFormat.h"

#include <cstddef>
#include <cstdint>

// One 10 ms frame of the room's audio as a jitter buffer serves it.
struct S_TAudioFrame10ms
{
    int16_t samples[kAudioFrameSamples] = {};
    size_t samplesPerChannel = kAudioFrameSamples;
    // The RTP timestamp of the first sample served; 0 while nothing plays.
    uint32_t timestamp = 0;
    // Nothing to play yet (buffering, or after the talker stopped): silence.
    bool muted = true;
};
