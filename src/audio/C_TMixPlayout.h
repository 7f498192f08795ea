#pragma once

#include "media/I_TAudioTransport.h"

#include <memory>

class C_TSequencerAudioAdd;
namespace webrtc {
class AudioFrame;
}

// The playout road of the room: every 10 ms the device module asks for a
// chunk and gets the mixer's frame of all participants (copied to each
// channel). The capture road is not this object's: recorded chunks are ignored.
// Runs on the device's playout thread; the frame is that thread's alone.
class C_TMixPlayout : public I_TAudioTransport
{
public:
    explicit C_TMixPlayout(C_TSequencerAudioAdd& mixer);
    ~C_TMixPlayout() override;

    int32_t RecordedDataIsAvailable(const void* samples, size_t samplesPerChannel, size_t bytesPerSample,
                                    size_t channels, uint32_t sampleRate, uint32_t totalDelayMs, int32_t clockDrift,
                                    uint32_t currentMicLevel, bool keyPressed, uint32_t& newMicLevel) override;
    int32_t NeedMorePlayData(size_t samplesPerChannel, size_t bytesPerSample, size_t channels, uint32_t sampleRate,
                             void* audioSamples, size_t& samplesOut, int64_t* elapsedTimeMs,
                             int64_t* ntpTimeMs) override;

private:
    C_TSequencerAudioAdd& m_mixer;
    std::unique_ptr<webrtc::AudioFrame> m_frame;
};
