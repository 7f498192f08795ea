#include "audio/C_TAudioManager.h"

#include "audio/C_TWRTCAudioImpl.h"
#include "media/I_TAudioDevice.h"
#include "utils/C_TDatetime.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// The player of the user interface's sounds, found on PATH.
const char* const kSoundPlayer = "paplay";

} // namespace

C_TAudioManager::C_TAudioManager()
{
    // Nothing can join the mix before the first room sizes it.
    m_mixer.Create(0);
}

C_TAudioManager::~C_TAudioManager()
{
    Shut();
    if (m_player != nullptr) {
        m_player->disconnect(this);
        m_player->kill();
        m_player->waitForFinished(1000);
    }
}

bool C_TAudioManager::Init()
{
    if (m_initialised)
        return false;
    m_conf = WebRtcConf();
    m_conf.agc = m_hooks.agcEnabled ? m_hooks.agcEnabled() : false;
    m_mixer.Reset(0);
    m_engine = std::make_unique<C_TWRTCAudioImpl>(m_conf, this, m_hooks.createDevice);
    LOG2(QStringLiteral("C_TAudioManager::Init() New C_TWRTCAudioImpl() OK"));
    C_TWRTCAudioImpl* engine = m_engine.get();
    engine->moveToThread(engine);
    const auto queued = Qt::QueuedConnection;
    bool connected = true;
    connected &= bool(connect(this, &C_TAudioManager::S_ShutDown, engine, &C_TWRTCAudioImpl::Shut, queued));
    connected &= bool(connect(this, &C_TAudioManager::S_StartAudio, engine, &C_TWRTCAudioImpl::StartAudio, queued));
    connected &= bool(connect(this, &C_TAudioManager::S_StopAudio, engine, &C_TWRTCAudioImpl::StopAudio, queued));
    connected &= bool(connect(this, &C_TAudioManager::S_MuteSpeaker, engine, &C_TWRTCAudioImpl::MuteSpeaker, queued));
    connected &= bool(connect(this, &C_TAudioManager::S_MuteMicro, engine, &C_TWRTCAudioImpl::MuteMicro, queued));
    connected &= bool(connect(this, &C_TAudioManager::S_SetAGC, engine, &C_TWRTCAudioImpl::SetAGC, queued));
    connected &= bool(connect(this, &C_TAudioManager::S_SetVAD, engine, &C_TWRTCAudioImpl::SetVAD, queued));
    connected &=
        bool(connect(this, &C_TAudioManager::S_SetSpeakerVolume, engine, &C_TWRTCAudioImpl::SetSpeakerVolume, queued));
    connected &=
        bool(connect(this, &C_TAudioManager::S_SetMicroVolume, engine, &C_TWRTCAudioImpl::SetMicroVolume, queued));
    connected &= bool(
        connect(this, &C_TAudioManager::S_SetRecordingDevice, engine, &C_TWRTCAudioImpl::SetRecordingDevice, queued));
    connected &=
        bool(connect(this, &C_TAudioManager::S_SetPlayingDevice, engine, &C_TWRTCAudioImpl::SetPlayingDevice, queued));
    connected &= bool(
        connect(this, &C_TAudioManager::S_StartLocalRawRecord, engine, &C_TWRTCAudioImpl::StartLocalRawRecord, queued));
    connected &=
        bool(connect(this, &C_TAudioManager::S_SetTargetBitrate, engine, &C_TWRTCAudioImpl::SetTargetBitrate, queued));
    connected &= bool(connect(this, &C_TAudioManager::S_SetAllowMic, engine, &C_TWRTCAudioImpl::SetAllowMic, queued));
    connected &=
        bool(connect(this, &C_TAudioManager::S_SetAllowSpeaker, engine, &C_TWRTCAudioImpl::SetAllowSpeaker, queued));
    // Nothing else sets the detector's level, but a caller that does expects it to reach the engine.
    connected &= bool(connect(this, &C_TAudioManager::S_SetVADLevel, engine, &C_TWRTCAudioImpl::SetVADLevel, queued));
    engine->start(QThread::InheritPriority);
    m_initialised = true;
    m_soundCounter = 0;
    return connected;
}

bool C_TAudioManager::Shut()
{
    if (!m_engine)
        return true;
    emit S_ShutDown();
    while (m_engine->isRunning())
        m_engine->wait(15);
    m_engine.reset();
    return true;
}

void C_TAudioManager::Start()
{
    if (!m_engine)
        return;
    emit S_StartAudio();
    m_started = true;
}

void C_TAudioManager::Stop()
{
    emit S_StopAudio();
    m_started = false;
}

void C_TAudioManager::StartForAudioTest()
{
    if (m_engine && !m_started)
        emit S_StartAudio();
}

void C_TAudioManager::StopAudioTest()
{
    if (m_started)
        return;
    emit S_StopAudio();
    m_started = false;
}

void C_TAudioManager::CreateRoomAdditioner(int participants)
{
    m_mixer.Reset(participants);
}

void C_TAudioManager::ChangeConf(const WebRtcConf& conf)
{
    if (m_engine)
        m_conf = conf;
}

void C_TAudioManager::WaitForDevices(int timeoutMs)
{
    if (m_engine && m_engine->isRunning())
        m_engine->WaitUntilInitialised(timeoutMs);
}

QStringList C_TAudioManager::GetRecordDevices()
{
    return m_engine ? m_engine->GetRecordDevices() : QStringList();
}

QStringList C_TAudioManager::GetPlayDevices()
{
    return m_engine ? m_engine->GetPlayDevices() : QStringList();
}

void C_TAudioManager::StartPauseRecorder(bool run)
{
    if (m_engine)
        emit S_MuteMicro(!run);
}

void C_TAudioManager::StartPausePlayer(bool run)
{
    if (m_engine)
        emit S_MuteSpeaker(!run);
}

bool C_TAudioManager::IsRecording() const
{
    return m_engine && !m_engine->IsMicroMuted();
}

bool C_TAudioManager::IsPlaying() const
{
    return m_engine && !m_engine->IsSpeakerMuted();
}

void C_TAudioManager::SetAllowMic(bool allow)
{
    if (m_engine)
        emit S_SetAllowMic(allow);
}

void C_TAudioManager::SetAllowSpeaker(bool allow)
{
    if (m_engine)
        emit S_SetAllowSpeaker(allow);
}

void C_TAudioManager::EnableAGC(bool on)
{
    if (m_engine)
        emit S_SetAGC(on);
}

void C_TAudioManager::EnableVAD(bool on)
{
    if (m_engine)
        emit S_SetVAD(on);
}

void C_TAudioManager::SetRecorderVolume(unsigned percent)
{
    if (m_engine)
        emit S_SetMicroVolume(percent);
}

void C_TAudioManager::SetPlayerVolume(unsigned percent)
{
    if (m_engine)
        emit S_SetSpeakerVolume(percent);
}

void C_TAudioManager::SetRecorderDevice(int index)
{
    m_recordingIndex = index;
    if (m_engine)
        emit S_SetRecordingDevice(index);
}

void C_TAudioManager::SetPlayDevice(int index)
{
    m_playingIndex = index;
    if (m_engine)
        emit S_SetPlayingDevice(index);
}

void C_TAudioManager::SetVADLevel(int level)
{
    if (m_engine)
        emit S_SetVADLevel(level);
}

void C_TAudioManager::StartRecordTest(int ms)
{
    if (m_engine)
        emit S_StartLocalRawRecord(ms);
}

void C_TAudioManager::PlayRecordTest()
{
    if (!m_engine)
        return;
    S_TSound sound;
    m_engine->GetRecordedData(sound);
    m_engine->PlaySoundData(sound);
}

void C_TAudioManager::SetTargetBitrate(int bytesPerSecond)
{
    if (m_engine)
        emit S_SetTargetBitrate(bytesPerSecond * 8);
}

void C_TAudioManager::ReInitConf(bool startOnly)
{
    emit S_SetRecordingDevice(m_recordingIndex);
    emit S_SetPlayingDevice(m_playingIndex);
    if (startOnly) {
        if (m_engine && !m_started)
            emit S_StartAudio();
        return;
    }
    if (m_started) {
        emit S_StopAudio();
        m_started = false;
        if (m_engine) {
            emit S_StartAudio();
            m_started = true;
        }
    }
}

// --- Sounds of the user interface --------------------------------------------------

int C_TAudioManager::RegisterASound(const QString& path)
{
    const int id = ++m_soundCounter;
    if (!path.startsWith(QStringLiteral(":/"))) {
        m_sounds.insert(id, path);
        return id;
    }
    const QString folder = m_hooks.cachePath ? m_hooks.cachePath() : QString();
    const QString target = QDir(folder).filePath(QFileInfo(path).fileName());
    QDir().mkpath(folder);
    // An older copy may be read-only, as resources are: it is replaced.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(target);
    if (!QFile::copy(path, target))
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > cannot copy ") + path + QStringLiteral(" to ") + target);
    // The copy is the user's alone.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    m_sounds.insert(id, target);
    return id;
}

void C_TAudioManager::PlayASound(int id)
{
    if (m_soundPlaying.load() || !m_sounds.contains(id))
        return;
    if (m_player == nullptr) {
        m_player = new QProcess(this);
        connect(m_player, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this, [this] {
            m_soundPlaying = false;
            LOG1(QStringLiteral("C_TSoundThread run() ended"));
        });
        connect(m_player, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                m_soundPlaying = false;
        });
    }
    m_soundPlaying = true;
    // The path is one argument: no shell sees it.
    m_player->start(QString::fromLatin1(kSoundPlayer), {m_sounds.value(id)});
    LOG1(QStringLiteral("C_TSoundThread start"));
}

// --- Speaking ------------------------------------------------------------------------

void C_TAudioManager::SpeakingNow()
{
    m_lastSpeechMs = C_TDatetime::currentTimestamp();
    if (m_hooks.markLocalSpeaking)
        m_hooks.markLocalSpeaking();
}

bool C_TAudioManager::IsSpeaking() const
{
    const unsigned long long last = m_lastSpeechMs.load();
    return last != 0 && C_TDatetime::currentTimestamp() - last <= kSpeakingMs;
}

void C_TAudioManager::PostScriptEvent(int type)
{
    if (m_hooks.postScriptEvent)
        m_hooks.postScriptEvent(type);
}
