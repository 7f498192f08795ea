#pragma once

#include "media/I_TAudioDevice.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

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
    void WakePlayout() override;
    int32_t SetRestingCapture(bool resting) override;
    bool RestingCapture() const override { return m_restingCapture.load(); }

protected:
    int PlayoutChannels() const { return m_stereo.load() ? 2 : 1; }
    // One captured 10 ms mono chunk to the transport, at the microphone volume.
    void DeliverRecorded(int16_t* samples, size_t count, uint32_t delayMs);
    // One 10 ms chunk of PlayoutChannels() interleaved samples from the
    // transport, at the speaker volume; silence without a transport.
    void FetchPlayout(int16_t* samples, size_t samplesPerChannel);
    void SetPlayoutDelay(uint16_t delayMs) { m_playoutDelayMs.store(delayMs); }
    // Whether the transport has nothing to play (false without a transport).
    bool TransportIdle();
    // The count of WakePlayout calls so far: read it before fetching a
    // chunk, and wait with it, so that a wake between the two is not lost.
    uint64_t PlayoutWakes() const { return m_wakes.load(); }
    // Blocks until WakePlayout is called after `seen` was read, or until
    // running turns false (StopPlayout must then call WakePlayout).
    void WaitForPlayoutWake(uint64_t seen, const std::atomic<bool>& running);

private:
    static void ApplyVolume(int16_t* samples, size_t count, uint32_t volume);

    std::atomic<I_TAudioTransport*> m_transport{nullptr};
    std::atomic<uint32_t> m_speakerVolume{kMaxVolume};
    std::atomic<uint32_t> m_microphoneVolume{kMaxVolume};
    std::atomic<bool> m_stereo{false};
    std::atomic<uint16_t> m_playoutDelayMs{0};
    std::atomic<bool> m_restingCapture{false};
    mutable std::mutex m_wakeMutex;
    std::condition_variable m_wakeChanged;
    std::atomic<uint64_t> m_wakes{0};
};
