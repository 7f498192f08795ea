/*
 * Simulates a sound card with one thread that serves both directions in 10 ms ticks. Init loads
 * the optional WAV file and must succeed before either direction can start. Starting a direction
 * sets its flag and makes sure the thread runs; Run reads the flags at each tick, captures into
 * the transport and fetches playout from it. The thread ends when both directions are stopped, on
 * Terminate, or after Kill. The device names have their own mutex, as they can be replaced while
 * the thread runs.
 */
#include "media/C_TFakeAudioDevice.h"

#include "media/AudioFormat.h"
#include "media/C_TMediaLogSink.h"
#include "media/C_TReadableWavFile.h"

#include <QFile>

#include <chrono>
#include <cmath>

namespace {
constexpr double kToneHz = 1000.0;
constexpr double kToneAmplitude = 8000.0;
constexpr double kTwoPi = 6.283185307179586;
} // namespace

C_TFakeAudioDevice::C_TFakeAudioDevice(S_TConfig config)
    : m_config(std::move(config))
{
}

C_TFakeAudioDevice::~C_TFakeAudioDevice()
{
    // Joins the thread, since destroying a std::thread that is still joinable ends the program.
    Terminate();
}

int32_t C_TFakeAudioDevice::Init()
{
    if (m_config.refuseOpen) {
        C_TMediaLogSink::Log(QStringLiteral("C_TFakeAudioDevice::Init > the device refused to open"));
        return -1;
    }
    if (!m_config.wavPath.isEmpty()) {
        C_TReadableWavFile wav;
        if (wav.Open(m_config.wavPath) != C_TReadableWavFile::e_OpenResult::Ok)
            return -1;
        // Capture copies the samples one to one, without resampling or mixing channels, so another
        // format would play at the wrong speed.
        if (wav.SampleRate() != kAudioRate || wav.Channels() != 1) {
            C_TMediaLogSink::Log(QStringLiteral("C_TFakeAudioDevice::Init > the WAV file is not 48 kHz mono: ")
                                 + m_config.wavPath);
            return -1;
        }
        m_wav = wav.ReadAll();
    }
    m_initialised = true;
    return 0;
}

int32_t C_TFakeAudioDevice::Terminate()
{
    m_playing.store(false);
    m_recording.store(false);
    StopThread();
    m_initialised = false;
    return 0;
}

int16_t C_TFakeAudioDevice::PlayoutDevices()
{
    std::lock_guard<std::mutex> lock(m_namesMutex);
    return static_cast<int16_t>(m_config.playoutNames.size());
}

int16_t C_TFakeAudioDevice::RecordingDevices()
{
    std::lock_guard<std::mutex> lock(m_namesMutex);
    return static_cast<int16_t>(m_config.recordingNames.size());
}

int32_t C_TFakeAudioDevice::PlayoutDeviceName(int index, QString& name, QString& guid)
{
    std::lock_guard<std::mutex> lock(m_namesMutex);
    // The default device stands for the first entry. With an empty list the range check below
    // fails for every index.
    if (index == kDefaultDevice && !m_config.playoutNames.isEmpty())
        index = 0;
    if (index < 0 || index >= m_config.playoutNames.size())
        return -1;
    name = m_config.playoutNames.at(index);
    guid = QStringLiteral("fake-out-%1").arg(index);
    return 0;
}

int32_t C_TFakeAudioDevice::RecordingDeviceName(int index, QString& name, QString& guid)
{
    std::lock_guard<std::mutex> lock(m_namesMutex);
    if (index == kDefaultDevice && !m_config.recordingNames.isEmpty())
        index = 0;
    if (index < 0 || index >= m_config.recordingNames.size())
        return -1;
    name = m_config.recordingNames.at(index);
    guid = QStringLiteral("fake-in-%1").arg(index);
    return 0;
}

int32_t C_TFakeAudioDevice::SetPlayoutDevice(int index)
{
    std::lock_guard<std::mutex> lock(m_namesMutex);
    // The index is checked but not stored, as the choice changes nothing in what is recorded or
    // played. The default is accepted even when the list is empty.
    return index == kDefaultDevice || (index >= 0 && index < m_config.playoutNames.size()) ? 0 : -1;
}

int32_t C_TFakeAudioDevice::SetRecordingDevice(int index)
{
    std::lock_guard<std::mutex> lock(m_namesMutex);
    return index == kDefaultDevice || (index >= 0 && index < m_config.recordingNames.size()) ? 0 : -1;
}

void C_TFakeAudioDevice::SetDeviceNames(const QStringList& playout, const QStringList& recording)
{
    std::lock_guard<std::mutex> lock(m_namesMutex);
    m_config.playoutNames = playout;
    m_config.recordingNames = recording;
}

int32_t C_TFakeAudioDevice::InitPlayout()
{
    return m_initialised ? 0 : -1;
}

int32_t C_TFakeAudioDevice::StartPlayout()
{
    if (!m_initialised)
        return -1;
    // Set before the thread starts, so its first tick already plays; a thread that is running
    // picks the flag up at its next tick.
    m_playing.store(true);
    EnsureThread();
    return 0;
}

int32_t C_TFakeAudioDevice::StopPlayout()
{
    m_playing.store(false);
    // Recording shares the thread, so it is stopped here only when that direction is off too.
    if (!m_recording.load())
        StopThread();
    return 0;
}

int32_t C_TFakeAudioDevice::InitRecording()
{
    return m_initialised ? 0 : -1;
}

int32_t C_TFakeAudioDevice::StartRecording()
{
    if (!m_initialised)
        return -1;
    m_recording.store(true);
    EnsureThread();
    return 0;
}

int32_t C_TFakeAudioDevice::StopRecording()
{
    m_recording.store(false);
    if (!m_playing.load())
        StopThread();
    return 0;
}

void C_TFakeAudioDevice::EnsureThread()
{
    if (m_running.load())
        return;
    // A thread ended by Kill has returned but is still joinable, and assigning a new std::thread
    // over it would end the program.
    if (m_thread.joinable())
        m_thread.join();
    m_killed.store(false);
    m_running.store(true);
    m_thread = std::thread(&C_TFakeAudioDevice::Run, this);
}

void C_TFakeAudioDevice::StopThread()
{
    m_running.store(false);
    // Waits for the current tick to finish, its sleep included. The device thread must not come
    // here itself, as it cannot join itself.
    if (m_thread.joinable())
        m_thread.join();
}

void C_TFakeAudioDevice::Capture(int16_t* frame)
{
    for (int i = 0; i < kAudioFrameSamples; ++i) {
        if (!m_wav.empty()) {
            frame[i] = m_wav[m_wavPosition];
            // Wraps to the start at the end of the file. The position carries over from frame to
            // frame, so the loop need not be a multiple of 480 samples long.
            m_wavPosition = (m_wavPosition + 1) % m_wav.size();
        } else {
            frame[i] = static_cast<int16_t>(std::lround(kToneAmplitude * std::sin(m_phase)));
            // At 1000 Hz and 48000 samples a second a period takes 48 samples, so a frame holds
            // ten. Keeping the phase below one turn preserves precision however long the tone
            // runs.
            m_phase = std::fmod(m_phase + kTwoPi * kToneHz / kAudioRate, kTwoPi);
        }
    }
}

void C_TFakeAudioDevice::Run()
{
    // Opened anew by each thread and in append mode, so playout after a restart follows the
    // earlier samples. If opening fails, the loop still runs and the samples are dropped.
    QFile output(m_config.outputPath);
    if (!m_config.outputPath.isEmpty() && !output.open(QIODevice::WriteOnly | QIODevice::Append))
        C_TMediaLogSink::Log(QStringLiteral("C_TFakeAudioDevice::Run > cannot write ") + m_config.outputPath);
    std::vector<int16_t> capture(kAudioFrameSamples);
    // Sized for stereo, so either channel count fits.
    std::vector<int16_t> playout(2 * kAudioFrameSamples);
    auto next = std::chrono::steady_clock::now();
    while (m_running.load()) {
        if (m_killed.load()) {
            C_TMediaLogSink::Log(QStringLiteral("C_TFakeAudioDevice::Run > thread has ended pre-maturely"));
            // Clearing the flags here makes Playing and Recording report the stop, and lets
            // EnsureThread start a new thread later.
            m_running.store(false);
            m_playing.store(false);
            m_recording.store(false);
            return;
        }
        if (m_recording.load()) {
            Capture(capture.data());
            DeliverRecorded(capture.data(), capture.size(), kAudioFrameMs);
        }
        if (m_playing.load()) {
            FetchPlayout(playout.data(), kAudioFrameSamples);
            // A chunk is 960 bytes in mono (480 x 1 x 2) and 1920 in stereo.
            if (output.isOpen())
                output.write(reinterpret_cast<const char*>(playout.data()),
                             static_cast<qint64>(kAudioFrameSamples * PlayoutChannels() * sizeof(int16_t)));
        }
        ++m_ticks;
        // Deadlines are counted from the previous deadline, not from the current time, so the work
        // of a tick adds no drift: after 4 ms of work the thread sleeps 6. After an overrun, the
        // sleeps return at once until the ticks have caught up.
        next += std::chrono::milliseconds(kAudioFrameMs);
        std::this_thread::sleep_until(next);
    }
}
