#include "media/C_TPulseAudioDevice.h"
#include "media/I_TAudioTransport.h"
#include "support/PrivateSession.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

// Plays a 1 kHz tone and keeps what the microphone brings.
class ToneLoop : public I_TAudioTransport
{
public:
    int32_t RecordedDataIsAvailable(const void* samples, size_t samplesPerChannel, size_t, size_t channels, uint32_t,
                                    uint32_t, int32_t, uint32_t, bool, uint32_t&) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto* in = static_cast<const int16_t*>(samples);
        for (size_t i = 0; i < samplesPerChannel; ++i)
            recorded.push_back(in[i * channels]);
        return 0;
    }
    int32_t NeedMorePlayData(size_t samplesPerChannel, size_t, size_t channels, uint32_t rate, void* samples,
                             size_t& samplesOut, int64_t*, int64_t*) override
    {
        auto* out = static_cast<int16_t*>(samples);
        for (size_t i = 0; i < samplesPerChannel; ++i) {
            const auto value = static_cast<int16_t>(12000.0 * std::sin(phase));
            phase = std::fmod(phase + 2.0 * M_PI * 1000.0 / rate, 2.0 * M_PI);
            for (size_t c = 0; c < channels; ++c)
                out[i * channels + c] = value;
        }
        samplesOut = samplesPerChannel;
        return 0;
    }
    size_t Recorded()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return recorded.size();
    }

    std::mutex mutex;
    std::vector<int16_t> recorded;
    double phase = 0.0;
};

// The tone loop whose playout may say it has nothing to play.
class RestingToneLoop : public ToneLoop
{
public:
    int32_t NeedMorePlayData(size_t samplesPerChannel, size_t bytesPerSample, size_t channels, uint32_t rate,
                             void* samples, size_t& samplesOut, int64_t* elapsed, int64_t* ntp) override
    {
        ++fetches;
        if (!idle.load()) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                toneFetches.push_back(std::chrono::steady_clock::now());
            }
            return ToneLoop::NeedMorePlayData(samplesPerChannel, bytesPerSample, channels, rate, samples, samplesOut,
                                              elapsed, ntp);
        }
        std::fill_n(static_cast<int16_t*>(samples), samplesPerChannel * channels, int16_t{0});
        samplesOut = samplesPerChannel;
        return 0;
    }
    bool PlayoutIsIdle() override { return idle.load(); }

    std::atomic<bool> idle{true};
    std::atomic<int> fetches{0};
    // When each 10 ms chunk of the tone was asked for.
    std::vector<std::chrono::steady_clock::time_point> toneFetches;
};

// A PulseAudio daemon of the test's own, in a temporary folder, with one null
// sink "corvale" whose monitor is the default source; ended by its pid. It
// reaches no desktop session: a daemon that finds the session's bus name
// taken by the person's own daemon leaves right after opening its socket.
class PrivatePulse
{
public:
    // modules: more modules to load ("module-null-source source_name=desk");
    // defaultSource: the source made the default.
    bool Start(const QStringList& modules = {}, const QString& defaultSource = QStringLiteral("corvale.monitor"))
    {
        QProcessEnvironment environment = PrivateEnvironment(m_folder.Path());
        environment.insert("PULSE_SERVER", Server());
        m_daemon.setProcessEnvironment(environment);
        m_daemon.setProcessChannelMode(QProcess::MergedChannels);
        QStringList arguments{"-n",
                              "--daemonize=no",
                              "--exit-idle-time=-1",
                              "--log-target=stderr",
                              "-v",
                              "--load=module-native-protocol-unix socket=" + Socket() + " auth-anonymous=1",
                              "--load=module-null-sink sink_name=corvale"};
        for (const QString& module : modules)
            arguments << "--load=" + module;
        // A daemon started again on the same socket says its start-up anew.
        m_output.clear();
        m_daemon.start("pulseaudio", arguments);
        if (!m_daemon.waitForStarted(10000))
            return false;
        // Its last word once everything is up; a loaded machine may take long.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!m_output.contains("Daemon startup complete.")) {
            if (std::chrono::steady_clock::now() > deadline || m_daemon.state() != QProcess::Running)
                return false;
            m_daemon.waitForReadyRead(100);
            m_output += m_daemon.readAll();
        }
        QProcess pactl;
        pactl.setProcessEnvironment(environment);
        pactl.start("pactl", {"set-default-source", defaultSource});
        if (!pactl.waitForFinished(10000) || pactl.exitCode() != 0)
            return false;
        pactl.start("pactl", {"set-default-sink", "corvale"});
        return pactl.waitForFinished(10000) && pactl.exitCode() == 0 && m_daemon.state() == QProcess::Running;
    }
    ~PrivatePulse()
    {
        Stop();
        if (m_used)
            qputenv("PULSE_SERVER", m_ownServer);
    }
    // This process's sound clients reach the daemon until it goes; then the
    // process's own address (a private one: see the test main) is back,
    // whichever way the test ended.
    void Use()
    {
        if (!m_used)
            m_ownServer = qgetenv("PULSE_SERVER");
        m_used = true;
        qputenv("PULSE_SERVER", Server().toLocal8Bit());
    }
    // Ends the daemon; Start makes a new one on the same socket.
    void Stop()
    {
        if (m_daemon.state() == QProcess::NotRunning)
            return;
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(10000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
        QFile::remove(Socket());
    }
    QString Server() const { return "unix:" + Socket(); }
    QString Output()
    {
        // What the daemon wrote until now, without an event loop to fetch it.
        if (m_daemon.state() == QProcess::Running)
            m_daemon.waitForReadyRead(0);
        m_output += m_daemon.readAll();
        return QString::fromLocal8Bit(m_output);
    }

private:
    QString Socket() const { return m_folder.File("native"); }

    TempFolder m_folder;
    QProcess m_daemon;
    QByteArray m_output;
    QByteArray m_ownServer;
    bool m_used = false;
};

// The tone's frequency from the median distance between rising zero
// crossings near it: a busy machine may let playout run dry for a moment, and the
// silence it leaves must not read as a lower pitch.
double Frequency(const std::vector<int16_t>& samples)
{
    std::vector<size_t> periods;
    size_t lastRise = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (lastRise != 0)
                periods.push_back(i - lastRise);
            lastRise = i;
        }
    }
    if (periods.empty())
        return 0.0;
    std::nth_element(periods.begin(), periods.begin() + periods.size() / 2, periods.end());
    const double median = static_cast<double>(periods[periods.size() / 2]);
    double sum = 0.0;
    int count = 0;
    for (size_t period : periods) {
        if (std::abs(static_cast<double>(period) - median) <= median / 4) {
            sum += static_cast<double>(period);
            ++count;
        }
    }
    return 48000.0 * count / sum;
}

} // namespace

// libpulse is not instrumented: its lock-free memory pools, shared by the
// two streams' threads, read as races to ThreadSanitizer.
#if defined(__SANITIZE_THREAD__) || (defined(__has_feature) && __has_feature(thread_sanitizer))
constexpr bool kPulseUnderThreadSanitizer = true;
#else
constexpr bool kPulseUnderThreadSanitizer = false;
#endif

// Ends the test as skipped where the device cannot be tried: under
// ThreadSanitizer, or without the sound server's programs (failed under CI).
#define SKIP_WITHOUT_PULSE()                                                                                           \
    do {                                                                                                               \
        if (kPulseUnderThreadSanitizer)                                                                                \
            GTEST_SKIP() << "libpulse under ThreadSanitizer";                                                          \
        if (QStandardPaths::findExecutable("pulseaudio").isEmpty()                                                     \
            || QStandardPaths::findExecutable("pactl").isEmpty())                                                      \
            SKIP_OR_FAIL_WITHOUT_TOOL("pulseaudio and pactl are needed");                                              \
    } while (false)

// The real device module against a PulseAudio of the test's own: a 1 kHz
// tone played into the null sink comes back through its monitor.
TEST(C_TPulseAudioDevice, PlayedToneComesBackThroughTheMonitor)
{
    SKIP_WITHOUT_PULSE();
    PrivatePulse pulse;
    ASSERT_TRUE(pulse.Start()) << pulse.Output().toStdString();
    pulse.Use();

    ToneLoop loop;
    {
        C_TPulseAudioDevice device;
        device.RegisterAudioCallback(&loop);
        ASSERT_EQ(device.Init(), 0);
        ASSERT_GE(device.PlayoutDevices(), 1);
        ASSERT_GE(device.RecordingDevices(), 1);
        QString name;
        QString guid;
        EXPECT_EQ(device.PlayoutDeviceName(0, name, guid), 0);
        EXPECT_EQ(guid, "corvale");
        EXPECT_FALSE(device.BuiltInAECIsAvailable());
        ASSERT_EQ(device.InitPlayout(), 0);
        ASSERT_EQ(device.StartPlayout(), 0);
        ASSERT_EQ(device.InitRecording(), 0);
        ASSERT_EQ(device.StartRecording(), 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (loop.Recorded() < 48000 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        device.Terminate();
        EXPECT_FALSE(device.Playing());
    }

    ASSERT_GE(loop.recorded.size(), 48000u) << pulse.Output().toStdString();
    // The last half second: the tone, whatever the start-up took.
    const std::vector<int16_t> tail(loop.recorded.end() - 24000, loop.recorded.end());
    double energy = 0.0;
    for (int16_t s : tail)
        energy += static_cast<double>(s) * s;
    EXPECT_GT(std::sqrt(energy / static_cast<double>(tail.size())), 2000.0);
    EXPECT_NEAR(Frequency(tail), 1000.0, 20.0);
}

// Waits (bounded) until the loop has recorded that many samples.
bool WaitForRecorded(ToneLoop& loop, size_t samples)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (loop.Recorded() < samples && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return loop.Recorded() >= samples;
}

// Nobody speaking costs no playout wake-ups: an idle transport is asked
// once, and the stream runs dry; a wake brings the tone back at once. A
// resting capture brings the same 10 ms chunks, in blocks.
TEST(C_TPulseAudioDevice, AnIdlePlayoutRestsUntilWokenAndARestingCaptureGoesOn)
{
    SKIP_WITHOUT_PULSE();
    PrivatePulse pulse;
    ASSERT_TRUE(pulse.Start()) << pulse.Output().toStdString();
    pulse.Use();

    RestingToneLoop loop;
    size_t toneFrom = 0;
    {
        C_TPulseAudioDevice device;
        device.RegisterAudioCallback(&loop);
        ASSERT_EQ(device.Init(), 0);
        ASSERT_EQ(device.StartPlayout(), 0);
        ASSERT_EQ(device.StartRecording(), 0);
        // The capture's own pace measures the time: half a second of it.
        ASSERT_TRUE(WaitForRecorded(loop, 24000)) << pulse.Output().toStdString();
        const int restingFetches = loop.fetches.load();
        EXPECT_LE(restingFetches, 2);
        ASSERT_TRUE(WaitForRecorded(loop, 48000));
        EXPECT_EQ(loop.fetches.load(), restingFetches);

        EXPECT_EQ(device.SetRestingCapture(true), 0);
        EXPECT_TRUE(device.Recording());
        toneFrom = loop.Recorded();
        loop.idle = false;
        device.WakePlayout();
        ASSERT_TRUE(WaitForRecorded(loop, toneFrom + 48000));
        EXPECT_GT(loop.fetches.load(), restingFetches + 50);
        device.Terminate();
        EXPECT_FALSE(device.Playing());
        EXPECT_FALSE(device.Recording());
    }
    // The last half second: the tone, through the resting capture.
    const std::vector<int16_t> tail(loop.recorded.end() - 24000, loop.recorded.end());
    double energy = 0.0;
    for (int16_t s : tail)
        energy += static_cast<double>(s) * s;
    EXPECT_GT(std::sqrt(energy / static_cast<double>(tail.size())), 2000.0);
    EXPECT_NEAR(Frequency(tail), 1000.0, 20.0);
}

// A woken playout fills its stream's queue with silence and then takes the
// transport's audio at the pace it plays: never more than a block (20 ms)
// and the chunk asked for ahead of the time gone by since it woke. Audio
// taken sooner waits in the device, out of reach of the jitter buffer that
// would absorb a late packet with it.
TEST(C_TPulseAudioDevice, AWokenPlayoutTakesAudioNoFasterThanItPlays)
{
    SKIP_WITHOUT_PULSE();
    PrivatePulse pulse;
    ASSERT_TRUE(pulse.Start()) << pulse.Output().toStdString();
    pulse.Use();

    RestingToneLoop loop;
    {
        C_TPulseAudioDevice device;
        device.RegisterAudioCallback(&loop);
        ASSERT_EQ(device.Init(), 0);
        ASSERT_EQ(device.StartPlayout(), 0);
        ASSERT_EQ(device.StartRecording(), 0);
        // The stream ran dry: the playout rests.
        ASSERT_TRUE(WaitForRecorded(loop, 24000)) << pulse.Output().toStdString();
        const size_t wokenAt = loop.Recorded();
        loop.idle = false;
        device.WakePlayout();
        ASSERT_TRUE(WaitForRecorded(loop, wokenAt + 48000));
        device.Terminate();
    }
    std::lock_guard<std::mutex> lock(loop.mutex);
    ASSERT_GE(loop.toneFetches.size(), 50u);
    double mostAhead = -1000.0;
    for (size_t i = 0; i < loop.toneFetches.size(); ++i) {
        const std::chrono::duration<double, std::milli> gone = loop.toneFetches[i] - loop.toneFetches.front();
        mostAhead = std::max(mostAhead, 10.0 * static_cast<double>(i + 1) - gone.count());
    }
    EXPECT_LE(mostAhead, 30.0);
}

// The times so far that each thread of the process but the caller's went
// to sleep of its own accord (its voluntary context switches: its wake-ups),
// by thread: the device module's threads and whatever its sound library
// runs. Switches forced by other work on the machine are not counted.
std::map<QString, long long> WakeUpsOfOtherThreads()
{
    const QString self = QString::number(static_cast<long long>(gettid()));
    std::map<QString, long long> wakeUps;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(QStringLiteral("/proc/self/task/") + task + QStringLiteral("/status"));
        if (task == self || !status.open(QIODevice::ReadOnly))
            continue;
        QString name;
        long long count = 0;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Name:"))
                name = QString::fromUtf8(line.mid(5).trimmed());
            if (line.startsWith("voluntary_ctxt_switches:"))
                count = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
        wakeUps[name + QStringLiteral(" (") + task + QStringLiteral(")")] = count;
    }
    return wakeUps;
}

// The sound threads wake at the device's pace and no more often: over a
// second of capture (counted in the captured samples, so the machine's speed
// does not matter) with a tone playing, the module's threads together
// wake at most once per 10 ms chunk per direction. A thread that polled,
// or handed each block from a reader thread to another, would wake several
// times a chunk. The microphone is a sink of its own that nothing
// plays into, as a room at rest has it (the monitor of the sink played into
// follows that sink's pace, which the playout's short queue makes fast).
TEST(C_TPulseAudioDevice, PlayingAndCapturingWakeAtMostOncePerChunkEach)
{
    SKIP_WITHOUT_PULSE();
    PrivatePulse pulse;
    ASSERT_TRUE(pulse.Start({QStringLiteral("module-null-sink sink_name=desk")}, QStringLiteral("desk.monitor")))
        << pulse.Output().toStdString();
    pulse.Use();

    ToneLoop loop;
    C_TPulseAudioDevice device;
    device.RegisterAudioCallback(&loop);
    ASSERT_EQ(device.Init(), 0);
    ASSERT_EQ(device.StartPlayout(), 0);
    ASSERT_EQ(device.StartRecording(), 0);
    // Past the start: the streams' first requests and timing updates.
    ASSERT_TRUE(WaitForRecorded(loop, 48000)) << pulse.Output().toStdString();
    const size_t from = loop.Recorded();
    const std::map<QString, long long> before = WakeUpsOfOtherThreads();
    ASSERT_TRUE(WaitForRecorded(loop, from + 48000));
    long long wakeUps = 0;
    std::string threads;
    for (const auto& [thread, count] : WakeUpsOfOtherThreads()) {
        const auto known = before.find(thread);
        const long long made = count - (known != before.end() ? known->second : 0);
        wakeUps += made;
        threads += " " + thread.toStdString() + ": " + std::to_string(made);
    }
    const auto chunks = static_cast<long long>((loop.Recorded() - from) / 480);
    device.Terminate();
    RecordProperty("wakeUps", static_cast<int>(wakeUps));
    RecordProperty("chunks", static_cast<int>(chunks));
    RecordProperty("threads", threads);
    EXPECT_TRUE(loop.Recorded() > 0 && !device.Playing() && !device.Recording());
    EXPECT_LE(wakeUps, 2 * chunks) << chunks << " chunks captured; threads:" << threads;
}

// A device module with no choice of its own takes device 0: the lists start
// with the server's default, and the monitors of outputs (which a desktop
// lists first, one per output) come after every other source.
TEST(C_TPulseAudioDevice, ListsTheDefaultFirstAndMonitorsLast)
{
    if (QStandardPaths::findExecutable("pulseaudio").isEmpty() || QStandardPaths::findExecutable("pactl").isEmpty())
        SKIP_OR_FAIL_WITHOUT_TOOL("pulseaudio and pactl are needed");
    struct
    {
        const char* defaultSource;
        QStringList sources;
    } cases[] = {
        {"desk", {"desk", "corvale.monitor", "speakers.monitor"}},
        // A monitor the person made the default leads all the same.
        {"speakers.monitor", {"speakers.monitor", "desk", "corvale.monitor"}},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.defaultSource);
        PrivatePulse pulse;
        ASSERT_TRUE(pulse.Start({"module-null-sink sink_name=speakers", "module-null-source source_name=desk"},
                                expected.defaultSource))
            << pulse.Output().toStdString();
        pulse.Use();
        C_TPulseAudioDevice device;
        ASSERT_EQ(device.Init(), 0);
        QStringList sources;
        QString name;
        QString guid;
        for (int index = 0; index < device.RecordingDevices(); ++index)
            if (device.RecordingDeviceName(index, name, guid) == 0)
                sources << guid;
        EXPECT_EQ(sources, expected.sources);
        ASSERT_EQ(device.PlayoutDevices(), 2);
        EXPECT_EQ(device.PlayoutDeviceName(0, name, guid), 0);
        EXPECT_EQ(guid, "corvale");
    }
}

// A sound server that goes away and comes back, as a desktop's does when it
// restarts: the streams started meanwhile wait for it and then run.
TEST(C_TPulseAudioDevice, StreamsStartedWhileTheServerIsAwayRunOnceItIsBack)
{
    SKIP_WITHOUT_PULSE();
    PrivatePulse pulse;
    ASSERT_TRUE(pulse.Start()) << pulse.Output().toStdString();
    pulse.Use();
    ToneLoop loop;
    {
        C_TPulseAudioDevice device;
        device.RegisterAudioCallback(&loop);
        ASSERT_EQ(device.Init(), 0);
        pulse.Stop();
        ASSERT_EQ(device.StartPlayout(), 0);
        ASSERT_EQ(device.StartRecording(), 0);
        ASSERT_TRUE(pulse.Start()) << pulse.Output().toStdString();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (loop.Recorded() < 24000 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_TRUE(device.Playing());
        EXPECT_TRUE(device.Recording());
        device.Terminate();
    }
    EXPECT_GE(loop.recorded.size(), 24000u);
}

// The window checks the devices every two seconds: the checks share one
// connection to the server, which tells it when a device comes or goes, and
// a server that restarts is found again with its own devices.
TEST(C_TPulseAudioDevice, DeviceChecksShareOneConnectionThatHearsOfChanges)
{
    if (QStandardPaths::findExecutable("pulseaudio").isEmpty() || QStandardPaths::findExecutable("pactl").isEmpty())
        SKIP_OR_FAIL_WITHOUT_TOOL("pulseaudio and pactl are needed");
    PrivatePulse pulse;
    ASSERT_TRUE(pulse.Start()) << pulse.Output().toStdString();
    pulse.Use();
    const auto connections = [&] { return pulse.Output().count(QStringLiteral("client.c: Created")); };
    const auto sinks = [](C_TPulseAudioDevice& device) {
        QStringList names;
        QString name;
        QString guid;
        const int count = device.PlayoutDevices();
        for (int index = 0; index < count; ++index)
            if (device.PlayoutDeviceName(index, name, guid) == 0)
                names << guid;
        return names;
    };
    const auto waitForSinks = [&](C_TPulseAudioDevice& device, const QStringList& expected) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (sinks(device) != expected && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return sinks(device);
    };

    C_TPulseAudioDevice device;
    ASSERT_EQ(device.Init(), 0);
    const int afterInit = connections();
    for (int check = 0; check < 20; ++check) {
        ASSERT_EQ(sinks(device), QStringList{"corvale"});
        ASSERT_GE(device.RecordingDevices(), 1);
    }

    // A sink loaded by another client (pactl, the one new connection) is
    // listed at the next checks.
    QProcess pactl;
    pactl.start("pactl", {"load-module", "module-null-sink", "sink_name=added"});
    ASSERT_TRUE(pactl.waitForFinished(10000) && pactl.exitCode() == 0);
    EXPECT_EQ(waitForSinks(device, {"corvale", "added"}), (QStringList{"corvale", "added"}));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (connections() < afterInit + 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(connections(), afterInit + 1) << pulse.Output().toStdString();

    // The server goes: the checks keep the last lists. It comes back with
    // other devices, which the checks find.
    pulse.Stop();
    EXPECT_EQ(sinks(device), (QStringList{"corvale", "added"}));
    ASSERT_TRUE(pulse.Start({"module-null-sink sink_name=again"})) << pulse.Output().toStdString();
    EXPECT_EQ(waitForSinks(device, {"corvale", "again"}), (QStringList{"corvale", "again"}));
}
