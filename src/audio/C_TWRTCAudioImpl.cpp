/*
 * Carries voice both ways between the audio device and the room. Its thread runs Init and then an
 * event loop, while the device's callbacks do the streaming. Captured 10 ms frames pass through
 * the audio processing, become 48 kHz mono, are judged for speech, paired into packets,
 * Opus-encoded and handed to the audio sequencer. Playout takes the room's mix, converts it to the
 * device's rate, adds local sounds and gives the mix back to the processing as the echo reference.
 * Init must finish before StartAudio, and the callbacks must be stopped before Shut frees what
 * they use.
 */
#include "audio/C_TWRTCAudioImpl.h"

#include "audio/AudioMath.h"
#include "audio/C_TAudioManager.h"
#include "audio/C_TSequencerAudioAdd.h"
#include "audio/C_TSoundBuffer.h"
#include "global/I_TCore.h"
#include "global/S_TSoundBuffer.h"
#include "media/AudioFormat.h"
#include "media/AudioRtpHeader.h"
#include "media/C_TOpusEncoder.h"
#include "media/C_TPushResampler.h"
#include "media/C_TReadableWavFile.h"
#include "media/C_TVoiceDetector.h"
#include "media/I_TAudioDevice.h"
#include "network/C_TBandwitdthManager.h"
#include "network/C_TVorlBE.h"
#include "network/I_TServersManager.h"
#include "synch/I_TSequencerClient.h"
#include "utils/C_TDatetime.h"
#include "utils/LogMacros.h"

#include <QAudioDeviceInfo>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <webrtc/common.h>
#include <webrtc/modules/audio_processing/include/audio_processing.h>
#include <webrtc/modules/interface/module_common_types.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace {

// The clamp comes before the conversion to unsigned: a configured -5 becomes 0 instead of a huge
// volume, and 100 becomes 99.
unsigned ClampPercent(int value)
{
    return static_cast<unsigned>(std::clamp(value, 0, 99));
}

// Without a core a setting reads as 0, so the constructor then starts with both volumes at 0,
// voice detection off and no index shift.
int Conf(int key)
{
    const I_TCore* core = I_TCore::getInstance();
    return core != nullptr ? core->GetConf(key) : 0;
}

} // namespace

C_TWRTCAudioImpl::C_TWRTCAudioImpl(const S_TWebRtcConf& conf, C_TAudioManager* manager,
                                   std::function<std::unique_ptr<I_TAudioDevice>()> createDevice)
    : m_conf(conf)
    , m_manager(manager)
    , m_createDevice(std::move(createDevice))
    , m_captureFrame(new webrtc::AudioFrame)
    , m_mixFrame(new webrtc::AudioFrame)
    , m_renderFrame(new webrtc::AudioFrame)
{
    // With the default-device setting on, stored indexes count one extra entry in front of the
    // real devices: 0 becomes -1, and 1 becomes device 0. SelectDevice applies the same shift to
    // the indexes it receives, so the two must change together.
    const int defaultShift = Conf(I_TCore::TCONF_DEFAULT_DEVICE) != 0 ? 1 : 0;
    m_recordingIndex = Conf(I_TCore::MICRO_DEVICE) - defaultShift;
    m_playingIndex = Conf(I_TCore::SOUND_DEVICE) - defaultShift;
    m_speakerVolume = ClampPercent(Conf(I_TCore::SOUND_VOLUME));
    m_microVolume = ClampPercent(Conf(I_TCore::MICRO_VOLUME));
    m_vadEnabled = Conf(I_TCore::TCONF_ENABLE_VAD) != 0;
    // The factor 8 turns bytes into the bits per second that m_targetBitrate holds, so 4000
    // becomes 32000. Init passes the target to the encoder when it is above zero, and
    // SetTargetBitrate replaces it later.
    if (C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance())
        m_targetBitrate = 8 * static_cast<int>(bandwidth->GetBitrate(C_TBandwitdthManager::Audio));
}

C_TWRTCAudioImpl::~C_TWRTCAudioImpl()
{
    // The listener set by StartAudio holds a bare device pointer, so it is withdrawn before the
    // device is stopped and destroyed with the other members.
    if (m_manager != nullptr)
        m_manager->GetAudioAdd()->SetPacketListener({});
    if (m_device) {
        m_device->StopRecording();
        m_device->StopPlayout();
        m_device->Terminate();
    }
}

void C_TWRTCAudioImpl::run()
{
    // Init runs here, on the new thread, before the event loop starts. The flag is set under the
    // mutex so that a waiter cannot test it and then miss the notification. It says that Init has
    // ended, even if no device could be opened.
    Init();
    {
        const std::lock_guard<std::mutex> lock(m_initialisedMutex);
        m_initialised = true;
    }
    m_initialisedChanged.notify_all();
    exec();
}

// Testing m_initialised inside the wait covers both an Init that ended before the call and a
// spurious wake-up. The result is false when the time runs out first.
bool C_TWRTCAudioImpl::WaitUntilInitialised(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_initialisedMutex);
    return m_initialisedChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_initialised; });
}

// Builds the parts in order of dependence: resamplers and encoder, device, detectors, audio
// processing, then device selection and volumes. When no device opens it returns early, leaving
// m_processing and m_deviceView unset. The capture callback then drops its input, and the methods
// that use the device test for null.
void C_TWRTCAudioImpl::Init()
{
    LOG2(QStringLiteral("C_TWRTCAudioImpl::Init()  START"));
    m_captureClockMs = 0;
    m_rtpTimestamp = 0;
    m_sequence = 0;
    m_firstFrame = true;
    m_packetHalfFull = false;
    m_captureTo48k = std::make_unique<C_TPushResampler>();
    m_captureToRecord = std::make_unique<C_TPushResampler>();
    m_mixToDevice = std::make_unique<C_TPushResampler>();
    LOG2(QStringLiteral("C_TWRTCAudioImpl::Init()  New ressamplers ok"));

    m_encoder = std::make_unique<C_TOpusEncoder>();
    if (m_targetBitrate.load() > 0)
        m_opusBitrate = m_encoder->SetBitrate(m_targetBitrate.load());
    LOG2(QStringLiteral("C_TWRTCAudioImpl::Init()  New Opus encoders ok"));

    m_device = m_createDevice ? m_createDevice() : nullptr;
    // A device that fails to open is released, which brings it to the same early return as having
    // no device at all.
    if (m_device && m_device->Init() != 0) {
        LOG_WARNING(QStringLiteral("C_TWRTCAudioImpl::Init() > the audio device \"") + m_device->Name()
                    + QStringLiteral("\" did not open"));
        m_device.reset();
    }
    if (!m_device) {
        LOG_ERROR(QStringLiteral("C_TWRTCAudioImpl::Init( cannot create AudioDeviceModule  "
                                 "webrtc::AudioDeviceModule::kPlatformDefaultAudio"));
        return;
    }

    // A detector is built for each mode, with its mode as its position in the array. SetVADLevel
    // can then switch between them by changing an index, with nothing allocated while capture is
    // running.
    for (int mode = 0; mode < static_cast<int>(m_detectors.size()); ++mode)
        m_detectors[static_cast<size_t>(mode)] = std::make_unique<C_TVoiceDetector>(mode);
    m_vadLevel = 3;
    LOG2(QStringLiteral("C_TWRTCAudioImpl::Init() Audio device created ok"));

    webrtc::Config config;
    // The configuration takes ownership of the option objects passed to Set, so they are not
    // deleted here. They must be set before Create, which reads them.
    config.Set<webrtc::DelayAgnostic>(new webrtc::DelayAgnostic(m_conf.delayAgnosticEcho));
    config.Set<webrtc::ExtendedFilter>(new webrtc::ExtendedFilter(m_conf.extendedEchoFilter));
    config.Set<webrtc::ExperimentalNs>(new webrtc::ExperimentalNs(m_conf.experimentalNoiseSuppression));
    config.Set<webrtc::Intelligibility>(new webrtc::Intelligibility(m_conf.intelligibilityEnhancer));
    config.Set<webrtc::ExperimentalAgc>(
        new webrtc::ExperimentalAgc(m_conf.experimentalAgc, m_conf.experimentalAgcStartupMinVolume));
    m_processing.reset(webrtc::AudioProcessing::Create(config));
    LOG2(QStringLiteral("C_TWRTCAudioImpl::Init() new Audio processing ok"));
    LOG2(QStringLiteral("C_TWRTCAudioImpl::Init() AudioDeviceModule init ok"));
    m_device->EnableBuiltInAEC(m_conf.builtInEchoCancellation);

    // The four streams are capture in, capture out, playout in and playout out. All are declared
    // 48 kHz mono, the format in which NeedMorePlayData hands the room's mix back.
    const webrtc::StreamConfig mono48k(kAudioRate, 1, false);
    m_processing->Initialize(webrtc::ProcessingConfig{{mono48k, mono48k, mono48k, mono48k}});
    LOG2(QStringLiteral("C_TWRTCAudioImpl::Init() Audio processing init ok"));

    m_processing->noise_suppression()->Enable(m_conf.noiseSuppression);
    // Levels and modes from the configuration are clamped to the range of the library's
    // enumeration before the cast, so a configured 7 becomes 3. The gain mode and the echo
    // suppression level below are limited to 0 to 2 in the same way.
    m_processing->noise_suppression()->set_level(
        static_cast<webrtc::NoiseSuppression::Level>(std::clamp(m_conf.noiseSuppressionLevel, 0, 3)));
    webrtc::GainControl* gain = m_processing->gain_control();
    gain->Enable(m_conf.agc);
    m_agcOn = m_conf.agc;
    gain->set_mode(static_cast<webrtc::GainControl::Mode>(std::clamp(m_conf.agcMode, 0, 2)));
    gain->set_compression_gain_db(m_conf.agcCompressionGainDb);
    gain->set_target_level_dbfs(m_conf.agcTargetLevelDbfs);
    gain->enable_limiter(true);
    // The limits bound the microphone level that the adaptive analog mode steers. The current
    // level reaches the gain control with each captured frame.
    if (m_conf.agcMode == webrtc::GainControl::kAdaptiveAnalog)
        gain->set_analog_level_limits(m_conf.analogLevelMinimum, m_conf.analogLevelMaximum);
    webrtc::EchoCancellation* echo = m_processing->echo_cancellation();
    echo->Enable(m_conf.echoCancellation);
    echo->enable_drift_compensation(m_conf.echoDriftCompensation);
    echo->set_suppression_level(
        static_cast<webrtc::EchoCancellation::SuppressionLevel>(std::clamp(m_conf.echoSuppressionLevel, 0, 2)));
    m_processing->high_pass_filter()->Enable(m_conf.highPassFilter);
    LOG2(QStringLiteral("C_TWRTCAudioImpl::Init() Channel Created ok"));

    // A stored index may point past the present list, for instance 2 when two devices remain; the
    // default device is then used. A negative index passes this test unchanged. The playout index
    // below gets the same treatment.
    if (m_recordingIndex >= m_device->RecordingDevices())
        m_recordingIndex = I_TAudioDevice::kDefaultDevice;
    const int micSelected = m_device->SetRecordingDevice(m_recordingIndex);
    const int micInit = m_device->InitRecording();
    LOG1(QStringLiteral("C_TWRTCAudioImpl::Init() InitMicrophone ok %1-%2").arg(micSelected).arg(micInit));
    // The maximum is set first because ApplyMicroVolume scales the percentage by it. The speaker's
    // maximum below precedes ApplySpeakerVolume for the same reason.
    m_maxMicroVolume = I_TAudioDevice::kMaxVolume;
    ApplyMicroVolume();
    LOG2(QStringLiteral("C_TWRTCAudioImpl::Init() volume mic ok"));

    if (m_playingIndex >= m_device->PlayoutDevices())
        m_playingIndex = I_TAudioDevice::kDefaultDevice;
    const int speakerSelected = m_device->SetPlayoutDevice(m_playingIndex);
    const int speakerInit = m_device->InitPlayout();
    LOG1(QStringLiteral("C_TWRTCAudioImpl::Init() speaker ok %1-%2").arg(speakerSelected).arg(speakerInit));
    m_maxSpeakerVolume = I_TAudioDevice::kMaxVolume;
    ApplySpeakerVolume();
    m_device->SetStereoPlayout(true);
    LOG2(QStringLiteral("C_TWRTCAudioImpl::Init() volume speaker ok"));
    // The pointer is published last, so callers that reach the device through m_deviceView see it
    // after its selection, volumes and stereo mode are in place.
    m_deviceView = m_device.get();
    LOG2(QStringLiteral("C_TWRTCAudioImpl::Init() END"));
}

// The order matters. Streaming stops first, then m_deviceView is cleared so that new calls find no
// device, and then the resamplers, encoder and processing used by the callbacks are freed.
// Clearing m_record invalidates any pointer obtained from GetRecordedData. The final quit ends the
// event loop entered in run.
void C_TWRTCAudioImpl::Shut()
{
    StopAudio();
    m_deviceView = nullptr;
    if (m_device)
        m_device->Terminate();
    m_captureTo48k.reset();
    m_captureToRecord.reset();
    m_mixToDevice.reset();
    m_encoder.reset();
    m_processing.reset();
    {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        m_record.clear();
        m_recorded = 0;
        m_recordEndMs = 0;
    }
    m_device.reset();
    quit();
}

// Starts playout, then capture, and opens the sending gate last. The callback is registered before
// either stream starts so that their first frames have a receiver. Volumes are applied again after
// each side is initialised.
void C_TWRTCAudioImpl::StartAudio()
{
    if (!m_device)
        return;
    m_device->RegisterAudioCallback(this);
    m_device->InitPlayout();
    m_device->SetStereoPlayout(true);
    ApplySpeakerVolume();
    m_device->StartPlayout();
    // A participant's packet wakes a playout that rests on silence.
    if (m_manager != nullptr) {
        // The lambda copies the plain pointer, which does not keep the device alive. StopAudio and
        // the destructor therefore remove the listener before the device goes.
        I_TAudioDevice* device = m_device.get();
        m_manager->GetAudioAdd()->SetPacketListener([device] { device->WakePlayout(); });
    }
    LOG2(QStringLiteral("C_TWRTCAudioImpl::StartAudio() StartPlayout ok"));
    m_device->InitRecording();
    ApplyMicroVolume();
    // The device learns whether the microphone is on before recording starts, so capture begins at
    // the right pace.
    UpdateCapturePace();
    m_device->StartRecording();
    LOG2(QStringLiteral("C_TWRTCAudioImpl::StartAudio() StartRecording ok"));
    // Until this is set, SendCaptured drops packets that are due to be sent. SelectDevice also
    // reads it to decide whether streaming must resume after a change of device.
    m_sending = true;
    ++m_audioStarts;
    PostNotRecording();
}

void C_TWRTCAudioImpl::StopAudio()
{
    // The gate closes before anything else, and does so even without a device, so packets
    // completed while the streams are stopping are not sent.
    m_sending = false;
    if (!m_device)
        return;
    if (m_manager != nullptr)
        m_manager->GetAudioAdd()->SetPacketListener({});
    m_device->StopRecording();
    m_device->StopPlayout();
    {
        // SelectDevice returns early when the requested name equals the stored one. Forgetting
        // both names lets the same device be selected again after a stop.
        std::lock_guard<std::mutex> lock(m_namesMutex);
        m_recordingName.clear();
        m_playingName.clear();
    }
    // Silence held from before the stop must not be sent in front of the first words after a
    // restart.
    ClearRing();
    // A fresh detector forgets the talk it heard before the stop.
    for (size_t mode = 0; mode < m_detectors.size(); ++mode)
        if (m_detectors[mode])
            m_detectors[mode] = std::make_unique<C_TVoiceDetector>(static_cast<int>(mode));
    m_previousVad = 0;
}

// Clearing the held marks is enough: the old samples stay in place, but SendCaptured skips slots
// that are not held and overwrites a slot's contents before marking it again.
void C_TWRTCAudioImpl::ClearRing()
{
    for (S_TPendingPacket& slot : m_ring)
        slot.held = false;
    m_ringNext = 0;
}

void C_TWRTCAudioImpl::MuteSpeaker(bool mute)
{
    m_speakerMuted = mute;
    LOG_MAJOR(mute ? QStringLiteral("Speaker OFF") : QStringLiteral("Speaker ON"));
}

// Lets capture rest while the microphone is off. It reads the current state, so callers store the
// changed flag first: MuteMicro and SetAllowMic call it after their assignment.
void C_TWRTCAudioImpl::UpdateCapturePace()
{
    if (m_device)
        m_device->SetRestingCapture(!MicrophoneOn());
}

void C_TWRTCAudioImpl::MuteMicro(bool mute)
{
    m_microMuted = mute;
    UpdateCapturePace();
    if (mute) {
        LOG_MAJOR(QStringLiteral("Micro OFF"));
        PostNotRecording();
    } else {
        LOG_MAJOR(QStringLiteral("Micro ON"));
    }
}

// Raised both when the microphone is muted and at the end of StartAudio; unmuting raises nothing.
void C_TWRTCAudioImpl::PostNotRecording()
{
    if (m_manager != nullptr)
        m_manager->PostScriptEvent(kNotRecordingEvent);
}

// Both the flag and the library's stage have to change. The capture callback uses m_agcOn to
// decide whether the processing is worth running when the echo, noise and high-pass stages are
// off.
void C_TWRTCAudioImpl::SetAGC(bool on)
{
    m_agcOn = on;
    if (m_processing)
        m_processing->gain_control()->Enable(on);
}

void C_TWRTCAudioImpl::SetVAD(bool on)
{
    m_vadEnabled = on;
}

// The level is used directly as an index into m_detectors, so values outside 0 to 3 are ignored
// and the previous level stays.
void C_TWRTCAudioImpl::SetVADLevel(int level)
{
    if (level >= 0 && level <= 3)
        m_vadLevel = level;
}

void C_TWRTCAudioImpl::SetSpeakerVolume(quint32 percent)
{
    m_speakerVolume = percent;
    ApplySpeakerVolume();
}

void C_TWRTCAudioImpl::SetMicroVolume(quint32 percent)
{
    m_microVolume = percent;
    ApplyMicroVolume();
}

void C_TWRTCAudioImpl::ApplySpeakerVolume()
{
    // Multiplying before dividing keeps the precision of the integer arithmetic: with a maximum of
    // 255, 50 percent gives 12750 / 100 = 127, whereas dividing first would give 0.
    if (m_device)
        m_device->SetSpeakerVolume(m_maxSpeakerVolume.load() * m_speakerVolume.load() / 100);
}

void C_TWRTCAudioImpl::ApplyMicroVolume()
{
    if (m_device)
        m_device->SetMicrophoneVolume(m_maxMicroVolume.load() * m_microVolume.load() / 100);
}

// Asks the device for its level instead of returning the stored percentage. Without a device the
// result is 0.
unsigned C_TWRTCAudioImpl::GetSpeakerVolume() const
{
    I_TAudioDevice* device = m_deviceView.load();
    uint32_t volume = 0;
    if (device != nullptr)
        device->SpeakerVolume(volume);
    return volume;
}

unsigned C_TWRTCAudioImpl::GetMicroVolume() const
{
    I_TAudioDevice* device = m_deviceView.load();
    // The starting 100 is what the caller gets if the device writes no value. Having no device at
    // all gives 0.
    uint32_t volume = 100;
    if (device == nullptr)
        return 0;
    device->MicrophoneVolume(volume);
    return volume;
}

void C_TWRTCAudioImpl::SetRecordingDevice(int index)
{
    SelectDevice(e_DeviceKind::Recording, index);
}

void C_TWRTCAudioImpl::SetPlayingDevice(int index)
{
    SelectDevice(e_DeviceKind::Playing, index);
}

QString C_TWRTCAudioImpl::RecordingDeviceName() const
{
    std::lock_guard<std::mutex> lock(m_namesMutex);
    return m_recordingName;
}

QString C_TWRTCAudioImpl::PlayingDeviceName() const
{
    std::lock_guard<std::mutex> lock(m_namesMutex);
    return m_playingName;
}

// Settles the index and name first, and returns without touching the streams when nothing would
// change. Otherwise it stops both directions, selects the device and restarts if audio was
// running. The selection is made while the streams are stopped.
void C_TWRTCAudioImpl::SelectDevice(e_DeviceKind kind, int index)
{
    if (!m_device)
        return;
    const bool recording = kind == e_DeviceKind::Recording;
    const QString logPrefix = recording ? QStringLiteral("C_TWRTCAudioImpl::SetRecordingDevice() InitMicrophone ")
                                        : QStringLiteral("C_TWRTCAudioImpl::SetPlayingDevice() InitPlayout ");
    // Read before StopAudio clears it; afterwards there would be no sign that streaming has to
    // resume.
    const bool wasSending = m_sending.load();
    if (Conf(I_TCore::TCONF_DEFAULT_DEVICE) != 0)
        index -= 1;
    const QString autoName = QStringLiteral("auto");
    QString name;
    // A negative index stands for the default device, stored under the name "auto". With the
    // default-device setting on, a requested 0 arrives here as -1.
    if (index < 0) {
        if ((recording ? RecordingDeviceName() : PlayingDeviceName()) == autoName)
            return;
        name = autoName;
        index = I_TAudioDevice::kDefaultDevice;
    } else {
        const int count = recording ? m_device->RecordingDevices() : m_device->PlayoutDevices();
        if (count <= 0)
            return;
        // An index past the list falls back to the first device. With two devices and the shift
        // on, a requested 3 becomes 2 and then 0.
        if (index >= count)
            index = 0;
        QString guid;
        if (recording)
            m_device->RecordingDeviceName(index, name, guid);
        else
            m_device->PlayoutDeviceName(index, name, guid);
        // Comparing names spares both streams a restart when the device is already in use, even if
        // its index has moved in the list.
        if (name == (recording ? RecordingDeviceName() : PlayingDeviceName()))
            return;
    }
    // Stopping forgets both names: the other device's survives.
    const QString other = recording ? PlayingDeviceName() : RecordingDeviceName();
    StopAudio();
    {
        std::lock_guard<std::mutex> lock(m_namesMutex);
        (recording ? m_recordingName : m_playingName) = name;
        (recording ? m_playingName : m_recordingName) = other;
    }
    if (recording) {
        m_recordingIndex = index;
        m_device->SetRecordingDevice(index);
    } else {
        m_playingIndex = index;
        m_device->SetPlayoutDevice(index);
    }
    if (index == I_TAudioDevice::kDefaultDevice)
        LOG1(recording ? QStringLiteral("C_TWRTCAudioImpl::SetRecordingDevice() InitMicrophone default device")
                       : QStringLiteral("C_TWRTCAudioImpl::SetPlayingDevice() InitPlayout default"));
    else
        LOG1(logPrefix + name);
    if (wasSending)
        StartAudio();
}

QStringList C_TWRTCAudioImpl::GetRecordDevices()
{
    QStringList names;
    I_TAudioDevice* device = m_deviceView.load();
    if (device == nullptr)
        return names;
    const int count = device->RecordingDevices();
    // The flag is set before the comparison, so a difference between the two device counts is
    // reported at most once per object, however often the list is requested.
    if (!m_recordDevicesCompared) {
        m_recordDevicesCompared = true;
        const int qtCount = QAudioDeviceInfo::availableDevices(QAudio::AudioInput).size();
        if (qtCount != count)
            if (C_TVorlBE* backend = C_TVorlBE::getInstance())
                backend->LogInfo(QStringLiteral("RECORD_DEVICES"),
                                 QStringLiteral("Detect %1 with webrtc and %2 with Qt.").arg(count).arg(qtCount), true,
                                 true, false);
    }
    for (int i = 0; i < count; ++i) {
        QString name;
        QString guid;
        device->RecordingDeviceName(i, name, guid);
        names << name;
    }
    return names;
}

QStringList C_TWRTCAudioImpl::GetPlayDevices()
{
    QStringList names;
    I_TAudioDevice* device = m_deviceView.load();
    if (device == nullptr)
        return names;
    const int count = device->PlayoutDevices();
    // Playout has its own flag, so its comparison happens even if the recording list was compared
    // already.
    if (!m_playDevicesCompared) {
        m_playDevicesCompared = true;
        const int qtCount = QAudioDeviceInfo::availableDevices(QAudio::AudioOutput).size();
        if (qtCount != count)
            if (C_TVorlBE* backend = C_TVorlBE::getInstance())
                backend->LogInfo(QStringLiteral("PLAY_DEVICES"),
                                 QStringLiteral("Detect %1 with webrtc and %2 with Qt.").arg(count).arg(qtCount), true,
                                 true, false);
    }
    for (int i = 0; i < count; ++i) {
        QString name;
        QString guid;
        device->PlayoutDeviceName(i, name, guid);
        names << name;
    }
    return names;
}

void C_TWRTCAudioImpl::SetTargetBitrate(int bitsPerSecond)
{
    // The value is stored before the flag is raised. In the other order the capture callback could
    // consume the flag, apply the old rate and miss the new one. The encoder itself is left to
    // that callback.
    m_targetBitrate = bitsPerSecond;
    m_bitrateChanged = true;
}

void C_TWRTCAudioImpl::SetAllowMic(bool allow)
{
    if (m_microAllowed.load() != allow)
        LOG1(QStringLiteral(" C_TWRTCAudioImpl::SetAllowMic ")
             + (allow ? QStringLiteral("true") : QStringLiteral("false")));
    // This permission is separate from the mute: CanSend requires the microphone to be both
    // allowed and unmuted, so granting it does not undo a mute.
    m_microAllowed = allow;
    UpdateCapturePace();
}

void C_TWRTCAudioImpl::SetAllowSpeaker(bool allow)
{
    if (m_speakerAllowed.load() != allow)
        LOG1(QStringLiteral(" C_TWRTCAudioImpl::SetAllowSpeaker ")
             + (allow ? QStringLiteral("true") : QStringLiteral("false")));
    m_speakerAllowed = allow;
}

// --- Test recording and local sounds -------------------------------------------

void C_TWRTCAudioImpl::StartLocalRawRecord(int ms)
{
    ms = std::clamp(ms, 0, kMaxRecordMs);
    // The frame length is the playout's sample count for 10 ms, so it gives both the size and the
    // rate. With 480, one second needs 1000 * 480 / 10 = 48000 samples at 48000 Hz. Taking that
    // rate lets PlaySoundData play the recording without resampling while the playout keeps it.
    const int frame = m_playoutFrameLength.load();
    std::lock_guard<std::mutex> lock(m_recordMutex);
    m_recordEndMs = C_TDatetime::currentTimestamp() + static_cast<unsigned long long>(ms);
    m_record.assign(static_cast<size_t>(ms) * static_cast<size_t>(frame) / 10, 0);
    m_recordRate = frame * 100;
    m_recorded = 0;
}

// Hands out a pointer into m_record, not a copy. It holds until the next StartLocalRawRecord or
// Shut. The length is that of the whole requested recording, so a part not yet captured reads as
// zeros.
void C_TWRTCAudioImpl::GetRecordedData(S_TSound& sound)
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    sound.samplesPerChannel = static_cast<int>(m_record.size());
    sound.samples = m_record.empty() ? nullptr : m_record.data();
    sound.sampleRate = m_recordRate;
    sound.channels = 1;
}

// Converts the whole sound to mono at the playout rate in advance, in 10 ms blocks, so the playout
// callback has only to read and add samples.
void C_TWRTCAudioImpl::PlaySoundData(const S_TSound& sound)
{
    // A rate below 100 would make the 10 ms step zero samples long. The null and size checks keep
    // the loop from reading a sound that has no data.
    if (sound.samples == nullptr || sound.samplesPerChannel <= 0 || sound.sampleRate < 100 || sound.channels < 1
        || sound.channels > 2)
        return;
    const int frame = m_playoutFrameLength.load();
    const long long duration = static_cast<long long>(sound.samplesPerChannel) * 1000 / sound.sampleRate;
    // The length is rounded down to 10 ms and one block is added: 1234 ms becomes 1240 ms, or
    // 59520 samples with a frame of 480. The loop writes 124 blocks in that case, which fit
    // exactly, so the writes need no overflow flag.
    auto buffer = std::make_unique<C_TSoundBuffer>(static_cast<int>((duration - duration % 10 + 10) * frame / 10));
    C_TPushResampler resampler;
    const bool sameRate = sound.sampleRate == frame * 100;
    if (!sameRate && !resampler.Init(sound.sampleRate, frame * 100, 1))
        return;
    const int step = sound.sampleRate / 100;
    std::vector<int16_t> mono(static_cast<size_t>(step));
    std::vector<int16_t> converted(static_cast<size_t>(frame) + 64);
    for (long long offset = 0; offset < duration; offset += 10) {
        const long long first = offset / 10 * step;
        // The last block may be short. A sound of 54420 samples at 44100 Hz lasts 1234 ms; its
        // last block starts at 123 * 441 = 54243 and has 177 samples, and the other 264 stay zero.
        const int available = static_cast<int>(std::min<long long>(step, sound.samplesPerChannel - first));
        std::fill(mono.begin(), mono.end(), 0);
        for (int i = 0; i < available; ++i) {
            const int16_t* at = sound.samples + (first + i) * sound.channels;
            // The two channels are added as int, so 30000 and 20000 give 25000 without overflowing
            // 16 bits.
            mono[static_cast<size_t>(i)] =
                sound.channels == 2 ? static_cast<int16_t>((at[0] + at[1]) / 2) : static_cast<int16_t>(at[0]);
        }
        std::fill(converted.begin(), converted.end(), 0);
        if (sameRate)
            std::copy(mono.begin(), mono.end(), converted.begin());
        else
            resampler.Resample(mono.data(), mono.size(), converted.data(), converted.size());
        buffer->write(converted.data(), static_cast<unsigned>(frame), nullptr);
    }
    {
        // The conversion is finished before the lock is taken, so the playout callback, which
        // needs the same mutex, waits no longer than the insertion.
        std::lock_guard<std::mutex> lock(m_soundsMutex);
        m_sounds.push_back(std::move(buffer));
    }
    // The sound is queued before the wake-up, so a playout that was resting finds it when it asks
    // whether it is idle.
    if (I_TAudioDevice* device = m_deviceView.load())
        device->WakePlayout();
}

// Works on a copy in the cache folder, which sox converts to 16-bit samples, and blocks until that
// is done. On failure it returns an empty vector and leaves the output parameters untouched. On
// success the samples are interleaved and end in silence up to a whole number of 10 ms.
std::vector<int16_t> C_TWRTCAudioImpl::GetWaveFileSamples(const QString& path, int* channels, int* sampleRate,
                                                          unsigned* samplesPerChannel)
{
    const QString folder = m_manager != nullptr && m_manager->GetHooks().cachePath
                               ? m_manager->GetHooks().cachePath()
                               : QDir::tempPath() + QLatin1Char('/');
    QDir().mkpath(folder);
    const QString copy = QDir(folder).filePath(QStringLiteral("wave-") + QFileInfo(path).fileName());
    const QString normalised = copy + QStringLiteral(".pcm.wav");
    // QFile::copy refuses to overwrite, so a copy left by an earlier run would make it fail. A
    // leftover converted file could pass for the result of this run.
    QFile::remove(copy);
    QFile::remove(normalised);
    if (!QFile::copy(path, copy)) {
        LOG_ERROR(QStringLiteral("C_TWRTCAudioImpl::GetWaveFileSamples > fail to open ") + path);
        return {};
    }
    // The copy inherits the source's permissions, so one made from a read-only file has to be made
    // writable.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    // sox beside the program first, else on PATH; each path is one argument.
    const QString besideProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/sox");
    QProcess sox;
    sox.start(QFileInfo(besideProgram).isExecutable() ? besideProgram : QStringLiteral("sox"),
              {copy, QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-e"), QStringLiteral("signed-integer"),
               normalised});
    // A sox that is absent, crashes, returns an error or takes over 30 seconds counts as not
    // converted. The plain copy is then opened instead, which still works if the reader accepts
    // its format.
    const bool converted = sox.waitForFinished(30000) && sox.exitStatus() == QProcess::NormalExit && sox.exitCode() == 0
                           && QFileInfo::exists(normalised);
    if (!converted)
        LOG_WARNING(QStringLiteral("C_TWRTCAudioImpl::GetWaveFileSamples > sox did not convert ") + path);

    std::vector<int16_t> samples;
    C_TReadableWavFile wav;
    if (wav.Open(converted ? normalised : copy) != C_TReadableWavFile::e_OpenResult::Ok || wav.Channels() < 1
        || wav.SampleRate() <= 0) {
        LOG_ERROR(QStringLiteral("C_TWRTCAudioImpl::GetWaveFileSamples > invalid wav format ") + path);
    } else {
        const long long duration = static_cast<long long>(wav.SampleCount()) / wav.Channels() * 1000 / wav.SampleRate();
        // Rounds as PlaySoundData does: 1234 ms at 44100 Hz becomes 1240 ms, or 54684 samples per
        // channel. SampleCount covers all channels together, hence its division by the channel
        // count above. The vector starts as zeros, so whatever the file does not fill is silence.
        const auto perChannel =
            static_cast<unsigned>(static_cast<long long>(wav.SampleRate()) * (duration - duration % 10 + 10) / 1000);
        samples.assign(static_cast<size_t>(perChannel) * static_cast<size_t>(wav.Channels()), 0);
        wav.ReadSamples(samples.data(), std::min(samples.size(), wav.SampleCount()));
        if (channels != nullptr)
            *channels = wav.Channels();
        if (sampleRate != nullptr)
            *sampleRate = wav.SampleRate();
        if (samplesPerChannel != nullptr)
            *samplesPerChannel = perChannel;
    }
    wav.Close();
    QFile::remove(copy);
    QFile::remove(normalised);
    return samples;
}

// A sound that has just been read to its end still counts until the next MergePlaySound erases it,
// so PlayoutIsIdle stays false for that one further callback.
int C_TWRTCAudioImpl::PendingSounds()
{
    std::lock_guard<std::mutex> lock(m_soundsMutex);
    return static_cast<int>(m_sounds.size());
}

void C_TWRTCAudioImpl::MergePlaySound(int16_t* out, int samplesPerChannel, int channels)
{
    std::lock_guard<std::mutex> lock(m_soundsMutex);
    for (auto it = m_sounds.begin(); it != m_sounds.end();) {
        // Drained sounds are erased at the start of a later pass, not straight after their last
        // read. The iterator comes from erase because the old one is no longer valid.
        if ((*it)->available() == 0) {
            it = m_sounds.erase(it);
            continue;
        }
        // The scratch is zeroed for each sound, so a read that returns fewer samples than asked
        // adds silence for the rest instead of the previous sound's samples.
        m_scratch.assign(static_cast<size_t>(samplesPerChannel), 0);
        (*it)->read(m_scratch.data(), static_cast<unsigned>(samplesPerChannel));
        for (int j = 0; j < samplesPerChannel; ++j) {
            out[j * channels] = Add16(out[j * channels], m_scratch[static_cast<size_t>(j)]);
            // The sounds are mono, so the sum is made in the left channel and copied over the
            // right one.
            if (channels == 2)
                out[2 * j + 1] = out[2 * j];
        }
        ++it;
    }
}

// --- Capture ------------------------------------------------------------------------

int32_t C_TWRTCAudioImpl::RecordedDataIsAvailable(const void* samples, size_t samplesPerChannel,
                                                  size_t /*bytesPerSample*/, size_t channels, uint32_t sampleRate,
                                                  uint32_t totalDelayMs, int32_t /*clockDrift*/,
                                                  uint32_t currentMicLevel, bool keyPressed, uint32_t& /*newMicLevel*/)
{
    // Refuses input that would not fit in the library's frame, and whatever arrives while there is
    // no audio processing, as after an Init without a device.
    if (samples == nullptr || channels < 1 || channels > 2
        || samplesPerChannel * channels > webrtc::AudioFrame::kMaxDataSizeSamples || !m_processing)
        return 0;
    if (samplesPerChannel != 0 && m_firstFrame) {
        m_firstFrame = false;
        LOG1(QStringLiteral("C_TWRTCAudioImpl::RecordedDataIsAvailable First audio frame : get %1 samples.")
                 .arg(samplesPerChannel));
    }
    // Each callback stands for 10 ms of capture. The delay, microphone level and key state below
    // describe this frame, so they are set before ProcessStream uses them.
    m_captureClockMs += 10;
    m_processing->set_stream_delay_ms(static_cast<int>(totalDelayMs));
    m_processing->gain_control()->set_stream_analog_level(static_cast<int>(currentMicLevel));
    m_processing->set_stream_key_pressed(keyPressed);

    // The exchange takes the request and clears it in one step, so a target set during the update
    // raises the flag again and is applied with the next frame. Changing the encoder here keeps it
    // on the thread that encodes.
    if (m_bitrateChanged.exchange(false) && m_encoder) {
        if (C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance())
            m_encoder->SetPacketLoss(static_cast<int>(bandwidth->GetLossUp(C_TBandwitdthManager::Audio)));
        // The regulation hands its target over every cycle; only a change
        // is worth a line.
        const int applied = m_encoder->SetBitrate(m_targetBitrate.load());
        if (applied != m_opusBitrate)
            LOG1(QStringLiteral("C_TWRTCAudioImpl > Opus bitrate %1 bit/s, was %2").arg(applied).arg(m_opusBitrate));
        m_opusBitrate = applied;
    }

    const auto* input = static_cast<const int16_t*>(samples);
    m_captureFrame->UpdateFrame(0, 0, input, samplesPerChannel, static_cast<int>(sampleRate),
                                webrtc::AudioFrame::kNormalSpeech, webrtc::AudioFrame::kVadUnknown,
                                static_cast<int>(channels));

    const int frame = m_playoutFrameLength.load();
    {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        // The test recording takes the device's input before any processing, while time and room
        // remain. The input's first channel is kept and brought to the playout's rate; each block
        // takes up one playout frame, even if fewer samples were copied into it.
        if (m_recordEndMs > C_TDatetime::currentTimestamp()
            && m_recorded + static_cast<size_t>(frame) < m_record.size()) {
            m_mono.assign(samplesPerChannel, 0);
            for (size_t i = 0; i < samplesPerChannel; ++i)
                m_mono[i] = input[i * channels];
            if (static_cast<int>(sampleRate) == frame * 100) {
                std::copy(m_mono.begin(), m_mono.begin() + std::min<size_t>(m_mono.size(), frame),
                          m_record.begin() + static_cast<long>(m_recorded));
            } else if (m_captureToRecord->Init(static_cast<int>(sampleRate), frame * 100, 1)) {
                m_captureToRecord->Resample(m_mono.data(), m_mono.size(), m_record.data() + m_recorded,
                                            static_cast<size_t>(frame));
            }
            m_recorded += static_cast<size_t>(frame);
        }
    }

    // With every stage off the library would still split and rebuild the
    // bands. A microphone that is off is processed all the same: the echo
    // canceller, the noise suppressor and the gain control follow the room's
    // sound meanwhile, and the first words after it is switched on are
    // cleaned as well as the rest (skipped, the canceller would start again
    // from a far end it no longer matched, and let the echo through).
    if (m_conf.echoCancellation || m_conf.noiseSuppression || m_conf.highPassFilter || m_agcOn.load()) {
        FillDigitalSilence();
        // The difference between the playout's and the capture's sample counts for the same 10 ms:
        // 480 against 441 gives 39. The library reads it when drift compensation is on, so it must
        // be set before ProcessStream.
        m_processing->echo_cancellation()->set_stream_drift_samples(frame - static_cast<int>(samplesPerChannel));
        m_processing->ProcessStream(m_captureFrame.get());
    }

    // The counter is compared before it is incremented: with a period of 10 it runs from 0 to 9
    // and the tenth frame reports. This comes before CanSend, so the level display keeps moving
    // while the microphone is muted.
    if (m_levelCounter++ >= kLevelEveryFrames - 1) {
        m_levelCounter = 0;
        ReportLevel(m_captureFrame->data_, m_captureFrame->samples_per_channel_);
    }
    if (!CanSend())
        return 0;

    // The network's format: 48 kHz, one channel.
    const size_t count = m_captureFrame->samples_per_channel_;
    const size_t frameChannels = m_captureFrame->num_channels_;
    m_mono.assign(count, 0);
    for (size_t i = 0; i < count; ++i)
        m_mono[i] = m_captureFrame->data_[i * frameChannels];
    // Starting from zeros means that a short frame, or a resampler that cannot be set up, yields
    // silence and not samples of the previous frame.
    m_frame48k.assign(kAudioFrameSamples, 0);
    if (m_captureFrame->sample_rate_hz_ == kAudioRate)
        std::copy(m_mono.begin(), m_mono.begin() + std::min<size_t>(count, kAudioFrameSamples), m_frame48k.begin());
    else if (m_captureTo48k->Init(m_captureFrame->sample_rate_hz_, kAudioRate, 1))
        m_captureTo48k->Resample(m_mono.data(), m_mono.size(), m_frame48k.data(), m_frame48k.size());
    // Advances for each frame that reaches this point, including silence that is later held back,
    // so a pause in speech shows as a jump in the timestamps of the packets sent.
    m_rtpTimestamp += kAudioFrameSamples;
    SendCaptured(m_frame48k.data());
    return 0;
}

void C_TWRTCAudioImpl::FillDigitalSilence()
{
    // Exact zeros (a virtual source, a padded file, a device that gates its
    // silence) leave the noise suppressor with a noise floor of nothing, and
    // it then damps the words after them by 15 to 20 dB, for seconds. No
    // microphone is that quiet: a floor of one step, 90 dB down, keeps the
    // suppressor's estimate where a real one would put it.
    int16_t* samples = m_captureFrame->data_;
    const size_t count = m_captureFrame->samples_per_channel_ * m_captureFrame->num_channels_;
    // One sample other than zero is enough to leave the frame as it is.
    if (!m_conf.noiseSuppression || std::any_of(samples, samples + count, [](int16_t s) { return s != 0; }))
        return;
    for (size_t i = 0; i < count; ++i) {
        // A linear congruential step, of which the two highest bits are used because they are the
        // most random. Their values 0, 1, 2 and 3 map to -1, 0, 1 and -1, so the noise stays
        // within one step of zero.
        m_floorNoise = m_floorNoise * 1664525u + 1013904223u;
        samples[i] = static_cast<int16_t>(static_cast<int>(m_floorNoise >> 30) % 3 - 1);
    }
}

void C_TWRTCAudioImpl::ReportLevel(const int16_t* samples, size_t count)
{
    if (count == 0)
        return;
    const auto [low, high] = std::minmax_element(samples, samples + count);
    // The level follows the logarithm of the distance between the lowest and highest sample. Equal
    // samples give 0, a span of 6553 gives 30, and the full 16-bit span gives 104, so the value
    // can pass 100. Adding 1.0 keeps the logarithm defined for a span of 0.
    const int level = static_cast<int>(100.0 * std::log10((static_cast<double>(*high) - *low) / 6553.0 + 1.0));
    if (I_TCore* core = I_TCore::getInstance())
        core->CoreCallToGUI(kLevelMessage, level, QString());
}

bool C_TWRTCAudioImpl::CanSend() const
{
    if (m_microMuted.load() || !m_microAllowed.load())
        return false;
    I_TServersManager* servers = I_TServersManager::getInstance();
    I_TSequencerClient* audio = servers != nullptr ? servers->GetSequencerClient(SERVER_AUDIO) : nullptr;
    if (audio == nullptr)
        return false;
    // A cut or reconnecting link would only lose the packets.
    const I_TNetwork::eStatus status = audio->GetLinkStatus();
    // The connected users include this one, so a count of 1 means nobody would hear the packet.
    return status != I_TNetwork::eDisconnected && status != I_TNetwork::eReconnecting
           && servers->GetConnectedUsers() > 1;
}

// Takes one 10 ms frame at a time and acts on every second one. Silent packets go into a small
// ring; when speech returns, the held ones are sent first, so the onset that the detector noticed
// late is not cut off. After speech, m_hangover keeps packets flowing for a while.
void C_TWRTCAudioImpl::SendCaptured(const int16_t* frame48k)
{
    bool speech = true;
    if (m_vadEnabled.load()) {
        C_TVoiceDetector* detector = m_detectors[static_cast<size_t>(m_vadLevel.load())].get();
        const int result = detector != nullptr ? detector->Process(kAudioRate, frame48k, kAudioFrameSamples) : -1;
        // A missing detector or a failed one gives -1, which counts as speech, so a fault does not
        // silence the user. The frame right after detected speech counts as well: results 1, 0, 0
        // are taken as speech, speech, silence.
        speech = result != 0 || m_previousVad == 1;
        m_previousVad = result;
    } else {
        // Leaves the state as after speech, so the first frame after detection is switched on
        // again is still sent.
        m_previousVad = 1;
    }
    if (speech) {
        if (m_manager != nullptr)
            m_manager->SpeakingNow();
        // Counted in packets, beginning with the one that contains this frame: with a value of 5,
        // that packet and the next four are sent even if no more speech follows.
        m_hangover = kHangoverPackets;
    }

    // Two 10 ms frames make a packet; the decision waits for the second.
    std::copy_n(frame48k, kAudioFrameSamples, m_packet.samples.begin() + (m_packetHalfFull ? kAudioFrameSamples : 0));
    m_packetHalfFull = !m_packetHalfFull;
    if (m_packetHalfFull || !m_encoder)
        return;
    // The clock has already moved past both frames, so the stamp marks the packet's end, and
    // successive packets lie two frames apart.
    m_packet.timestamp = m_rtpTimestamp;

    // Here speech describes the second frame alone. Speech in the first one has just refilled
    // m_hangover, which keeps this packet from being held back.
    if (!speech && m_hangover <= 0) {
        S_TPendingPacket& slot = m_ring[static_cast<size_t>(m_ringNext)];
        slot.samples = m_packet.samples;
        slot.timestamp = m_packet.timestamp;
        slot.held = true;
        // The index ends up on the oldest slot, so a long silence keeps overwriting the oldest
        // packet and the ring holds the most recent ones.
        m_ringNext = (m_ringNext + 1) % kRingSize;
        return;
    }
    if (!m_sending.load())
        return;
    // The encoder last saw the last packet sent, as the listeners' decoder
    // did: the sequence runs on across the pause, and the frames of the pause
    // were never encoded, so the first packet kept is coded against the
    // history it is decoded against, and its redundancy is a copy of the
    // packet sent before it. (Reset here, against a decoder that is not, the
    // encoder left an onset 2.6 dB over its coding error instead of 9.6.)
    for (int i = 0; i < kRingSize; ++i) {
        // Starting at m_ringNext sends the held packets oldest first: with three slots and an
        // index of 1 the order is 1, 2, 0. Each slot is released before sending, so its packet
        // goes out once.
        S_TPendingPacket& slot = m_ring[static_cast<size_t>((m_ringNext + i) % kRingSize)];
        if (!slot.held)
            continue;
        slot.held = false;
        EncodeAndSend(slot.samples.data(), slot.timestamp);
    }
    EncodeAndSend(m_packet.samples.data(), m_packet.timestamp);
    // The packets released from the ring do not count against the hangover; the current one does.
    --m_hangover;
}

// When encoding fails or yields nothing, SendPacket is not reached and no sequence number is used,
// so listeners see no gap in the numbering.
void C_TWRTCAudioImpl::EncodeAndSend(const int16_t* samples, uint32_t timestamp)
{
    if (m_encoder->EncodePacket(samples, m_encoded) && !m_encoded.empty())
        SendPacket(m_encoded, timestamp);
}

void C_TWRTCAudioImpl::SendPacket(const std::vector<uint8_t>& bytes, uint32_t timestamp)
{
    I_TServersManager* servers = I_TServersManager::getInstance();
    // The size is passed on as an unsigned short, so a longer packet would be truncated and is
    // refused instead.
    if (servers == nullptr || bytes.size() > 0xFFFF)
        return;
    S_TRtpHeader header;
    header.marker = false;
    header.payloadType = S_TRtpHeader::kPayloadOpus;
    header.comfortNoise = false;
    header.channels = 1;
    header.frameType = S_TRtpHeader::kAudioFrameSpeech;
    // The number counts packets sent, not time, and wraps from 65535 to 0. Across a pause it runs
    // on while the timestamp jumps, which lets a receiver tell silence from loss.
    header.sequence = static_cast<uint16_t>(m_sequence++);
    // The slot number identifies the sender: the mixer at the other end finds the participant's
    // jitter buffer by it.
    header.ssrc = static_cast<uint32_t>(static_cast<int32_t>(servers->GetSlotID()));
    header.timestamp = timestamp;

    S_TSoundBuffer record;
    std::vector<uint8_t> copy = bytes;
    record.SetSamples(copy.data(), static_cast<unsigned short>(copy.size()));
    record.m_sessionId = servers->GetSessionIDValue();
    record.m_deliveryFilter = S_TMessage::DeliverAllButSender;
    record.m_counter = timestamp;
    CreateAudioRTPHeaderBuff(header, record.m_rtpHeader);
    servers->SendThroughSequencer(SERVER_AUDIO, &record);
}

// --- Playout --------------------------------------------------------------------------

bool C_TWRTCAudioImpl::RoomRoadOpen() const
{
    // Callers use m_manager without a test of their own once this returns true, so its null check
    // belongs to the condition.
    const I_TCore* core = I_TCore::getInstance();
    I_TServersManager* servers = I_TServersManager::getInstance();
    return core != nullptr && core->IsTableStarted() && servers != nullptr
           && servers->GetSequencerClient(SERVER_AUDIO) != nullptr && servers->GetConnectedUsers() > 1
           && m_manager != nullptr;
}

// Tells whether the playout may rest. PlaySoundData and the packet listener set in StartAudio wake
// it again when there is something to play. The order of the last test matters, since m_manager
// may be null while the road is closed.
bool C_TWRTCAudioImpl::PlayoutIsIdle()
{
    if (PendingSounds() > 0)
        return false;
    // Packets that the closed road does not mix wait for the table, not for the playout.
    return !RoomRoadOpen() || !m_manager->GetAudioAdd()->HasAudio();
}

int32_t C_TWRTCAudioImpl::NeedMorePlayData(size_t samplesPerChannel, size_t bytesPerSample, size_t channels,
                                           uint32_t sampleRate, void* audioSamples, size_t& samplesOut,
                                           int64_t* elapsedTimeMs, int64_t* ntpTimeMs)
{
    // Set before the checks, so a refused request reports that no samples were delivered.
    samplesOut = 0;
    if (audioSamples == nullptr || channels < 1 || channels > 2 || samplesPerChannel == 0
        || samplesPerChannel * channels > webrtc::AudioFrame::kMaxDataSizeSamples)
        return 0;
    // Published for the other paths: the test recording, PlaySoundData and the drift calculation
    // take their 10 ms length from it.
    m_playoutFrameLength = static_cast<int>(samplesPerChannel);
    auto* out = static_cast<int16_t*>(audioSamples);
    const int perChannel = static_cast<int>(samplesPerChannel);
    const int outChannels = static_cast<int>(channels);

    bool roomRoad = false;
    if (RoomRoadOpen()) {
        // The mix is taken even when it is not heard: the jitter buffers keep draining.
        roomRoad = m_manager->GetAudioAdd()->GetAudio(m_mixFrame.get()) != -1 && !m_speakerMuted.load()
                   && m_speakerAllowed.load();
    }
    // A muted speaker, a closed road or a failed mix silences the room but not the local sounds,
    // which are added to the zeros. The full count is still reported, so the device has a complete
    // frame to play.
    if (!roomRoad) {
        std::memset(out, 0, samplesPerChannel * bytesPerSample);
        MergePlaySound(out, perChannel, outChannels);
        samplesOut = samplesPerChannel;
        if (elapsedTimeMs != nullptr)
            *elapsedTimeMs = 10;
        return 0;
    }

    // The room's mix at the device's rate, one channel first.
    std::vector<int16_t>& mono = m_playMono;
    // Filled with zeros first, so if the resampler cannot be set up the room is silent for this
    // frame and the local sounds still play.
    mono.assign(samplesPerChannel, 0);
    if (static_cast<int>(sampleRate) == kAudioRate)
        std::copy(m_mixFrame->data_, m_mixFrame->data_ + std::min<size_t>(samplesPerChannel, kAudioFrameSamples),
                  mono.begin());
    else if (m_mixToDevice && m_mixToDevice->Init(kAudioRate, static_cast<int>(sampleRate), 1))
        m_mixToDevice->Resample(m_mixFrame->data_, kAudioFrameSamples, mono.data(), mono.size());
    for (int i = 0; i < perChannel; ++i)
        for (int c = 0; c < outChannels; ++c)
            out[i * outChannels + c] = mono[static_cast<size_t>(i)];
    MergePlaySound(out, perChannel, outChannels);

    // What the speakers play is the echo the canceller removes from the microphone.
    if (m_processing && m_conf.echoCancellation) {
        // The reference is built from the 48 kHz mix and not from the device's buffer, so its
        // format matches the one set up in Init whatever rate and channel count the device uses.
        m_renderFrame->UpdateFrame(0, 0, m_mixFrame->data_, kAudioFrameSamples, kAudioRate,
                                   webrtc::AudioFrame::kNormalSpeech, webrtc::AudioFrame::kVadUnknown, 1);
        m_processing->ProcessReverseStream(m_renderFrame.get());
    }
    samplesOut = samplesPerChannel;
    if (elapsedTimeMs != nullptr)
        *elapsedTimeMs = m_mixFrame->elapsed_time_ms_;
    if (ntpTimeMs != nullptr)
        *ntpTimeMs = m_mixFrame->ntp_time_ms_;
    return 0;
}
