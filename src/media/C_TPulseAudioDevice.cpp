#include "media/C_TPulseAudioDevice.h"

#include "media/AudioFormat.h"
#include "media/C_TMediaLogSink.h"
#include "media/C_TPulseDeviceList.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/mainloop.h>
#include <pulse/stream.h>

#include <pthread.h>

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
// The longest wait for the server while a connection and its stream open.
constexpr auto kOpenTimeout = std::chrono::seconds(5);
// The longest sleep in a loop's poll: the server's data and requests, a
// stop and a wake all interrupt it well before.
constexpr auto kPollBound = std::chrono::seconds(1);
// Both streams move blocks of two 10 ms chunks, one Opus packet's worth:
// the packet waits for its second chunk anyway, and the threads wake half
// as often. The playout stream's queue holds two blocks; a block is fetched
// when the server has room for it, so that the audio waits in the jitter
// buffer, where a late packet is absorbed and silence trimmed, rather than
// in a queue.
constexpr size_t kBlockChunks = 2;
constexpr int kPlayoutBlocks = 2;
// The server sizes its buffering as it did for the blocking streams of the
// simple API (latency adjusted to the attributes). The timing updates those
// streams asked for after every read and write are left out: nothing here
// asks the stream's latency, and each answer woke the thread once more.
constexpr auto kStreamFlags = PA_STREAM_ADJUST_LATENCY;

// Sleeps in the loop's poll until the server sends something, another
// thread wakes the loop or the bound passes, then runs what arrived.
void Iterate(pa_mainloop* loop, std::chrono::microseconds bound)
{
    if (pa_mainloop_prepare(loop, static_cast<int>(bound.count())) >= 0 && pa_mainloop_poll(loop) >= 0)
        pa_mainloop_dispatch(loop);
}

// A connection with one stream on a loop of the direction thread's own,
// published in the device's slot for as long as it lives.
class C_TStreamLink
{
public:
    C_TStreamLink(std::mutex& mutex, pa_mainloop*& slot)
        : m_mutex(mutex)
        , m_slot(slot)
    {
        m_loop = pa_mainloop_new();
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_slot = m_loop;
    }
    ~C_TStreamLink()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_slot = nullptr;
        }
        if (m_stream != nullptr) {
            pa_stream_disconnect(m_stream);
            pa_stream_unref(m_stream);
        }
        if (m_context != nullptr) {
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        if (m_loop != nullptr)
            pa_mainloop_free(m_loop);
    }
    C_TStreamLink(const C_TStreamLink&) = delete;
    C_TStreamLink& operator=(const C_TStreamLink&) = delete;

    pa_mainloop* Loop() const { return m_loop; }
    pa_stream* Stream() const { return m_stream; }
    // The server's reason for the last failure.
    int Error() const { return m_context != nullptr ? pa_context_errno(m_context) : PA_ERR_INTERNAL; }
    bool Broken() const
    {
        return pa_context_get_state(m_context) != PA_CONTEXT_READY || pa_stream_get_state(m_stream) != PA_STREAM_READY;
    }

    // Connects and opens the stream, within kOpenTimeout and while the
    // direction stays started; a failure leaves its reason in error.
    bool Open(const std::atomic<bool>& started, pa_stream_direction_t direction, const QByteArray& device,
              const char* name, const pa_sample_spec& spec, const pa_buffer_attr& attr, int& error)
    {
        error = PA_ERR_INTERNAL;
        if (m_loop == nullptr)
            return false;
        m_context = pa_context_new(pa_mainloop_get_api(m_loop), kApplication);
        if (m_context == nullptr)
            return false;
        const auto deadline = std::chrono::steady_clock::now() + kOpenTimeout;
        const auto ready = [&](const auto& state, auto good) {
            while (started.load()) {
                const auto now = std::chrono::steady_clock::now();
                if (state() == good)
                    return true;
                if (Failed() || now >= deadline)
                    break;
                Iterate(m_loop, std::min<std::chrono::microseconds>(
                                    kPollBound, std::chrono::duration_cast<std::chrono::microseconds>(deadline - now)));
            }
            error = Failed() ? Error() : PA_ERR_TIMEOUT;
            return false;
        };
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0) {
            error = Error();
            return false;
        }
        if (!ready([this] { return pa_context_get_state(m_context); }, PA_CONTEXT_READY))
            return false;
        m_stream = pa_stream_new(m_context, name, &spec, nullptr);
        if (m_stream == nullptr) {
            error = Error();
            return false;
        }
        const char* const sourceOrSink = device.isEmpty() ? nullptr : device.constData();
        const int connected =
            direction == PA_STREAM_PLAYBACK
                ? pa_stream_connect_playback(m_stream, sourceOrSink, &attr, kStreamFlags, nullptr, nullptr)
                : pa_stream_connect_record(m_stream, sourceOrSink, &attr, kStreamFlags);
        if (connected < 0) {
            error = Error();
            return false;
        }
        return ready([this] { return pa_stream_get_state(m_stream); }, PA_STREAM_READY);
    }

private:
    bool Failed() const
    {
        const pa_context_state_t context = pa_context_get_state(m_context);
        if (context == PA_CONTEXT_FAILED || context == PA_CONTEXT_TERMINATED)
            return true;
        if (m_stream == nullptr)
            return false;
        const pa_stream_state_t stream = pa_stream_get_state(m_stream);
        return stream == PA_STREAM_FAILED || stream == PA_STREAM_TERMINATED;
    }

    std::mutex& m_mutex;
    pa_mainloop*& m_slot;
    pa_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
};

// Opens a stream, and again after a pause while the direction stays started:
// a sound server that restarts is taken up once it answers. The first
// failure is logged; null once the direction was stopped.
std::unique_ptr<C_TStreamLink> OpenStream(const std::atomic<bool>& started, std::mutex& mutex,
                                          std::condition_variable& stopped, pa_mainloop*& slot,
                                          pa_stream_direction_t direction, const QByteArray& device, const char* name,
                                          const pa_sample_spec& spec, const pa_buffer_attr& attr,
                                          const QString& logPrefix)
{
    bool told = false;
    while (started.load()) {
        int error = 0;
        auto link = std::make_unique<C_TStreamLink>(mutex, slot);
        if (link->Open(started, direction, device, name, spec, attr, error)) {
            if (told)
                C_TMediaLogSink::Log(logPrefix + QStringLiteral("opened"));
            return link;
        }
        link.reset();
        if (!started.load())
            break;
        if (!told)
            C_TMediaLogSink::Log(logPrefix + QStringLiteral("cannot open: ") + QString::fromUtf8(pa_strerror(error))
                                 + QStringLiteral(", trying again"));
        told = true;
        std::unique_lock<std::mutex> lock(mutex);
        stopped.wait_for(lock, kReopenPause, [&] { return !started.load(); });
    }
    return nullptr;
}

// The thread's name in the process's list of threads.
void NameThread(const char* name)
{
    pthread_setname_np(pthread_self(), name);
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

void C_TPulseAudioDevice::WakeLoop(pa_mainloop* const& loop)
{
    {
        const std::lock_guard<std::mutex> lock(m_loopMutex);
        if (loop != nullptr)
            pa_mainloop_wakeup(loop);
    }
    m_stopped.notify_all();
}

void C_TPulseAudioDevice::WakePlayout()
{
    C_TAudioDeviceBase::WakePlayout();
    WakeLoop(m_playoutLoop);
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
    WakeLoop(m_recordingLoop);
    if (m_recordingThread.joinable())
        m_recordingThread.join();
    return 0;
}

void C_TPulseAudioDevice::PlayoutLoop(QByteArray device)
{
    NameThread("audio-playout");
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
    const std::unique_ptr<C_TStreamLink> link =
        OpenStream(m_playing, m_loopMutex, m_stopped, m_playoutLoop, PA_STREAM_PLAYBACK, device, "playout", spec, attr,
                   QStringLiteral("C_TPulseAudioDevice::PlayoutLoop > "));
    if (!link)
        return;
    pa_stream* const stream = link->Stream();
    SetPlayoutDelay(static_cast<uint16_t>(kPlayoutBlocks * kBlockChunks * kAudioFrameMs));
    std::vector<int16_t> block(kBlockChunks * chunkSamples);
    // What waits for room in the queue: the silence making up a rest, and
    // the block. It goes in as the server makes room, never past the queue.
    std::vector<int16_t> pending;
    size_t pendingAt = 0;
    const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(channels);
    bool resting = false;
    uint64_t seen = PlayoutWakes();
    using Clock = std::chrono::steady_clock;
    // When a block last went in whole: the queue was full then.
    Clock::time_point lastWritten;
    while (m_playing.load()) {
        const size_t writable = link->Broken() ? static_cast<size_t>(-1) : pa_stream_writable_size(stream);
        if (writable == static_cast<size_t>(-1)) {
            C_TMediaLogSink::Log(QStringLiteral("C_TPulseAudioDevice::PlayoutLoop > %1: thread has ended pre-maturely")
                                     .arg(QString::fromUtf8(pa_strerror(link->Error()))));
            m_playing.store(false);
            break;
        }
        const size_t pendingBytes = (pending.size() - pendingAt) * sizeof(int16_t);
        if (pendingBytes > 0) {
            const size_t bytes = std::min(pendingBytes, writable / frameBytes * frameBytes);
            if (bytes == 0) {
                Iterate(link->Loop(), kPollBound);
                continue;
            }
            if (pa_stream_write(stream, pending.data() + pendingAt, bytes, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
                C_TMediaLogSink::Log(
                    QStringLiteral("C_TPulseAudioDevice::PlayoutLoop > %1: thread has ended pre-maturely")
                        .arg(QString::fromUtf8(pa_strerror(link->Error()))));
                m_playing.store(false);
                break;
            }
            pendingAt += bytes / sizeof(int16_t);
            if (pendingAt == pending.size())
                lastWritten = Clock::now();
            continue;
        }
        // A resting playout waits for a wake, a running one for room for a block.
        if (resting ? PlayoutWakes() == seen : writable < blockBytes) {
            Iterate(link->Loop(), kPollBound);
            continue;
        }
        seen = PlayoutWakes();
        FetchPlayout(block.data(), kAudioFrameSamples);
        if (TransportIdle()) {
            // What the stream holds plays out, then it rests until
            // something arrives: no silence written 100 times a second.
            resting = true;
            continue;
        }
        for (size_t chunk = 1; chunk < kBlockChunks; ++chunk)
            FetchPlayout(block.data() + chunk * chunkSamples, kAudioFrameSamples);
        pending.clear();
        pendingAt = 0;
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
            pending.assign(static_cast<size_t>(chunks) * chunkSamples, 0);
        }
        pending.insert(pending.end(), block.begin(), block.end());
    }
}

void C_TPulseAudioDevice::RecordingLoop(QByteArray device)
{
    NameThread("audio-capture");
    const pa_sample_spec spec = SampleSpec(1);
    const int frames = RestingCapture() ? kRestingCaptureFrames : static_cast<int>(kBlockChunks);
    const auto chunkBytes = static_cast<uint32_t>(kAudioFrameSamples * sizeof(int16_t));
    pa_buffer_attr attr;
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = static_cast<uint32_t>(-1);
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = static_cast<uint32_t>(-1);
    // The server sends a block at a time: the thread wakes once a block.
    attr.fragsize = static_cast<uint32_t>(frames) * chunkBytes;
    const std::unique_ptr<C_TStreamLink> link =
        OpenStream(m_recording, m_loopMutex, m_stopped, m_recordingLoop, PA_STREAM_RECORD, device, "recording", spec,
                   attr, QStringLiteral("C_TPulseAudioDevice::RecordingLoop > "));
    if (!link)
        return;
    pa_stream* const stream = link->Stream();
    // The chunk being filled: the server's fragments need not be whole chunks.
    std::vector<int16_t> chunk(kAudioFrameSamples);
    size_t filled = 0;
    bool failed = false;
    while (m_recording.load() && !failed) {
        failed = link->Broken();
        while (!failed && pa_stream_readable_size(stream) > 0) {
            const void* data = nullptr;
            size_t bytes = 0;
            if (pa_stream_peek(stream, &data, &bytes) < 0) {
                failed = true;
                break;
            }
            if (bytes == 0)
                break;
            // A hole (no data) is skipped, as the blocking read did.
            const auto* samples = static_cast<const int16_t*>(data);
            for (size_t left = data != nullptr ? bytes / sizeof(int16_t) : 0; left > 0;) {
                const size_t taken = std::min(left, chunk.size() - filled);
                std::copy_n(samples, taken, chunk.begin() + static_cast<std::ptrdiff_t>(filled));
                samples += taken;
                left -= taken;
                filled += taken;
                if (filled == chunk.size()) {
                    filled = 0;
                    DeliverRecorded(chunk.data(), kAudioFrameSamples, kAudioFrameMs);
                }
            }
            pa_stream_drop(stream);
        }
        if (!failed)
            Iterate(link->Loop(), kPollBound);
    }
    if (failed) {
        C_TMediaLogSink::Log(QStringLiteral("C_TPulseAudioDevice::RecordingLoop > %1: thread has ended pre-maturely")
                                 .arg(QString::fromUtf8(pa_strerror(link->Error()))));
        m_recording.store(false);
    }
}
