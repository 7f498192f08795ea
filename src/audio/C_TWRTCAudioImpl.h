#pragma once

#include "audio/S_TSound.h"
#include "audio/S_TWebRtcConf.h"
#include "media/AudioFormat.h"
#include "media/I_TAudioTransport.h"

#include <QString>
#include <QStringList>
#include <QThread>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

class C_TAudioManager;
class C_TOpusEncoder;
class C_TPushResampler;
class C_TSoundBuffer;
class C_TVoiceDetector;
class I_TAudioDevice;
namespace webrtc {
class AudioFrame;
class AudioProcessing;
} // namespace webrtc

// The one object that talks to the machine's sound: the device module, the
// echo canceller, noise suppressor and gain control of the media library,
// the voice detectors, the Opus encoder and the resamplers. The capture
// callback sends the microphone to the room's audio server; the playout
// callback plays the room's mix and the local sounds.
//
// Threads: the slots run on the engine's own thread (the manager moves the
// engine into itself and emits queued signals); the two transport callbacks
// run on the device module's threads; GetRecordDevices, GetPlayDevices,
// GetRecordedData and PlaySoundData may be called from any thread. Flags and
// volumes read by the callbacks are atomics. m_recordMutex guards the test
// recording, m_soundsMutex the local sound list. The encoder, the ring, the
// packet being captured, the RTP counters and the previous detector result
// belong to the capture callback, and to StopAudio once recording has
// stopped.
class C_TWRTCAudioImpl : public QThread, public I_TAudioTransport
{
    Q_OBJECT

public:
    // A recording is at most this long.
    static constexpr int kMaxRecordMs = 10000;
    // Packets of the silence before speech kept to be sent ahead of it.
    // They are kept as samples and encoded only once speech starts: the
    // encoder runs for the packets sent, never for silence thrown away.
    static constexpr int kRingSize = 5;
    // Packets sent after the last speech frame.
    static constexpr int kHangoverPackets = 50;
    // Frames (10 ms each) between two microphone levels.
    static constexpr int kLevelEveryFrames = 6;
    // The core message carrying the microphone level to the main window.
    static constexpr int kLevelMessage = 52;
    // The script event telling the table that the microphone is not recording.
    static constexpr int kNotRecordingEvent = 59;

    // createDevice: the device module to use, null when the machine has none.
    C_TWRTCAudioImpl(const S_TWebRtcConf& conf, C_TAudioManager* manager,
                     std::function<std::unique_ptr<I_TAudioDevice>()> createDevice);
    ~C_TWRTCAudioImpl() override;

    // --- Any thread ------------------------------------------------------
    QStringList GetRecordDevices();
    QStringList GetPlayDevices();
    // The device's own volumes (0..maximum); 0 without a device module.
    unsigned GetSpeakerVolume() const;
    unsigned GetMicroVolume() const;
    // The test recording; the samples stay the engine's until the next recording.
    void GetRecordedData(S_TSound& sound);
    // Queues a sound for the playout, converted to its rate, one channel.
    void PlaySoundData(const S_TSound& sound);
    // The samples of a WAV file (a resource path too), made 16-bit PCM by
    // sox on a copy in the cache folder: the file itself is only read. The
    // count is rounded up to whole 10 ms; empty, with a log line, when the
    // file cannot be read as a WAV.
    std::vector<int16_t> GetWaveFileSamples(const QString& path, int* channels, int* sampleRate,
                                            unsigned* samplesPerChannel);

    bool HasDevice() const { return m_deviceView.load() != nullptr; }
    bool IsMicroMuted() const { return m_microMuted.load(); }
    bool IsSpeakerMuted() const { return m_speakerMuted.load(); }
    bool IsSending() const { return m_sending.load(); }
    int VADLevel() const { return m_vadLevel.load(); }
    bool IsVADEnabled() const { return m_vadEnabled.load(); }
    int TargetBitrate() const { return m_targetBitrate.load(); }
    unsigned SpeakerVolumePercent() const { return m_speakerVolume.load(); }
    unsigned MicroVolumePercent() const { return m_microVolume.load(); }
    int PlayoutFrameLength() const { return m_playoutFrameLength.load(); }
    // Local sounds waiting for or being played.
    int PendingSounds();
    // Times StartAudio actually started the devices.
    int AudioStarts() const { return m_audioStarts.load(); }
    QString RecordingDeviceName() const;
    QString PlayingDeviceName() const;

    // --- Device module callbacks -----------------------------------------
    int32_t RecordedDataIsAvailable(const void* samples, size_t samplesPerChannel, size_t bytesPerSample,
                                    size_t channels, uint32_t sampleRate, uint32_t totalDelayMs, int32_t clockDrift,
                                    uint32_t currentMicLevel, bool keyPressed, uint32_t& newMicLevel) override;
    int32_t NeedMorePlayData(size_t samplesPerChannel, size_t bytesPerSample, size_t channels, uint32_t sampleRate,
                             void* audioSamples, size_t& samplesOut, int64_t* elapsedTimeMs,
                             int64_t* ntpTimeMs) override;
    // No local sound waits and the room road has nothing to play.
    bool PlayoutIsIdle() override;

    // Waits at most that long until run has built the chain and opened the
    // devices; whether it has. Any thread but the engine's.
    bool WaitUntilInitialised(int timeoutMs);

public slots:
    // Builds the processing chain and opens the devices (run calls it on
    // the engine's thread). Without a device module the rest stays silent.
    void Init();
    void Shut();
    void StartAudio();
    void StopAudio();
    void MuteSpeaker(bool mute);
    void MuteMicro(bool mute);
    void SetAGC(bool on);
    void SetVAD(bool on);
    // 0..3; other values are ignored.
    void SetVADLevel(int level);
    // Percent of the device's maximum.
    void SetSpeakerVolume(quint32 percent);
    void SetMicroVolume(quint32 percent);
    void SetRecordingDevice(int index);
    void SetPlayingDevice(int index);
    void StartLocalRawRecord(int ms);
    void SetTargetBitrate(int bitsPerSecond);
    void SetAllowMic(bool allow);
    void SetAllowSpeaker(bool allow);

protected:
    void run() override;

private:
    // 20 ms of samples and the RTP timestamp the packet made of them carries.
    struct S_TPendingPacket
    {
        std::array<int16_t, 2 * kAudioFrameSamples> samples{};
        uint32_t timestamp = 0;
        // A ring slot that holds a packet not sent yet.
        bool held = false;
    };
    enum class e_DeviceKind
    {
        Recording,
        Playing,
    };

    void SelectDevice(e_DeviceKind kind, int index);
    void ApplySpeakerVolume();
    void ApplyMicroVolume();
    void PostNotRecording();
    void ReportLevel(const int16_t* samples, size_t count);
    // A captured frame of exact zeros becomes a floor of one step.
    void FillDigitalSilence();
    bool CanSend() const;
    void SendCaptured(const int16_t* frame48k);
    // Encodes 20 ms of samples and sends the packet; nothing when the encoder fails.
    void EncodeAndSend(const int16_t* samples, uint32_t timestamp);
    void SendPacket(const std::vector<uint8_t>& bytes, uint32_t timestamp);
    void MergePlaySound(int16_t* out, int samplesPerChannel, int channels);
    void ClearRing();
    // Whether the playout mixes the room (the table runs with others, the link is up).
    bool RoomRoadOpen() const;
    // A microphone that is off only feeds the level: it is read in blocks.
    void UpdateCapturePace();
    bool MicrophoneOn() const { return !m_microMuted.load() && m_microAllowed.load(); }

    const S_TWebRtcConf m_conf;
    C_TAudioManager* const m_manager;
    const std::function<std::unique_ptr<I_TAudioDevice>()> m_createDevice;

    // Set once run's Init has returned, under its mutex.
    std::mutex m_initialisedMutex;
    std::condition_variable m_initialisedChanged;
    bool m_initialised = false;

    std::unique_ptr<I_TAudioDevice> m_device;
    // The device for the callers of other threads.
    std::atomic<I_TAudioDevice*> m_deviceView{nullptr};
    std::unique_ptr<webrtc::AudioProcessing> m_processing;
    std::unique_ptr<C_TOpusEncoder> m_encoder;
    std::array<std::unique_ptr<C_TVoiceDetector>, 4> m_detectors;
    std::unique_ptr<C_TPushResampler> m_captureTo48k;
    std::unique_ptr<C_TPushResampler> m_captureToRecord;
    std::unique_ptr<C_TPushResampler> m_mixToDevice;
    std::unique_ptr<webrtc::AudioFrame> m_captureFrame;
    std::unique_ptr<webrtc::AudioFrame> m_mixFrame;
    std::unique_ptr<webrtc::AudioFrame> m_renderFrame;

    int m_recordingIndex = -1;
    int m_playingIndex = -1;
    mutable std::mutex m_namesMutex;
    QString m_recordingName;
    QString m_playingName;
    std::atomic<unsigned> m_speakerVolume{0};
    std::atomic<unsigned> m_microVolume{0};
    std::atomic<unsigned> m_maxSpeakerVolume{255};
    std::atomic<unsigned> m_maxMicroVolume{255};
    std::atomic<bool> m_speakerMuted{false};
    std::atomic<bool> m_speakerAllowed{true};
    std::atomic<bool> m_microMuted{false};
    std::atomic<bool> m_microAllowed{true};
    std::atomic<bool> m_sending{false};
    std::atomic<bool> m_vadEnabled{false};
    std::atomic<bool> m_agcOn{false};
    std::atomic<int> m_vadLevel{3};
    std::atomic<int> m_targetBitrate{0};
    std::atomic<bool> m_bitrateChanged{false};
    // What the encoder was last given (bit/s); set by Init before the
    // recording starts, then only by the recording callback.
    int m_opusBitrate = 0;
    std::atomic<int> m_playoutFrameLength{480};
    std::atomic<int> m_audioStarts{0};
    bool m_recordDevicesCompared = false;
    bool m_playDevicesCompared = false;

    // Capture state, the capture callback's own.
    bool m_firstFrame = true;
    int m_captureClockMs = 0;
    uint32_t m_rtpTimestamp = 0;
    int m_sequence = 0;
    int m_previousVad = 0;
    int m_hangover = 0;
    int m_levelCounter = 0;
    uint32_t m_floorNoise = 1;
    // The packet being captured: its first 10 ms frame waits for the second.
    S_TPendingPacket m_packet;
    bool m_packetHalfFull = false;
    std::array<S_TPendingPacket, kRingSize> m_ring;
    int m_ringNext = 0;
    // The last packet's bytes: its capacity serves every packet.
    std::vector<uint8_t> m_encoded;
    std::vector<int16_t> m_mono;
    std::vector<int16_t> m_frame48k;

    std::mutex m_recordMutex;
    std::vector<int16_t> m_record;
    int m_recordRate = 0;
    unsigned long long m_recordEndMs = 0;
    size_t m_recorded = 0;

    std::mutex m_soundsMutex;
    std::list<std::unique_ptr<C_TSoundBuffer>> m_sounds;
    std::vector<int16_t> m_scratch;
    // The playout thread's own.
    std::vector<int16_t> m_playMono;
};
