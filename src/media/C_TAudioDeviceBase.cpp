/*
 * Moves 10 ms chunks of samples between a device module's threads and the registered transport,
 * scaling them by the volumes on the way. Setters store into atomics that the audio threads load
 * for each chunk, so a change takes effect without a lock. A mutex and a condition variable serve
 * a playout thread that rests while there is nothing to play: it waits on a counter that
 * WakePlayout raises.
 */
#include "media/C_TAudioDeviceBase.h"

#include "media/AudioFormat.h"
#include "media/I_TAudioTransport.h"

#include <algorithm>
#include <cstring>

int32_t C_TAudioDeviceBase::RegisterAudioCallback(I_TAudioTransport* transport)
{
    m_transport.store(transport);
    return 0;
}

int32_t C_TAudioDeviceBase::SetSpeakerVolume(uint32_t volume)
{
    // A volume above the maximum is refused, not clamped, and the earlier one stays in force.
    if (volume > kMaxVolume)
        return -1;
    m_speakerVolume.store(volume);
    return 0;
}

int32_t C_TAudioDeviceBase::SpeakerVolume(uint32_t& volume) const
{
    volume = m_speakerVolume.load();
    return 0;
}

int32_t C_TAudioDeviceBase::SetMicrophoneVolume(uint32_t volume)
{
    if (volume > kMaxVolume)
        return -1;
    m_microphoneVolume.store(volume);
    return 0;
}

int32_t C_TAudioDeviceBase::MicrophoneVolume(uint32_t& volume) const
{
    volume = m_microphoneVolume.load();
    return 0;
}

int32_t C_TAudioDeviceBase::StereoPlayoutIsAvailable(bool& available) const
{
    available = true;
    return 0;
}

int32_t C_TAudioDeviceBase::SetStereoPlayout(bool enable)
{
    // The channel count sets the size of each playout chunk, so it may not change while chunks are
    // being fetched.
    if (Playing())
        return -1;
    m_stereo.store(enable);
    return 0;
}

int32_t C_TAudioDeviceBase::PlayoutDelay(uint16_t& delayMs) const
{
    delayMs = m_playoutDelayMs.load();
    return 0;
}

void C_TAudioDeviceBase::ApplyVolume(int16_t* samples, size_t count, uint32_t volume)
{
    if (volume >= kMaxVolume)
        return;
    // Scales in 32 bits and divides last: at half of kMaxVolume a sample of 1000 becomes 500.
    // Dividing first would round each volume below the maximum to 0.
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<int16_t>(samples[i] * static_cast<int32_t>(volume) / static_cast<int32_t>(kMaxVolume));
}

void C_TAudioDeviceBase::DeliverRecorded(int16_t* samples, size_t count, uint32_t delayMs)
{
    // Loaded once, so the null test and the call use the same pointer even if another thread
    // registers a new transport in between.
    I_TAudioTransport* transport = m_transport.load();
    if (transport == nullptr)
        return;
    ApplyVolume(samples, count, m_microphoneVolume.load());
    uint32_t newMicLevel = 0;
    // The delay handed over is the capture's plus the playout's; the level the transport returns
    // in newMicLevel is not applied.
    transport->RecordedDataIsAvailable(samples, count, sizeof(int16_t), 1, kAudioRate,
                                       delayMs + m_playoutDelayMs.load(), 0, m_microphoneVolume.load(), false,
                                       newMicLevel);
}

void C_TAudioDeviceBase::FetchPlayout(int16_t* samples, size_t samplesPerChannel)
{
    const auto channels = static_cast<size_t>(PlayoutChannels());
    // Cleared first, so whatever the transport leaves unwritten plays as silence. The caller's
    // buffer must hold samplesPerChannel times the channel count.
    std::memset(samples, 0, samplesPerChannel * channels * sizeof(int16_t));
    I_TAudioTransport* transport = m_transport.load();
    if (transport == nullptr)
        return;
    size_t written = 0;
    int64_t elapsedMs = 0;
    int64_t ntpMs = 0;
    transport->NeedMorePlayData(samplesPerChannel, sizeof(int16_t) * channels, channels, kAudioRate, samples, written,
                                &elapsedMs, &ntpMs);
    // written counts samples per channel; the cap keeps the scaling inside the buffer if a larger
    // count comes back.
    ApplyVolume(samples, std::min(written, samplesPerChannel) * channels, m_speakerVolume.load());
}

bool C_TAudioDeviceBase::TransportIdle()
{
    I_TAudioTransport* transport = m_transport.load();
    return transport != nullptr && transport->PlayoutIsIdle();
}

void C_TAudioDeviceBase::WakePlayout()
{
    {
        // Under the lock, so that a waiter between its check and its wait cannot miss it.
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        ++m_wakes;
    }
    m_wakeChanged.notify_all();
}

void C_TAudioDeviceBase::WaitForPlayoutWake(uint64_t seen, const std::atomic<bool>& running)
{
    std::unique_lock<std::mutex> lock(m_wakeMutex);
    // A wake since seen was read ends the wait at once: with seen 4 and the counter at 5, it does
    // not block. Clearing running does not notify by itself, hence the WakePlayout call that must
    // follow it.
    m_wakeChanged.wait(lock, [&] { return m_wakes.load() != seen || !running.load(); });
}

int32_t C_TAudioDeviceBase::SetRestingCapture(bool resting)
{
    m_restingCapture.store(resting);
    return 0;
}
