#include "media/C_TPulseAudioDevice.h"

#include "media/AudioFormat.h"
#include "media/C_TMediaLogSink.h"
#include "media/C_TPulseDeviceList.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr char kApplication[] = "corvale";

using S_TListed = C_TPulseDeviceList::S_TListed;

// The order a person expects from a device list, whose first entry is
// what a client with no choice of its own takes: the system's default
// first, then the other devices in the server's order, the monitors of
// outputs last (a desktop lists one per output, often before any microphone).
QList<S_TListed> InPreferenceOrder(const QList<S_TListed>& devices, const QString& preferred)
{
    QList<S_TListed> ordered;
    for (const S_TListed& device : devices)
        if (device.name == preferred)
            ordered.append(device);
    for (const bool monitors : {false, true})
        for (const S_TListed& device : devices)
            if (device.name != preferred && device.monitor == monitors)
                ordered.append(device);
    return ordered;
}

pa_sample_spec SampleSpec(int channels)
{
    pa_sample_spec spec;
    spec.format = PA_SAMPLE_S16LE;
    spec.rate = kAudioRate;
    spec.channels = static_cast<uint8_t>(channels);
    return spec;
}

// How long a stream that cannot be opened waits before it tries again.
constexpr auto kReopenPause = std::chrono::milliseconds(500);
constexpr auto kFlagPoll = std::chrono::milliseconds(20);
// Both streams move blocks of two 10 ms chunks, one Opus packet's worth:
// the packet waits for its second chunk anyway, and the threads wake half
// as often. The playout stream's queue holds two blocks.
constexpr size_t kBlockChunks = 2;
constexpr int kPlayoutBlocks = 2;
// A playout write that waited for room left the queue full: the next block
// is due a block's time later.
// It is fetched then, a little ahead, so that the audio waits in the jitter
// buffer, where a late packet is absorbed and silence trimmed, rather than
// in a write blocked on a full queue.
constexpr auto kBlockTime = std::chrono::milliseconds(kBlockChunks * kAudioFrameMs);
constexpr auto kFetchLead = std::chrono::milliseconds(5);
constexpr auto kWriteWaited = std::chrono::milliseconds(2);

// Opens a stream, and again after a pause while the direction stays started:
// a sound server that restarts is taken up once it answers. The first
// failure is logged; null once the direction was stopped.
pa_simple* OpenStream(const std::atomic<bool>& started, pa_stream_direction_t direction, const QByteArray& device,
                      const char* name, const pa_sample_spec& spec, const pa_buffer_attr& attr,
                      const QString& logPrefix)
{
    bool told = false;
    while (started.load()) {
        int error = 0;
        if (pa_simple* stream =
                pa_simple_new(nullptr, kApplication, direction, device.isEmpty() ? nullptr : device.constData(), name,
                              &spec, nullptr, &attr, &error)) {
            if (told)
                C_TMediaLogSink::Log(logPrefix + QStringLiteral("opened"));
            return stream;
        }
        if (!told)
            C_TMediaLogSink::Log(logPrefix + QStringLiteral("cannot open: ") + QString::fromUtf8(pa_strerror(error))
                                 + QStringLiteral(", trying again"));
        told = true;
        const auto again = std::chrono::steady_clock::now() + kReopenPause;
        while (started.load() && std::chrono::steady_clock::now() < again)
            std::this_thread::sleep_for(kFlagPoll);
    }
    return nullptr;
}

} // namespace

C_TPulseAudioDevice::~C_TPulseAudioDevice()
{
    Terminate();
}

bool C_TPulseAudioDevice::ListDevices()
{
    C_TPulseDeviceList::S_TDevices devices;
    if (!m_deviceList.Read(devices))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sinks.clear();
    m_sources.clear();
    for (const S_TListed& sink : InPreferenceOrder(devices.sinks, devices.defaultSink))
        m_sinks.append({sink.name, sink.description});
    for (const S_TListed& source : InPreferenceOrder(devices.sources, devices.defaultSource))
        m_sources.append({source.name, source.description});
    return true;
}

int32_t C_TPulseAudioDevice::Init()
{
    if (!ListDevices()) {
        C_TMediaLogSink::Log(QStringLiteral("C_TPulseAudioDevice::Init > no PulseAudio server answers"));
        return -1;
    }
    m_initialised = true;
    return 0;
}

int32_t C_TPulseAudioDevice::Terminate()
{
    StopPlayout();
    StopRecording();
    m_initialised = false;
    return 0;
}

int16_t C_TPulseAudioDevice::PlayoutDevices()
{
    ListDevices();
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int16_t>(m_sinks.size());
}

int16_t C_TPulseAudioDevice::RecordingDevices()
{
    ListDevices();
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int16_t>(m_sources.size());
}

int32_t C_TPulseAudioDevice::PlayoutDeviceName(int index, QString& name, QString& guid)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (index == kDefaultDevice) {
        name = QStringLiteral("Default");
        guid.clear();
        return 0;
    }
    if (index < 0 || index >= m_sinks.size())
        return -1;
    name = m_sinks.at(index).description;
    guid = m_sinks.at(index).name;
    return 0;
}

int32_t C_TPulseAudioDevice::RecordingDeviceName(int index, QString& name, QString& guid)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (index == kDefaultDevice) {
        name = QStringLiteral("Default");
        guid.clear();
        return 0;
    }
    if (index < 0 || index >= m_sources.size())
        return -1;
    name = m_sources.at(index).description;
    guid = m_sources.at(index).name;
    return 0;
}

int32_t C_TPulseAudioDevice::SetPlayoutDevice(int index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (index != kDefaultDevice && (index < 0 || index >= m_sinks.size()))
        return -1;
    m_playoutIndex = index;
    return 0;
}

int32_t C_TPulseAudioDevice::SetRecordingDevice(int index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (index != kDefaultDevice && (index < 0 || index >= m_sources.size()))
        return -1;
    m_recordingIndex = index;
    return 0;
}

QByteArray C_TPulseAudioDevice::DeviceName(const QList<S_TDevice>& devices, int index)
{
    if (index < 0 || index >= devices.size())
        return {};
    return devices.at(index).name.toUtf8();
}

int32_t C_TPulseAudioDevice::InitPlayout()
{
    return m_initialised ? 0 : -1;
}

int32_t C_TPulseAudioDevice::InitRecording()
{
    return m_initialised ? 0 : -1;
}

int32_t C_TPulseAudioDevice::StartPlayout()
{
    if (!m_initialised)
        return -1;
    if (m_playing.load())
        return 0;
    if (m_playoutThread.joinable())
        m_playoutThread.join();
    QByteArray device;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        device = DeviceName(m_sinks, m_playoutIndex);
    }
    m_playing.store(true);
    m_playoutThread = std::thread(&C_TPulseAudioDevice::PlayoutLoop, this, device);
    return 0;
}

int32_t C_TPulseAudioDevice::StopPlayout()
{
    m_playing.store(false);
    WakePlayout();
    if (m_playoutThread.joinable())
        m_playoutThread.join();
    return 0;
}

int32_t C_TPulseAudioDevice::StartRecording()
{
    if (!m_initialised)
        return -1;
    if (m_recording.load())
        return 0;
    if (m_recordingThread.joinable())
        m_recordingThread.join();
    QByteArray device;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        device = DeviceName(m_sources, m_recordingIndex);
    }
    m_recording.store(true);
    m_recordingThread = std::thread(&C_TPulseAudioDevice::RecordingLoop, this, device);
    return 0;
}

int32_t C_TPulseAudioDevice::SetRestingCapture(bool resting)
{
    if (RestingCapture() == resting)
        return 0;
    C_TAudioDeviceBase::SetRestingCapture(resting);
    if (!m_recording.load())
        return 0;
    StopRecording();
    return StartRecording();
}

int32_t C_TPulseAudioDevice::StopRecording()
{
    m_recording.store(false);
    if (m_recordingThread.joinable())
        m_recordingThread.join();
    return 0;
}

void C_TPulseAudioDevice::PlayoutLoop(QByteArray device)
{
    const int channels = PlayoutChannels();
    const pa_sample_spec spec = SampleSpec(channels);
    const size_t chunkSamples = static_cast<size_t>(kAudioFrameSamples * channels);
    const auto blockBytes = static_cast<uint32_t>(kBlockChunks * chunkSamples * sizeof(int16_t));
    pa_buffer_attr attr;
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = kPlayoutBlocks * blockBytes;
    // Playing starts (and starts again after running dry) with a full queue.
    attr.prebuf = attr.tlength;
    attr.minreq = blockBytes;
    attr.fragsize = static_cast<uint32_t>(-1);
    pa_simple* stream = OpenStream(m_playing, PA_STREAM_PLAYBACK, device, "playout", spec, attr,
                                   QStringLiteral("C_TPulseAudioDevice::PlayoutLoop > "));
    if (stream == nullptr)
        return;
    int error = 0;
    SetPlayoutDelay(static_cast<uint16_t>(kPlayoutBlocks * kBlockChunks * kAudioFrameMs));
    std::vector<int16_t> block(kBlockChunks * chunkSamples);
    const std::vector<int16_t> silence(block.size(), 0);
    bool resting = false;
    bool failed = false;
    const auto write = [&](const std::vector<int16_t>& samples, uint32_t bytes) {
        if (pa_simple_write(stream, samples.data(), bytes, &error) >= 0)
            return true;
        C_TMediaLogSink::Log(QStringLiteral("C_TPulseAudioDevice::PlayoutLoop > %1: thread has ended pre-maturely")
                                 .arg(QString::fromUtf8(pa_strerror(error))));
        m_playing.store(false);
        failed = true;
        return false;
    };
    using Clock = std::chrono::steady_clock;
    Clock::time_point nextFetch;
    // When a block last went in: the queue was full then, as a write waits for room.
    Clock::time_point lastWritten;
    while (m_playing.load() && !failed) {
        if (nextFetch != Clock::time_point()) {
            std::this_thread::sleep_until(nextFetch);
            nextFetch = Clock::time_point();
        }
        const uint64_t seen = PlayoutWakes();
        FetchPlayout(block.data(), kAudioFrameSamples);
        if (TransportIdle()) {
            // What the stream holds plays out, then it rests until
            // something arrives: no silence written 100 times a second.
            resting = true;
            WaitForPlayoutWake(seen, m_playing);
            continue;
        }
        for (size_t chunk = 1; chunk < kBlockChunks; ++chunk)
            FetchPlayout(block.data() + chunk * chunkSamples, kAudioFrameSamples);
        if (resting) {
            resting = false;
            // What played out while the playout rested is made up with
            // silence, the whole queue once the stream ran dry (it waits for
            // a full queue then): the audio starts as deep in it as in a
            // running stream, and the jitter buffer keeps what it holds
            // instead of handing two blocks over at once.
            const auto queueChunks = static_cast<long>(kPlayoutBlocks * kBlockChunks);
            long chunks = queueChunks;
            if (lastWritten != Clock::time_point()) {
                const auto rested = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastWritten);
                chunks = std::clamp<long>((rested.count() + kAudioFrameMs / 2) / kAudioFrameMs, 0, queueChunks);
            }
            const auto chunkBytes = static_cast<uint32_t>(chunkSamples * sizeof(int16_t));
            for (; chunks > 0 && !failed; chunks -= static_cast<long>(kBlockChunks))
                write(silence, static_cast<uint32_t>(std::min<long>(chunks, kBlockChunks)) * chunkBytes);
        }
        const Clock::time_point before = Clock::now();
        if (!failed && write(block, blockBytes)) {
            const Clock::time_point written = Clock::now();
            lastWritten = written;
            if (written - before >= kWriteWaited)
                nextFetch = written + kBlockTime - kFetchLead;
        }
    }
    pa_simple_free(stream);
}

void C_TPulseAudioDevice::RecordingLoop(QByteArray device)
{
    const pa_sample_spec spec = SampleSpec(1);
    const int frames = RestingCapture() ? kRestingCaptureFrames : static_cast<int>(kBlockChunks);
    const auto chunkBytes = static_cast<uint32_t>(kAudioFrameSamples * sizeof(int16_t));
    const uint32_t blockBytes = static_cast<uint32_t>(frames) * chunkBytes;
    pa_buffer_attr attr;
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = static_cast<uint32_t>(-1);
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = static_cast<uint32_t>(-1);
    attr.fragsize = blockBytes;
    pa_simple* stream = OpenStream(m_recording, PA_STREAM_RECORD, device, "recording", spec, attr,
                                   QStringLiteral("C_TPulseAudioDevice::RecordingLoop > "));
    if (stream == nullptr)
        return;
    int error = 0;
    std::vector<int16_t> block(static_cast<size_t>(frames) * kAudioFrameSamples);
    while (m_recording.load()) {
        if (pa_simple_read(stream, block.data(), blockBytes, &error) < 0) {
            C_TMediaLogSink::Log(
                QStringLiteral("C_TPulseAudioDevice::RecordingLoop > %1: thread has ended pre-maturely")
                    .arg(QString::fromUtf8(pa_strerror(error))));
            m_recording.store(false);
            break;
        }
        for (int i = 0; i < frames; ++i)
            DeliverRecorded(block.data() + static_cast<std::ptrdiff_t>(i) * kAudioFrameSamples, kAudioFrameSamples,
                            kAudioFrameMs);
    }
    pa_simple_free(stream);
}
