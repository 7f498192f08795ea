#pragma once

#include "media/S_TRtpHeader.h"
#include "resources/I_TVideoStreamDecoder.h"

#include <QImage>
#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class C_TVideoFrame;
class C_TVideoFrameAssembler;
class C_TVpxDecoder;
class I_TVideoRender;

// Decodes one remote participant's video stream on a thread of its own and
// hands each picture, as an image, to the stream's resource and to the
// webcam views of the sender's user slot.
//
// Threads: the GUI thread constructs, Init-s, feeds packets
// (IncommingPacket), rebinds renderers, stops and destroys; the decoder
// thread assembles nothing itself: it waits for a complete frame, decodes it
// and renders. m_mutex guards the assembler (which exists only while the
// thread body runs) and the renderer pair; the run state is atomic.
class C_TWRTCVideoDecoder : public QThread, public I_TVideoStreamDecoder
{
public:
    enum e_RunState : int
    {
        Waiting = 0,
        Decoding = 1,
        Stopping = 2
    };
    static constexpr unsigned long kIdleStepMs = 250;

    // Calls into the core, the room and the resources, installed at start-up.
    struct S_THooks
    {
        // The integer setting WEBCAM_RENDERER_FPS: true and its value when it exists.
        std::function<bool(int& fps)> rendererFps;
        // The core's table-running flag; read on the decoder thread.
        std::function<bool()> tableRunning;
        // The local participant has a non-zero video-receive zone, or the room follows a user's media.
        std::function<bool()> framesWanted;
        // The webcam views of the user slot showing this stream; false when no slot shows it (slot 255).
        std::function<bool(unsigned int streamId, I_TVideoRender*& first, I_TVideoRender*& second)> renderers;
        // The video-stream provider's UpdateResFromFrame; called on the decoder thread.
        std::function<void(unsigned int streamId, const C_TVideoFrame& frame, I_TVideoRender* first,
                           I_TVideoRender* second)>
            updateResFromFrame;
    };
    static void SetHooks(const S_THooks& hooks);
    static const S_THooks& GetHooks();

    explicit C_TWRTCVideoDecoder(unsigned int streamId);
    ~C_TWRTCVideoDecoder() override;

    // Codec types: 0 VP8, 1 VP9, 2 H.264; any other decodes nothing. Starts the thread.
    void Init(int codecType, int width, int height) override;
    // One received payload (descriptor included) with its RTP header: 0
    // when taken, -1 before the thread made its assembler or after it ended,
    // -2 when the packet is refused.
    int IncommingPacket(const unsigned char* payload, unsigned long length, const S_TRtpHeader& header) override;
    // Each decoded picture; always 0.
    int FrameToRender(const C_TVideoFrame& frame);
    // No retransmission is ever asked for.
    int ResendPackets(const unsigned short* /*sequences*/, unsigned short /*count*/) { return -1; }
    void refreshRenderer() override;
    void Stop() override;

    unsigned short DecodeWaitMs() const { return m_decodeWait; }
    int RunState() const { return m_runState; }
    QString FormatName() const { return m_formatName; }
    unsigned int DecodedFrames() const { return m_decoded; }
    unsigned int RenderedFrames() const { return m_rendered; }
    unsigned int IdleSteps() const { return m_idleSteps; }
    bool HasRenderers() const;

protected:
    void run() override;

private:
    // Waits up to waitMs for a complete frame and decodes it.
    void Decode(unsigned int waitMs);

    const unsigned int m_streamId;
    int m_codecType = -1;
    QString m_formatName = QStringLiteral("unknown");
    unsigned short m_decodeWait = 30;
    std::atomic<int> m_runState{Waiting};

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::unique_ptr<C_TVideoFrameAssembler> m_assembler;
    // Packets handed to the assembler, and those it refused as older than
    // the last frame it handed on (under m_mutex).
    unsigned int m_packets = 0;
    unsigned int m_tooOld = 0;
    I_TVideoRender* m_first = nullptr;
    I_TVideoRender* m_second = nullptr;
    // The decoder thread's own.
    std::unique_ptr<C_TVpxDecoder> m_decoder;

    std::atomic<unsigned int> m_decoded{0};
    std::atomic<unsigned int> m_rendered{0};
    std::atomic<unsigned int> m_idleSteps{0};
};
