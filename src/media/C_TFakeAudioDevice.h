#pragma once

#include "media/C_TAudioDeviceBase.h"

#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// A device module without hardware, for machines without sound and for the
// tests: one thread every 10 ms records a WAV file (looped; 48 kHz mono 16-bit)
// or, without one, a 1 kHz tone, and appends what it plays to a file as raw
// 48 kHz 16-bit samples. It can refuse to open, change its device list while
// running, and die the way a failing device thread does.
class C_TFakeAudioDevice : public C_TAudioDeviceBase
{
public:
    struct S_TConfig
    {
        QString wavPath;    // empty: the tone
        QString outputPath; // empty: played samples are dropped
        bool refuseOpen = false;
        QStringList playoutNames{QStringLiteral("Fake speaker")};
        QStringList recordingNames{QStringLiteral("Fake microphone")};
    };

    explicit C_TFakeAudioDevice(S_TConfig config);
    ~C_TFakeAudioDevice() override;

    QString Name() const override { return QStringLiteral("fake"); }
    int32_t Init() override;
    int32_t Terminate() override;
    int16_t PlayoutDevices() override;
    int16_t RecordingDevices() override;
    int32_t PlayoutDeviceName(int index, QString& name, QString& guid) override;
    int32_t RecordingDeviceName(int index, QString& name, QString& guid) override;
    int32_t SetPlayoutDevice(int index) override;
    int32_t SetRecordingDevice(int index) override;
    int32_t InitPlayout() override;
    int32_t StartPlayout() override;
    int32_t StopPlayout() override;
    bool Playing() const override { return m_playing.load(); }
    int32_t InitRecording() override;
    int32_t StartRecording() override;
    int32_t StopRecording() override;
    bool Recording() const override { return m_recording.load(); }

    // Replaces the device lists, as when a headset is plugged in.
    void SetDeviceNames(const QStringList& playout, const QStringList& recording);
    // The device thread ends at its next tick and logs that it ended prematurely.
    void Kill() { m_killed.store(true); }
    // 10 ms ticks run so far.
    unsigned int Ticks() const { return m_ticks.load(); }

private:
    void EnsureThread();
    void StopThread();
    void Run();
    void Capture(int16_t* frame);

    S_TConfig m_config;
    mutable std::mutex m_namesMutex;
    std::vector<int16_t> m_wav;
    size_t m_wavPosition = 0;
    double m_phase = 0.0;
    bool m_initialised = false;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_killed{false};
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_recording{false};
    std::atomic<unsigned int> m_ticks{0};
};
