/*
 * Collects the packets of one stream into frames, decodes them on a thread of its own and passes
 * the pictures on through installed hooks. IncommingPacket fills the assembler under m_mutex and
 * wakes the loop in run once a frame is complete; Decode takes that frame out, decodes it outside
 * the lock and gives the picture to FrameToRender. The hooks must be installed before a decoder is
 * constructed, since the constructor already asks them for the pace and the views. Packets are
 * taken only after Init has started the thread and run has made the assembler.
 */
#include "video/C_TWRTCVideoDecoder.h"

#include "media/C_TVideoFrame.h"
#include "media/C_TVideoFrameAssembler.h"
#include "media/C_TVpxDecoder.h"
#include "media/I_TVideoRender.h"
#include "utils/LogMacros.h"

#include <chrono>

namespace {

C_TWRTCVideoDecoder::S_THooks _decoderHooks;

bool TableRunning()
{
    return _decoderHooks.tableRunning && _decoderHooks.tableRunning();
}

} // namespace

void C_TWRTCVideoDecoder::SetHooks(const S_THooks& hooks)
{
    _decoderHooks = hooks;
}

const C_TWRTCVideoDecoder::S_THooks& C_TWRTCVideoDecoder::GetHooks()
{
    return _decoderHooks;
}

C_TWRTCVideoDecoder::C_TWRTCVideoDecoder(unsigned int streamId)
    : QThread(nullptr)
    , m_streamId(streamId)
{
    // A rate of 25 gives 1000 / 25 + 1 = 41 ms, a rate of zero or below gives 31 ms; without the
    // setting the field keeps its initial 30 ms.
    int fps = 0;
    if (_decoderHooks.rendererFps && _decoderHooks.rendererFps(fps))
        m_decodeWait = static_cast<unsigned short>(fps > 0 ? 1000 / fps + 1 : 31);
    refreshRenderer();
}

C_TWRTCVideoDecoder::~C_TWRTCVideoDecoder()
{
    Stop();
    while (!wait(200)) {
    }
}

void C_TWRTCVideoDecoder::Init(int codecType, int width, int height)
{
    m_codecType = codecType;
    m_formatName = QStringLiteral("unknown");
    if (codecType == 0)
        m_formatName = QStringLiteral("VP8");
    else if (codecType == 1)
        m_formatName = QStringLiteral("VP9");
    else if (codecType == 2)
        m_formatName = QStringLiteral("H264");
    LOG1(QStringLiteral("C_TWRTCVideoDecoder::Init ") + m_formatName + QStringLiteral(" ") + QString::number(width)
         + QStringLiteral("x") + QString::number(height));
    // State and codec type are set before start, because run reads both once the thread begins.
    // Width and height are only logged.
    m_runState = Waiting;
    start(QThread::InheritPriority);
}

int C_TWRTCVideoDecoder::IncommingPacket(const unsigned char* payload, unsigned long length, const S_TRtpHeader& header)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_assembler)
        return -1;
    const C_TVideoFrameAssembler::e_Insert result = m_assembler->Insert(header, payload, length);
    ++m_packets;
    if (result == C_TVideoFrameAssembler::e_Insert::TooOld)
        ++m_tooOld;
    // A packet that leaves no frame complete does not wake the decoder thread.
    if (m_assembler->HasFrame())
        m_wake.notify_all();
    return result == C_TVideoFrameAssembler::e_Insert::Accepted ? 0 : -2;
}

void C_TWRTCVideoDecoder::run()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_decoder = std::make_unique<C_TVpxDecoder>();
        // H.264 has no decoder here: its name is known, nothing is decoded.
        if (m_codecType == 0 || m_codecType == 1)
            m_decoder->Open(m_codecType);
        m_assembler = std::make_unique<C_TVideoFrameAssembler>();
    }

    while (m_runState != Stopping) {
        if (TableRunning()) {
            m_runState = Decoding;
            Decode(m_decodeWait);
            continue;
        }
        // The exchange succeeds only from Decoding: a table that ran and has ended also ends the
        // thread, while a decoder still Waiting for its table idles on in steps of kIdleStepMs.
        int expected = Decoding;
        if (m_runState.compare_exchange_strong(expected, Stopping))
            break;
        ++m_idleSteps;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait_for(lock, std::chrono::milliseconds(kIdleStepMs), [this] { return m_runState == Stopping; });
    }

    std::lock_guard<std::mutex> lock(m_mutex);
    LOG1(QStringLiteral("C_TWRTCVideoDecoder > stream %1 ends: %2 packets, %3 older than the last frame, %4 frames "
                        "dropped, %5 decoded, %6 key frames that started the sender's count over")
             .arg(m_streamId)
             .arg(m_packets)
             .arg(m_tooOld)
             .arg(m_assembler->DroppedFrames())
             .arg(m_decoded.load())
             .arg(m_assembler->Restarts()));
    m_assembler.reset();
    m_decoder.reset();
}

void C_TWRTCVideoDecoder::Decode(unsigned int waitMs)
{
    S_TEncodedFrame encoded;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait_for(lock, std::chrono::milliseconds(waitMs),
                        [this] { return m_runState == Stopping || m_assembler->HasFrame(); });
        // After a time-out or a stop without a frame, control goes back to run, which looks at the
        // run state and the table again.
        if (!m_assembler->PopFrame(encoded))
            return;
    }
    // The frame's codec number lies two above the type given to Init: type 1 accepts only frames
    // that carry 3.
    if (!m_decoder->IsOpen() || encoded.codec - 2 != m_codecType)
        return;
    C_TVideoFrame frame;
    if (!m_decoder->Decode(encoded.bytes.data(), encoded.bytes.size(), frame))
        return;
    frame.SetRotation(encoded.rotation);
    frame.SetCaptureTimeMs(encoded.timestamp);
    ++m_decoded;
    FrameToRender(frame);
}

int C_TWRTCVideoDecoder::FrameToRender(const C_TVideoFrame& frame)
{
    // Asked after decoding, so the codec has still seen the picture and later delta frames keep
    // their reference while nobody watches.
    if (!_decoderHooks.framesWanted || !_decoderHooks.framesWanted())
        return 0;
    I_TVideoRender* first = nullptr;
    I_TVideoRender* second = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        first = m_first;
        second = m_second;
    }
    ++m_rendered;
    if (_decoderHooks.updateResFromFrame)
        _decoderHooks.updateResFromFrame(m_streamId, frame, first, second);
    return 0;
}

void C_TWRTCVideoDecoder::refreshRenderer()
{
    I_TVideoRender* oldFirst = nullptr;
    I_TVideoRender* oldSecond = nullptr;
    I_TVideoRender* first = nullptr;
    I_TVideoRender* second = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        oldFirst = m_first;
        oldSecond = m_second;
        // The pair is cleared before the hook is asked, so the decoder thread finds no views
        // meanwhile; if the hook is empty or answers false, the stream stays without views.
        m_first = nullptr;
        m_second = nullptr;
    }
    if (!_decoderHooks.renderers || !_decoderHooks.renderers(m_streamId, first, second))
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_first = first;
        m_second = second;
    }
    // A view that keeps its position is already started and is left alone.
    if (first != nullptr && first != oldFirst)
        first->Start();
    if (second != nullptr && second != oldSecond)
        second->Start();
}

void C_TWRTCVideoDecoder::Stop()
{
    refreshRenderer();
    I_TVideoRender* first = nullptr;
    I_TVideoRender* second = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        first = m_first;
        second = m_second;
        m_first = nullptr;
        m_second = nullptr;
        // Set under the mutex, so that a waiting thread cannot miss the change between testing its
        // condition and falling asleep.
        m_runState = Stopping;
    }
    m_wake.notify_all();
    if (first != nullptr)
        first->Stop();
    if (second != nullptr)
        second->Stop();
}

bool C_TWRTCVideoDecoder::HasRenderers() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_first != nullptr || m_second != nullptr;
}
