#pragma once

#include <cstddef>
#include <cstdint>

// What a device module calls every 10 ms, on its own recording and playout
// threads: the captured chunk, and the request for the next chunk to play.
class I_TAudioTransport
{
public:
    virtual ~I_TAudioTransport() = default;

    // totalDelayMs: the device's estimate of playout plus capture delay. Returns 0.
    virtual int32_t RecordedDataIsAvailable(const void* samples, size_t samplesPerChannel, size_t bytesPerSample,
                                            size_t channels, uint32_t sampleRate, uint32_t totalDelayMs,
                                            int32_t clockDrift, uint32_t currentMicLevel, bool keyPressed,
                                            uint32_t& newMicLevel) = 0;
    // Fills audioSamples with samplesPerChannel × channels interleaved samples
    // and sets samplesOut to the per-channel count written. Returns 0.
    virtual int32_t NeedMorePlayData(size_t samplesPerChannel, size_t bytesPerSample, size_t channels,
                                     uint32_t sampleRate, void* audioSamples, size_t& samplesOut,
                                     int64_t* elapsedTimeMs, int64_t* ntpTimeMs) = 0;
    // Asked on the playout thread right after a chunk: true when nothing is
    // waiting to be played (the chunk was silence and the next ones will be
    // too), so that the device may let its stream run dry until the
    // device's WakePlayout. A transport that cannot tell keeps the default.
    virtual bool PlayoutIsIdle() { return false; }
};
