#pragma once

#include <QString>

#include <cstdint>

class I_TAudioTransport;

// An audio device module: the machine's speakers and microphones, played and
// recorded in 10 ms chunks of 48 kHz 16-bit samples through an
// I_TAudioTransport. Index -1 names the system's default device. Volumes run
// 0..255. Control calls come from one thread; the transport is called on the
// module's own threads. Results: 0 success, -1 failure.
class I_TAudioDevice
{
public:
    static constexpr uint32_t kMaxVolume = 255;
    static constexpr int kDefaultDevice = -1;

    virtual ~I_TAudioDevice() = default;

    virtual QString Name() const = 0;
    virtual int32_t RegisterAudioCallback(I_TAudioTransport* transport) = 0;
    virtual int32_t Init() = 0;
    virtual int32_t Terminate() = 0;

    virtual int16_t PlayoutDevices() = 0;
    virtual int16_t RecordingDevices() = 0;
    virtual int32_t PlayoutDeviceName(int index, QString& name, QString& guid) = 0;
    virtual int32_t RecordingDeviceName(int index, QString& name, QString& guid) = 0;
    virtual int32_t SetPlayoutDevice(int index) = 0;
    virtual int32_t SetRecordingDevice(int index) = 0;

    virtual int32_t InitPlayout() = 0;
    virtual int32_t StartPlayout() = 0;
    virtual int32_t StopPlayout() = 0;
    virtual bool Playing() const = 0;
    virtual int32_t InitRecording() = 0;
    virtual int32_t StartRecording() = 0;
    virtual int32_t StopRecording() = 0;
    virtual bool Recording() const = 0;

    virtual int32_t SetSpeakerVolume(uint32_t volume) = 0;
    virtual int32_t SpeakerVolume(uint32_t& volume) const = 0;
    virtual int32_t SetMicrophoneVolume(uint32_t volume) = 0;
    virtual int32_t MicrophoneVolume(uint32_t& volume) const = 0;

    virtual int32_t StereoPlayoutIsAvailable(bool& available) const = 0;
    virtual int32_t SetStereoPlayout(bool enable) = 0;

    // No module here has a built-in echo canceller: the software one is used.
    bool BuiltInAECIsAvailable() const { return false; }
    int32_t EnableBuiltInAEC(bool /*enable*/) { return -1; }

    virtual int32_t PlayoutDelay(uint16_t& delayMs) const = 0;

    // Something may be waiting to be played again: a playout resting because
    // the transport said it was idle asks for chunks again. Any thread.
    virtual void WakePlayout() = 0;
    // While the microphone only feeds a level meter, the capture may come in
    // blocks of kRestingCaptureFrames 10 ms chunks, delivered one after the
    // other: far fewer wake-ups for the same samples. Control thread.
    static constexpr int kRestingCaptureFrames = 6;
    virtual int32_t SetRestingCapture(bool resting) = 0;
    virtual bool RestingCapture() const = 0;
};
