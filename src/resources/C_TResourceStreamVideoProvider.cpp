/*
 * Feeds remote video packets to one decoder per stream and turns decoded or captured frames into
 * pictures for the stream resource and up to two views. Packets enter through RtpData, which looks
 * the decoder up by SSRC. Frames come back separately through UpdateResFromFrame, which finds the
 * resource by id and touches neither the decoder map nor its mutex. An ended stream's decoder is
 * stopped and moved to a second list, so that a frame still under way finds it alive. m_mutex is
 * not recursive: a method holding it must release it before calling another that locks it.
 */
#include "resources/C_TResourceStreamVideoProvider.h"

#include "global/S_TVideoStream.h"
#include "media/C_TVideoDepacketizer.h"
#include "media/C_TVideoFrame.h"
#include "media/I_TVideoRender.h"
#include "resources/C_TResourceStream.h"
#include "resources/I_TResourceManager.h"
#include "resources/I_TVideoStreamDecoder.h"
#include "utils/LogMacros.h"

#include <QImage>

#include <libyuv/convert_argb.h>

namespace {

// One set of hooks serves every provider. RemoteStream reads it without a lock of its own, so it
// has to be in place before announcements or packets arrive.
C_TResourceStreamVideoProvider::S_THooks _hooks;

// The RTP video codec number (2 VP8, 3 VP9, 4 H.264) as the decoders' codec type; -1 names none.
int DecoderCodecType(unsigned char codec)
{
    switch (codec) {
    case S_TRtpVideoHeader::kCodecVp8: return 0;
    case S_TRtpVideoHeader::kCodecVp9: return 1;
    case S_TRtpVideoHeader::kCodecH264: return 2;
    // An unknown codec does not prevent a decoder: RemoteStream passes the -1 on to Init.
    default: return -1;
    }
}

} // namespace

void C_TResourceStreamVideoProvider::SetHooks(const S_THooks& hooks)
{
    _hooks = hooks;
}

const C_TResourceStreamVideoProvider::S_THooks& C_TResourceStreamVideoProvider::GetHooks()
{
    return _hooks;
}

C_TResourceStreamVideoProvider::C_TResourceStreamVideoProvider(I_TResourceManager* resources)
    : m_resources(resources)
{
}

C_TResourceStreamVideoProvider::~C_TResourceStreamVideoProvider()
{
    // FreeResource erases the local record first, so each turn shortens the map and the loop ends.
    // It also locks m_mutex, which is why the lock below is taken only afterwards.
    while (!m_localStreams.empty())
        FreeResource(m_localStreams.begin()->first);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Every decoder is stopped before the first one is destroyed.
    for (auto& decoder : m_decoders)
        decoder.second->Stop();
    m_decoders.clear();
    m_stoppedDecoders.clear();
}

bool C_TResourceStreamVideoProvider::HaveResource(unsigned int resId)
{
    return GetResStreamID(resId) != kNoSource;
}

void C_TResourceStreamVideoProvider::FreeResource(unsigned int resId)
{
    if (m_localStreams.erase(resId) != 0)
        LOG1(QStringLiteral("C_TResourceStreamVideoProvider() > End video Stream ") + QString::number(resId));
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_decoders.find(resId);
        if (found != m_decoders.end()) {
            found->second->Stop();
            // Its thread may still deliver a frame: it lives as long as the provider.
            m_stoppedDecoders.push_back(std::move(found->second));
            m_decoders.erase(found);
        }
        // Packets trailing in after the end start a new count, so it takes more than
        // kPacketsBeforeDecoder of them to bring a decoder back.
        m_packetCounters[resId] = 0;
    }
}

void C_TResourceStreamVideoProvider::VideoStream(const S_TVideoStream* message)
{
    if (message == nullptr)
        return;
    if (message->start)
        RemoteStream(message->codec, message->resID, static_cast<int>(message->width),
                     static_cast<int>(message->height));
    else
        FreeResource(message->resID);
}

void C_TResourceStreamVideoProvider::RemoteStream(unsigned char codec, unsigned int resId, int width, int height)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A repeated announcement keeps the running decoder. A new codec or size takes effect only
    // after FreeResource has removed the old one.
    if (m_decoders.count(resId) != 0)
        return;
    LOG1(QStringLiteral("C_TResourceStreamVideoProvider() > New video Stream ") + QString::number(resId));
    std::unique_ptr<I_TVideoStreamDecoder> decoder = _hooks.createDecoder ? _hooks.createDecoder(resId) : nullptr;
    if (!decoder)
        return;
    // Init runs before the decoder enters the map and under the lock, so RtpData cannot hand it a
    // packet too early.
    decoder->Init(DecoderCodecType(codec), width, height);
    m_decoders[resId] = std::move(decoder);
    m_packetCounters[resId] = 0;
}

void C_TResourceStreamVideoProvider::RtpData(const uint8_t* payload, int length, const S_TRtpHeader& header,
                                             int /*arrival*/)
{
    const unsigned int id = header.ssrc;
    std::unique_lock<std::mutex> lock(m_mutex);
    // The counter has two uses: without a decoder it counts dropped packets, with one it is 0
    // until the first parsed packet has been logged and 1 afterwards.
    int& counter = m_packetCounters[id];
    const auto found = m_decoders.find(id);
    if (found == m_decoders.end()) {
        // Packets 1 to 50 are dropped silently; the 51st resets the count and has the decoder made
        // from its header, but is itself dropped too. If no decoder can be made, the next attempt
        // comes 51 packets later.
        if (++counter <= kPacketsBeforeDecoder)
            return;
        counter = 0;
        // RemoteStream locks m_mutex itself and would deadlock if it were still held here.
        lock.unlock();
        LOG_ERROR(QStringLiteral("VIDEO > C_TResourceStreamVideoProvider::RtpData() No decoder found for rtp stream ")
                  + QString::number(id) + QStringLiteral(" recreate it"));
        RemoteStream(header.video.codec, id, header.video.width, header.video.height);
        return;
    }
    S_TRtpVideoHeader parsed;
    size_t offset = 0;
    if (payload == nullptr || length <= 0
        || C_TVideoDepacketizer::Parse(header.video.codec, payload, static_cast<size_t>(length), parsed, offset)
               != C_TVideoDepacketizer::e_Result::Ok) {
        LOG_ERROR(
            QStringLiteral("C_TResourceStreamVideoProvider::RtpData() RtpDepacketizer fail to parse data for codec ")
            + QString::number(header.video.codec));
        return;
    }
    S_TRtpHeader forDecoder = header;
    // Assigning parsed replaces the whole video header, so the fields that come from the link's
    // header are copied over first; the rest stays as the depacketizer filled it.
    parsed.width = header.video.width;
    parsed.height = header.video.height;
    parsed.rotation = header.video.rotation;
    parsed.isFirstPacket = header.video.isFirstPacket;
    parsed.codec = header.video.codec;
    forDecoder.video = parsed;
    // The payload goes on whole, not advanced by offset. The call is made under m_mutex, so
    // FreeResource cannot stop the decoder meanwhile, and the decoder must not call back into a
    // method that locks it.
    found->second->IncommingPacket(payload, static_cast<unsigned long>(length), forDecoder);
    if (counter == 0) {
        LOG1(QStringLiteral("VIDEO > C_TResourceStreamVideoProvider::RtpData() Receiving video data for stream res ")
             + QString::number(id));
        counter = 1;
    }
}

void C_TResourceStreamVideoProvider::RegisterStream(unsigned int sourceId, unsigned int resId)
{
    // Registering a resource again replaces its source; one source may feed several resources.
    m_localStreams[resId] = sourceId;
}

unsigned int C_TResourceStreamVideoProvider::GetResStreamID(unsigned int resId) const
{
    const auto found = m_localStreams.find(resId);
    return found != m_localStreams.end() ? found->second : kNoSource;
}

unsigned int C_TResourceStreamVideoProvider::GetStreamResID(unsigned int sourceId) const
{
    for (const auto& stream : m_localStreams)
        if (stream.second == sourceId)
            return stream.first;
    return 0;
}

bool C_TResourceStreamVideoProvider::UpdateResFromFrame(unsigned int resId, const C_TVideoFrame& frame,
                                                        I_TVideoRender* first, I_TVideoRender* second)
{
    if (frame.IsEmpty() || frame.Width() > kMaxWidth || frame.Height() > kMaxHeight || resId == 0
        || m_resources == nullptr)
        return false;
    // The table stays locked until the picture is delivered, so each return below has to unlock
    // it.
    m_resources->Lock();
    auto* stream = dynamic_cast<C_TResourceStream*>(m_resources->GetResource(resId));
    if (stream != nullptr && stream->GetType() != I_TResource::TVideoStream)
        stream = nullptr;
    // A participant's webcam seen only in the webcam tiles has no resource on
    // the board here: its views still get its frames.
    if (stream == nullptr && first == nullptr && second == nullptr) {
        m_resources->Unlock();
        return false;
    }
    const auto found = m_frameImages.try_emplace(resId).first;
    // Only the first frame that finds a resource sets its size. Frames shown in views alone leave
    // the flag unset for a resource that appears later.
    if (stream != nullptr && !found->second.sized) {
        found->second.sized = true;
        stream->SetSize(frame.Width(), frame.Height());
    }
    // A picture nobody else holds is written in place; otherwise a new one is made.
    QImage* image = nullptr;
    // The loop takes references because a copied QImage would share the pixels and make isDetached
    // false. The size has to match as well, since the conversion below writes a full frame into
    // the buffer.
    for (QImage& candidate : found->second.images)
        if (candidate.isDetached() && candidate.width() == frame.Width() && candidate.height() == frame.Height()) {
            image = &candidate;
            break;
        }
    if (image == nullptr) {
        QImage* spare = found->second.images[0].isDetached() ? &found->second.images[0] : &found->second.images[1];
        *spare = QImage(frame.Width(), frame.Height(), QImage::Format_RGB32);
        image = spare;
    }
    // libyuv's ARGB is stored as B, G, R, A bytes, which is how Format_RGB32 lies in memory on a
    // little-endian machine.
    libyuv::I420ToARGB(frame.DataY(), frame.StrideY(), frame.DataU(), frame.StrideUV(), frame.DataV(), frame.StrideUV(),
                       image->bits(), static_cast<int>(image->bytesPerLine()), frame.Width(), frame.Height());
    if (first != nullptr)
        first->Update(*image);
    // The second view gets a deep copy, so holding on to it does not keep the buffer from being
    // reused.
    if (second != nullptr)
        second->Update(image->copy());
    // The views have been served by now; false only tells that no resource took the picture.
    if (stream == nullptr) {
        m_resources->Unlock();
        return false;
    }
    // The picture crosses to the GUI thread as an image: pixmaps are made there.
    stream->UpdateFromImage(*image);
    m_resources->Unlock();
    return true;
}

void C_TResourceStreamVideoProvider::refreshRenderer()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& decoder : m_decoders)
        decoder.second->refreshRenderer();
}

bool C_TResourceStreamVideoProvider::HasDecoder(unsigned int resId) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_decoders.count(resId) != 0;
}

size_t C_TResourceStreamVideoProvider::StoppedDecoders() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stoppedDecoders.size();
}
