#pragma once

#include "media/C_TAudioDeviceBase.h"
#include "media/C_TPulseDeviceList.h"

#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

struct pa_mainloop;

// The machine's sound through PulseAudio (or PipeWire's Pulse server): one
// stream per direction, 48 kHz 16-bit, each with its own connection and its
// own thread, which sleeps in its connection's poll until the server sends
// captured samples or asks for samples to play (in blocks of two 10 ms
// chunks; the transport still gets one chunk a call), or until another
// thread wakes it: nothing between the server and the transport wakes on a
// clock of its own. A playout whose transport is idle writes nothing and
// sleeps until WakePlayout: the stream runs dry and starts again from a
// queue as deep as ever. A resting capture reads blocks of
// kRestingCaptureFrames chunks. Devices are the server's sinks and sources,
// listed at Init and when asked for the count (over one connection kept
// open, asked again only after the server reports a change): the server's default first,
// the monitors of its outputs last, so that device 0 is what the system
// plays and records with.
class C_TPulseAudioDevice : public C_TAudioDeviceBase
{
public:
    C_TPulseAudioDevice() = default;
    ~C_TPulseAudioDevice() override;

    QString Name() const override { return QStringLiteral("pulse"); }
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
    // A running capture opens its stream again at the new pace.
    int32_t SetRestingCapture(bool resting) override;
    void WakePlayout() override;

private:
    struct S_TDevice
    {
        QString name; // the server's name, which opens it
        QString description;
    };
    // The server's sinks and sources; false when it cannot be reached.
    bool ListDevices();
    void PlayoutLoop(QByteArray device);
    void RecordingLoop(QByteArray device);
    static QByteArray DeviceName(const QList<S_TDevice>& devices, int index);
    // Interrupts the poll of the direction's thread (a loop it published).
    void WakeLoop(pa_mainloop* const& loop);

    C_TPulseDeviceList m_deviceList;
    mutable std::mutex m_mutex;
    QList<S_TDevice> m_sinks;
    QList<S_TDevice> m_sources;
    int m_playoutIndex = kDefaultDevice;
    int m_recordingIndex = kDefaultDevice;
    bool m_initialised = false;
    std::thread m_playoutThread;
    std::thread m_recordingThread;
    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_recording{false};
    // The loops the direction threads sleep in, published while they live so
    // that a stop or a wake interrupts their poll; the pause between two
    // attempts to open a stream waits on m_stopped.
    std::mutex m_loopMutex;
    std::condition_variable m_stopped;
    pa_mainloop* m_playoutLoop = nullptr;
    pa_mainloop* m_recordingLoop = nullptr;
};
