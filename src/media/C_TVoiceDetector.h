#pragma once

#include <cstddef>
#include <cstdint>

struct WebRtcVadInst;

// Voice activity of 10, 20 or 30 ms frames at 8, 16, 32 or 48 kHz, with the
// media library's detector (aggressiveness 0–3). Not thread-safe.
class C_TVoiceDetector
{
public:
    explicit C_TVoiceDetector(int mode = 0);
    ~C_TVoiceDetector();
    C_TVoiceDetector(const C_TVoiceDetector&) = delete;
    C_TVoiceDetector& operator=(const C_TVoiceDetector&) = delete;

    bool IsValid() const { return m_handle != nullptr; }
    // False (mode unchanged) outside 0–3.
    bool SetMode(int mode);
    // 1 voice, 0 none, -1 for a frame the detector cannot take.
    int Process(int sampleRate, const int16_t* frame, size_t samples);

private:
    WebRtcVadInst* m_handle = nullptr;
};
