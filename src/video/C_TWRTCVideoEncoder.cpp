/*
 * Encodes the pictures of one source with libvpx and sends them as numbered RTP packets. On the
 * control side, Init and Update copy the regulator's rates into m_settings, where the setters only
 * mark a change, and RegisterCodec hands the settings to the codec in one go. On the picture side,
 * AddVideoFrame passes each frame to the codec together with a callback, and OnEncodedImage splits
 * the result and gives the packets to the servers manager. The two sides meet at m_codecMutex.
 * Init has to come before the first picture, because it opens the codec.
 */
#include "video/C_TWRTCVideoEncoder.h"

#include "global/S_TVideoBuffer.h"
#include "media/C_TVideoFrame.h"
#include "media/C_TVideoPacketizer.h"
#include "media/VideoRtpHeader.h"
#include "network/C_TBandwitdthManager.h"
#include "network/I_TNetwork.h"
#include "network/I_TServersManager.h"
#include "utils/C_TByteArray.h"
#include "utils/LogMacros.h"

std::atomic<int64_t> C_TWRTCVideoEncoder::m_refTimeStamp{0};

namespace {

C_TWRTCVideoEncoder::S_THooks _encoderHooks;

// A payload this large would not fit a datagram with its headers.
constexpr size_t kOverflowBytes = 1500;

} // namespace

void C_TWRTCVideoEncoder::SetHooks(const S_THooks& hooks)
{
    _encoderHooks = hooks;
}

const C_TWRTCVideoEncoder::S_THooks& C_TWRTCVideoEncoder::GetHooks()
{
    return _encoderHooks;
}

// The RTP payload type is the video base plus the codec type, so VP9 travels as base + 1. With any
// type but VP8 and VP9 the object still exists, but RegisterCodec does nothing and AddVideoFrame
// answers false.
C_TWRTCVideoEncoder::C_TWRTCVideoEncoder(unsigned int resId, int codecType, int sourceId)
    : m_resId(resId)
    , m_sourceId(sourceId)
    , m_codecType(codecType)
    , m_payloadType(static_cast<uint8_t>(S_TRtpHeader::kPayloadVideoBase + codecType))
{
    m_settings.codecType = codecType;
    m_settings.maxFps = kDefaultFrameRate;
    m_hasCodec = codecType == kCodecVp8 || codecType == kCodecVp9;
    if (m_hasCodec)
        LOG1(QStringLiteral("VideoEncoder Create OK ")
             + QString::fromLatin1(C_TVpxEncoder::ImplementationName(codecType)));
    else
        LOG_ERROR(QStringLiteral("VideoEncoder Create Fail"));
    int fps = 0;
    // A configured rate of zero or below becomes 1 frame per second; without the setting
    // kDefaultFrameRate stays.
    if (_encoderHooks.rendererFps && _encoderHooks.rendererFps(fps))
        m_wantedFrameRate = fps > 0 ? fps : 1;
    // Sized once for the largest payload, because NextPacket writes straight into this buffer.
    m_packet.resize(GetUDPDataSize());
}

C_TWRTCVideoEncoder::~C_TWRTCVideoEncoder() = default;

void C_TWRTCVideoEncoder::Init(int width, int height)
{
    m_settings.width = width;
    m_settings.height = height;
    // Rates come first, so that the codec opens with them; RegisterCodec then clears the change
    // mark, and the next Update registers again only if something has moved since.
    UpdateRates();
    RegisterCodec();
}

void C_TWRTCVideoEncoder::RegisterCodec()
{
    if (!m_hasCodec)
        return;
    bool ok = false;
    {
        std::lock_guard<std::mutex> lock(m_codecMutex);
        // The first call opens the codec, later ones change the open one. The lock keeps this from
        // happening during an Encode on the capture thread.
        ok = m_codec.IsOpen() ? m_codec.Reconfigure(m_settings) : m_codec.Open(m_settings);
    }
    ++m_registrations;
    m_ratesChanged = false;
    LOG1(QStringLiteral("C_TWRTCVideoEncoder::Init Codec register ") + QString::number(ok ? 0 : -1));
}

void C_TWRTCVideoEncoder::UpdateRates()
{
    C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance();
    // Without a regulator the settings keep their last values.
    if (bandwidth == nullptr)
        return;
    const int source = C_TBandwitdthManager::Video;
    const float share =
        m_sourceId == kWebcamSource ? bandwidth->m_video_share_webcam.load() : bandwidth->m_video_share_other.load();
    // Bytes per second become kbit/s through the division by 125 (8 / 1000): 100000 bytes/s with a
    // share of 0.5 give 50000 / 125 = 400 kbit/s. Fractions are cut off.
    const auto kbps = [share](unsigned int bytesPerSecond) {
        return static_cast<unsigned int>(static_cast<int>(share * static_cast<float>(bytesPerSecond)) / 125);
    };
    SetMinBitrate(kbps(bandwidth->GetMinBitrate(source)));
    SetMaxBitrate(kbps(bandwidth->GetMaxBitrate(source)));
    SetTargetBitrate(kbps(bandwidth->GetBitrate(source)));
    SetMaxFramerate(static_cast<unsigned int>(m_wantedFrameRate));
    // Scales a percentage to 0..255: a loss of 10 gives 25.5, stored as 25.
    SetFractionLoss(static_cast<int>(bandwidth->GetLossUp(source) * 255.0f / 100.0f));
}

void C_TWRTCVideoEncoder::Update()
{
    // Runs for a stopped encoder too, so the rate getters stay current while the codec is left
    // alone.
    UpdateRates();
    if (m_stopped)
        return;
    // libvpx takes the target through its configuration; loss and round trip
    // have no counterpart there, so the loss mark only records the change.
    m_lossChanged = false;
    if (m_ratesChanged)
        RegisterCodec();
}

bool C_TWRTCVideoEncoder::SetMinBitrate(unsigned int kbps)
{
    const bool changed = m_settings.minKbps != kbps;
    m_settings.minKbps = kbps;
    // The mark is only ever added to here, so several changed rates within one tick lead to a
    // single registration.
    m_ratesChanged = m_ratesChanged || changed;
    return changed;
}

bool C_TWRTCVideoEncoder::SetMaxBitrate(unsigned int kbps)
{
    const bool changed = m_settings.maxKbps != kbps;
    m_settings.maxKbps = kbps;
    m_ratesChanged = m_ratesChanged || changed;
    return changed;
}

bool C_TWRTCVideoEncoder::SetTargetBitrate(unsigned int kbps)
{
    const bool changed = m_settings.targetKbps != kbps;
    m_settings.targetKbps = kbps;
    m_ratesChanged = m_ratesChanged || changed;
    return changed;
}

bool C_TWRTCVideoEncoder::SetMaxFramerate(unsigned int fps)
{
    const bool changed = m_settings.maxFps != static_cast<int>(fps);
    m_settings.maxFps = static_cast<int>(fps);
    m_ratesChanged = m_ratesChanged || changed;
    return changed;
}

bool C_TWRTCVideoEncoder::SetFractionLoss(int fraction)
{
    const bool changed = m_fractionLost != fraction;
    m_fractionLost = fraction;
    // Loss has a mark of its own, so a change of loss alone does not register the codec again.
    m_lossChanged = m_lossChanged || changed;
    return changed;
}

void C_TWRTCVideoEncoder::SetResolution(int width, int height)
{
    m_settings.width = width;
    m_settings.height = height;
    // Marked even when the size is the same; the codec learns the size at the next Update.
    m_ratesChanged = true;
}

bool C_TWRTCVideoEncoder::AddVideoFrame(const C_TVideoFrame& frame)
{
    if (!m_hasCodec || m_stopped)
        return false;
    std::lock_guard<std::mutex> lock(m_codecMutex);
    // The exchange takes the request and clears it in one step, so a request arriving after it is
    // kept for the next picture.
    const bool key = m_keyFrameWanted.exchange(false);
    return m_codec.Encode(frame, key, [this](const S_TEncodedImage& image) { OnEncodedImage(image); });
}

int C_TWRTCVideoEncoder::OnEncodedImage(const S_TEncodedImage& image)
{
    // A return of 0 does not prove that something was sent: a zero resource id is logged and also
    // answers 0.
    if (m_stopped)
        return -1;
    if (m_resId == 0) {
        LOG_ERROR(QStringLiteral("VIDEO > C_TWRTCVideoEncoder::SendData() stream resource not set"));
        return 0;
    }
    S_TRtpHeader header;
    header.payloadType = m_payloadType;
    header.ssrc = m_resId;
    header.frameType = image.keyFrame ? S_TRtpHeader::kVideoFrameKey : S_TRtpHeader::kVideoFrameDelta;
    S_TRtpVideoHeader& video = header.video;
    if (m_codecType == kCodecVp8) {
        video.codec = S_TRtpVideoHeader::kCodecVp8;
    } else if (m_codecType == kCodecVp9) {
        video.codec = S_TRtpVideoHeader::kCodecVp9;
    } else {
        LOG_ERROR(QStringLiteral("C_TWRTCVideoEncoder::OnEncodedImage() codec %1 not supported.").arg(m_codecType));
        return -1;
    }
    video.width = static_cast<uint16_t>(image.width);
    video.height = static_cast<uint16_t>(image.height);
    video.rotation = image.rotation;

    C_TVideoPacketizer packetizer(video.codec, video, image.keyFrame, image.bytes, image.size, GetUDPDataSize());
    if (packetizer.PacketCount() == 0)
        return -1;
    I_TServersManager* servers = I_TServersManager::getInstance();
    C_TByteArray headerBytes;
    bool first = true;
    for (;;) {
        // Tested before each packet, so Stop also cuts off a picture that is half sent.
        if (m_stopped)
            return -1;
        bool marker = false;
        const size_t size = packetizer.NextPacket(m_packet.data(), marker);
        if (size == 0)
            return -1;
        if (size > kOverflowBytes)
            LOG_ERROR(QStringLiteral("VIDEO > BUFFER OVERFLOW"));
        m_lastCaptureTime = image.captureTimeMs;
        int64_t expected = 0;
        // Succeeds only while the reference is still 0. If the first picture was captured at 5000,
        // its timestamp is 0 and that of a picture captured at 5040 is 40; all packets of one
        // picture share the same value.
        m_refTimeStamp.compare_exchange_strong(expected, image.captureTimeMs);
        header.marker = marker;
        // The counter has 32 bits and the header field 16, so packet 65536 is numbered 0 again.
        header.sequence = static_cast<uint16_t>(m_sequence++);
        header.timestamp = static_cast<uint32_t>(image.captureTimeMs - m_refTimeStamp.load());
        header.ntpTimeMs = image.captureTimeMs;
        // video refers to header.video, so the flag is part of the header bytes written next.
        video.isFirstPacket = first;
        CreateVideoRTPHeaderBuff(header, headerBytes);

        S_TVideoBuffer record;
        record.m_rtpHeader = headerBytes;
        record.SetVideo(m_packet.data(), static_cast<unsigned short>(size));
        // Without a servers manager the packets are still built and counted, but go nowhere.
        if (servers != nullptr) {
            record.m_sessionId = servers->GetSessionIDValue();
            record.m_deliveryFilter = S_TMessage::DeliverAllButSender;
            servers->SendThroughSequencer(SERVER_VIDEO, &record);
        }
        first = false;
        // The marker belongs to the last packet of the picture and is the loop's only successful
        // way out; an empty packet before it counts as failure.
        if (marker) {
            if (m_firstSend) {
                LOG1(QStringLiteral("VIDEO > C_TWRTCVideoEncoder::SendData() Sending video buffer for stream res ")
                     + QString::number(m_resId));
                m_firstSend = false;
            }
            return 0;
        }
    }
}
