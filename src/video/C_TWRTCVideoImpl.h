#pragma once

#include "media/I_TVideoCaptureModule.h"
#include "video/I_TVideoCaptureDevice.h"

#include <QByteArray>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class C_TVideoManager;
class C_TWRTCVideoEncoder;
class I_TVideoRender;

// One camera used as a video source: opened through the installed capture
// backend, each accepted picture shown through its local stream resource and
// the local webcam views, encoded and sent to the room, the stream announced
// (183) at each start and stop, key frames asked for periodically, and a
// camera that stopped delivering restarted. Source 10 is the user's webcam.
//
// Threads: OnIncomingCapturedFrame runs on the backend's delivery thread,
// everything else on the GUI thread. An encoder replaced or stopped on the
// GUI thread is kept (retired) until this object goes, as the capture thread
// may still hold it; m_frameMutex makes the capture thread's read of the
// encoder, its size and the renderers one consistent picture.
class C_TWRTCVideoImpl : public I_TVideoCaptureDevice, public I_TVideoCaptureDataCallback
{
public:
    static constexpr int kMinFrameSpacingMs = 63;
    static constexpr int kSlowFrameSpacingMs = 250;
    static constexpr int kVerySlowFrameSpacingMs = 1000;
    static constexpr int kStallRestartMs = 4000;
    static constexpr int kEncoderWidth = 320;
    static constexpr int kCaptureFps = 14;
    static constexpr int kFirstKeyFrameCountdown = 1000;
    static constexpr int kIdleKeyFrameInterval = 2000;
    static constexpr int kKeyFrameInterval = 125;
    // The stream announcement's codec: VP8 in the RTP video numbering.
    static constexpr unsigned char kAnnouncedCodec = 2;

    // manager: the video manager that owns this source (its webcam resource,
    // its hooks, its device-failed mark); may be null.
    C_TWRTCVideoImpl(const char* deviceUniqueId, C_TVideoManager* manager);
    ~C_TWRTCVideoImpl() override;
    C_TWRTCVideoImpl(const C_TWRTCVideoImpl&) = delete;
    C_TWRTCVideoImpl& operator=(const C_TWRTCVideoImpl&) = delete;

    void SetSourceID(unsigned int sourceId) override;
    void StartCapture(unsigned int resourceId, int width, int height) override;
    void StopCapture() override;
    bool IsCapturing() const override { return m_capturing; }
    int GetCaptureWidth() const override { return m_reportedWidth; }
    int GetCaptureHeight() const override { return m_reportedHeight; }
    // -2 without encoder, -3 when the encoder has no codec, else 0.
    int RequestKeyframeOnNextCapture() override;
    void refreshRenderer() override;
    void SetNextKeyFrameCpt(int count) override { m_nextKeyFrameCount = count; }
    void Update() override;
    QString GetDeviceUniqueID() const override { return QString::fromUtf8(m_deviceUniqueId); }

    void OnIncomingCapturedFrame(const C_TVideoFrame& frame) override;

    unsigned int SourceID() const { return m_sourceId; }
    unsigned int StreamResourceID() const { return m_streamResId; }
    int EncoderWidth() const { return m_encoderWidth; }
    int EncoderHeight() const { return m_encoderHeight; }
    int KeyFrameCountdown() const { return m_keyFrameCountdown; }
    int KeyFrameInterval() const { return m_keyFrameInterval; }
    // Pictures that reached the encoder.
    unsigned int EncodedFrames() const { return m_encodedFrames; }

private:
    void SendStreamAnnouncement(bool start) const;

    const QByteArray m_deviceUniqueId;
    C_TVideoManager* const m_manager;
    std::unique_ptr<I_TVideoCaptureModule> m_module;
    S_TVideoCaptureCapability m_capability;
    unsigned int m_sourceId = 0;
    std::atomic<unsigned int> m_streamResId{0};
    std::atomic<int> m_reportedWidth{0};
    std::atomic<int> m_reportedHeight{0};
    bool m_capturing = false;
    int m_keyFrameCountdown = kFirstKeyFrameCountdown;
    int m_nextKeyFrameCount = 0;
    int m_keyFrameInterval = kIdleKeyFrameInterval;
    std::atomic<long long> m_lastFrameTime{0};
    std::atomic<bool> m_firstFramePending{true};
    std::atomic<unsigned int> m_encodedFrames{0};

    // Read by the capture thread, written by the GUI thread.
    mutable std::mutex m_frameMutex;
    C_TWRTCVideoEncoder* m_encoder = nullptr;
    int m_encoderWidth = 0;
    int m_encoderHeight = 0;
    I_TVideoRender* m_first = nullptr;
    I_TVideoRender* m_second = nullptr;
    std::vector<std::unique_ptr<C_TWRTCVideoEncoder>> m_encoders;
};
