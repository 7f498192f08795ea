#pragma once

#include "media/C_TVpxEncoder.h"
#include "media/S_TRtpHeader.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

class C_TVideoFrame;

// Turns the frames of one local video source (the webcam) into RTP packets
// of at most 1348 bytes and sends each as an S_TVideoBuffer (20-byte video
// header) to the room's video server, every participant but the sender
// receiving it. Its rates follow the bandwidth regulator's video source.
//
// Threads: construction, Init, UpdateRates, Update and Stop run on the GUI
// thread; AddVideoFrame, and so the packetising and sending, on the camera's
// capture thread. The libvpx encoder is guarded by m_codecMutex; the rest the
// capture thread touches (sequence counter, last capture time) is its own.
class C_TWRTCVideoEncoder
{
public:
    // Codec types: 0 VP8, 1 VP9, 2 H.264 (not offered: no encoder is made).
    static constexpr int kCodecVp8 = 0;
    static constexpr int kCodecVp9 = 1;
    static constexpr int kCodecH264 = 2;
    static constexpr int kWebcamSource = 10;
    static constexpr int kDefaultFrameRate = 16;

    // Calls into the core, installed at start-up.
    struct S_THooks
    {
        // The integer setting WEBCAM_RENDERER_FPS: true and its value when it exists.
        std::function<bool(int& fps)> rendererFps;
    };
    static void SetHooks(const S_THooks& hooks);
    static const S_THooks& GetHooks();

    // The capture time (ms) of the first picture encoded in the process:
    // every timestamp is counted from it, and a restarted capture goes on
    // along the same time line.
    static std::atomic<int64_t> m_refTimeStamp;

    C_TWRTCVideoEncoder(unsigned int resId, int codecType, int sourceId);
    ~C_TWRTCVideoEncoder();
    C_TWRTCVideoEncoder(const C_TWRTCVideoEncoder&) = delete;
    C_TWRTCVideoEncoder& operator=(const C_TWRTCVideoEncoder&) = delete;

    void Init(int width, int height);
    // Rates (kbit/s) from the regulator's video source, with this source's share.
    void UpdateRates();
    // Once per core tick: the codec is registered again when a rate changed.
    void Update();
    // Nothing leaves after it (a packet in flight may still).
    void Stop() { m_stopped = true; }
    bool IsStopped() const { return m_stopped; }

    bool SetMinBitrate(unsigned int kbps);
    bool SetMaxBitrate(unsigned int kbps);
    bool SetTargetBitrate(unsigned int kbps);
    bool SetMaxFramerate(unsigned int fps);
    bool SetFractionLoss(int fraction);
    void SetResolution(int width, int height);

    // The capture thread: encodes one picture (a key frame when one was asked for).
    bool AddVideoFrame(const C_TVideoFrame& frame);
    // The next picture becomes a key frame.
    void RequestKeyFrame() { m_keyFrameWanted = true; }
    // One encoded picture: packetised and sent; 0, or -1 when stopped, unknown codec or packetising failed.
    int OnEncodedImage(const S_TEncodedImage& image);

    bool HasCodec() const { return m_hasCodec; }
    unsigned int MinBitrate() const { return m_settings.minKbps; }
    unsigned int MaxBitrate() const { return m_settings.maxKbps; }
    unsigned int TargetBitrate() const { return m_settings.targetKbps; }
    int MaxFramerate() const { return m_settings.maxFps; }
    int FractionLost() const { return m_fractionLost; }
    // How often the codec was registered (Init, then each change of rates).
    unsigned int CodecRegistrations() const { return m_registrations; }
    uint32_t SequenceCounter() const { return m_sequence; }

private:
    void RegisterCodec();

    uint32_t m_sequence = 0;
    int64_t m_lastCaptureTime = 0;
    int m_fractionLost = 0;
    const unsigned int m_resId;
    const int m_sourceId;
    const int m_codecType;
    const uint8_t m_payloadType;
    bool m_hasCodec = false;
    std::mutex m_codecMutex;
    C_TVpxEncoder m_codec;
    C_TVpxEncoder::S_TSettings m_settings;
    bool m_ratesChanged = false;
    bool m_lossChanged = false;
    int m_wantedFrameRate = kDefaultFrameRate;
    bool m_firstSend = true;
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_keyFrameWanted{false};
    std::atomic<unsigned int> m_registrations{0};
    // Reused by every packet, so that sending allocates nothing per packet.
    std::vector<uint8_t> m_packet;
};
