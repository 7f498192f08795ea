#pragma once

#include <cstdint>

// A run of interleaved 16-bit samples to play; the samples stay the caller's.
struct S_TSound
{
    int samplesPerChannel = 0;
    const int16_t* samples = nullptr;
    int sampleRate = 0;
    int channels = 0;
};
