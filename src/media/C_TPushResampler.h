#pragma once

#include <cstddef>
#include <cstdint>

struct SpeexResamplerState_;

// Converts blocks of 16-bit samples between two rates as they come
// (speexdsp's resampler, which keeps its filter state from block to block).
// Not thread-safe.
class C_TPushResampler
{
public:
    C_TPushResampler() = default;
    ~C_TPushResampler();
    C_TPushResampler(const C_TPushResampler&) = delete;
    C_TPushResampler& operator=(const C_TPushResampler&) = delete;

    // False (and logged) for rates outside 8–192 kHz or channels outside 1–2.
    bool Init(int sourceRate, int destinationRate, int channels);
    // Interleaved samples in, interleaved samples out; returns the count written
    // (all channels), or -1 before Init or when destination is too small.
    int Resample(const int16_t* source, size_t sourceCount, int16_t* destination, size_t destinationCapacity);

private:
    SpeexResamplerState_* m_state = nullptr;
    int m_sourceRate = 0;
    int m_destinationRate = 0;
    int m_channels = 0;
};
