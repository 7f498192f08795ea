#pragma once

#include "media/I_TAudioDevice.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// What every device module shares: the transport, the volumes applied to the
// samples, and the playout channel count. Its helpers run on the module's
// threads and read only atomics.
class C_TAudioDeviceBase : public I_TAudioDevice
{
public:
    int32_t RegisterAudioCallback(I_TAudioTransport* transport) override;
    int32_t SetSpeakerVolume(uint32_t volume) override;
    int32_t SpeakerVolume(uint32_t& volume) const override;
    int32_t SetMicrophoneVolume(uint32_t volume) override;
    int32_t MicrophoneVolume(uint32_t& volume) const override;
    int32_t StereoPlayoutIsAvailable(bool& available) const override;
    int32_t SetStereoPlayout(bool enable) override;
    int32_t PlayoutDelay(uint16_t& delayMs) const override;

protected:
    int PlayoutChannels() const { return m_stereo.load() ? 2 : 1; }
    // One captured 10 ms mono chunk to the transport, at the microphone volume.
    void DeliverRecorded(int16_t* samples, size_t count, uint32_t delayMs);
    // One 10 ms chunk of PlayoutChannels() interleaved samples from the
    // transport, at the speaker volume; silence without a transport.
    void FetchPlayout(int16_t* samples, size_t samplesPerChannel);
    void SetPlayoutDelay(uint16_t delayMs) { m_playoutDelayMs.store(delayMs); }

private:
    static void ApplyVolume(int16_t* samples, size_t count, uint32_t volume);

    std::atomic<I_TAudioTransport*> m_transport{nullptr};
    std::atomic<uint32_t> m_speakerVolume{kMaxVolume};
    std::atomic<uint32_t> m_microphoneVolume{kMaxVolume};
    std::atomic<bool> m_stereo{false};
    std::atomic<uint16_t> m_playoutDelayMs{0};
};
