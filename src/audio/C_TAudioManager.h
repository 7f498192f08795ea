#pragma once

#include "audio/C_TSequencerAudioAdd.h"
#include "audio/S_TSound.h"
#include "audio/S_TWebRtcConf.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class C_TWRTCAudioImpl;
class I_TAudioDevice;
class QProcess;

// The audio facade of the client: it owns the audio engine, which lives in a
// thread of its own and is driven only by the queued signals below, and the
// room's mixer. It keeps the local participant's speaking time and plays
// the short sounds of the user interface.
//
// Threads: every operation runs on the GUI thread except SpeakingNow (the
// engine's capture thread: it writes one atomic and marks the participant
// through the room's locked call) and PostScriptEvent (the engine's thread).
class C_TAudioManager : public QObject
{
    Q_OBJECT

public:
    using WebRtcConf = S_TWebRtcConf;
    using s_TSound = S_TSound;

    // A participant speaks for this long after the last voice frame.
    static constexpr unsigned long long kSpeakingMs = 1000;

    struct S_THooks
    {
        // Marks the local participant speaking (the room's
        // MarkLocalSpeaking); called on the capture thread.
        std::function<void()> markLocalSpeaking;
        // The device module to play and record with (the start-up unit's
        // choice: the machine's sound or the fake one); null for none.
        std::function<std::unique_ptr<I_TAudioDevice>()> createDevice;
        // Integer setting 36 (automatic gain control) at Init.
        std::function<bool()> agcEnabled;
        // The folder where resource sounds are copied to be played.
        std::function<QString()> cachePath;
        // Posts a script event of this type to the table.
        std::function<void(int type)> postScriptEvent;
    };
    // Installed at start-up, before Init.
    void SetHooks(const S_THooks& hooks) { m_hooks = hooks; }
    const S_THooks& GetHooks() const { return m_hooks; }

    C_TAudioManager();
    ~C_TAudioManager() override;

    // Makes the engine and starts its thread; false when already done or
    // when a signal could not be connected (the engine runs anyway).
    bool Init();
    // Stops the engine's thread and deletes the engine; true, also when
    // there is none.
    bool Shut();

    virtual void Start();
    virtual void Stop();
    void StartForAudioTest();
    virtual void StopAudioTest();
    bool IsStarted() const { return m_started.load(); }

    virtual void CreateRoomAdditioner(int participants);
    C_TSequencerAudioAdd* GetAudioAdd() { return &m_mixer; }
    C_TWRTCAudioImpl* GetAudioImpl() { return m_engine.get(); }
    void ChangeConf(const WebRtcConf& conf);
    const WebRtcConf& Conf() const { return m_conf; }

    // The device names in the system's order; empty without an engine.
    // Waits at most that long for the engine's thread to open its devices,
    // so that the device lists answer; nothing without an engine.
    void WaitForDevices(int timeoutMs);
    virtual QStringList GetRecordDevices();
    virtual QStringList GetPlayDevices();
    virtual void StartPauseRecorder(bool run);
    virtual void StartPausePlayer(bool run);
    bool IsRecording() const;
    bool IsPlaying() const;
    void SetAllowMic(bool allow);
    void SetAllowSpeaker(bool allow);
    virtual void EnableAGC(bool on);
    virtual void EnableVAD(bool on);
    virtual void SetRecorderVolume(unsigned percent);
    virtual void SetPlayerVolume(unsigned percent);
    virtual void SetRecorderDevice(int index);
    virtual void SetPlayDevice(int index);
    void SetVADLevel(int level);
    virtual void StartRecordTest(int ms);
    virtual void PlayRecordTest();
    // Bytes per second: the encoder takes bits.
    virtual void SetTargetBitrate(int bytesPerSecond);

    // The id of a sound to play later; a resource path (":/…") is copied
    // into the cache folder first, since the player reads files.
    virtual int RegisterASound(const QString& path);
    // Plays the sound unless another one is playing; unknown ids do nothing.
    virtual void PlayASound(int id);
    bool IsSoundPlaying() const { return m_soundPlaying.load(); }
    QString SoundPath(int id) const { return m_sounds.value(id); }

    // A captured frame counted as voice: the local participant speaks.
    void SpeakingNow();
    // A voice frame came at most kSpeakingMs ago.
    bool IsSpeaking() const;
    // Milliseconds since the epoch of the last voice frame; 0 for none.
    unsigned long long LastSpeechMs() const { return m_lastSpeechMs.load(); }
    void Update() {}
    // Sends the device choices again; startOnly: starts the engine when it
    // is stopped, else restarts it when it runs.
    virtual void ReInitConf(bool startOnly);
    virtual void Reset() { m_lastSpeechMs = 0; }

    // Called by the engine (any thread).
    void PostScriptEvent(int type);

signals:
    void S_ShutDown();
    void S_StartAudio();
    void S_StopAudio();
    void S_MuteSpeaker(bool mute);
    void S_MuteMicro(bool mute);
    void S_SetAGC(bool on);
    void S_SetVAD(bool on);
    void S_SetSpeakerVolume(quint32 percent);
    void S_SetMicroVolume(quint32 percent);
    void S_SetRecordingDevice(int index);
    void S_SetPlayingDevice(int index);
    void S_StartLocalRawRecord(int ms);
    void S_SetTargetBitrate(int bitsPerSecond);
    void S_SetAllowMic(bool allow);
    void S_SetAllowSpeaker(bool allow);
    void S_SetVADLevel(int level);

private:
    S_THooks m_hooks;
    C_TSequencerAudioAdd m_mixer;
    std::unique_ptr<C_TWRTCAudioImpl> m_engine;
    WebRtcConf m_conf;
    bool m_initialised = false;
    // Read by the media log from a device thread.
    std::atomic<bool> m_started{false};
    int m_recordingIndex = 0;
    int m_playingIndex = 0;
    std::atomic<unsigned long long> m_lastSpeechMs{0};
    QMap<int, QString> m_sounds;
    int m_soundCounter = 0;
    std::atomic<bool> m_soundPlaying{false};
    QProcess* m_player = nullptr;
};
