#include "media/C_TVideoFrameAssembler.h"

#include "media/C_TVideoDepacketizer.h"

#include <iterator>

namespace {

// An incomplete frame with this many complete frames behind it is taken as lost:
// a live call reorders packets by a frame or two, not more.
constexpr int kCompleteFramesBehindLost = 2;

} // namespace

int64_t C_TVideoFrameAssembler::Unwrap(uint16_t sequence)
{
    if (!m_haveSequence) {
        m_haveSequence = true;
        // Far from zero, so that packets just before the first still unwrap above -1.
        m_lastUnwrapped = (int64_t{1} << 20) + sequence;
        return m_lastUnwrapped;
    }
    const auto delta = static_cast<int16_t>(static_cast<uint16_t>(sequence - static_cast<uint16_t>(m_lastUnwrapped)));
    const int64_t unwrapped = m_lastUnwrapped + delta;
    if (unwrapped > m_lastUnwrapped)
        m_lastUnwrapped = unwrapped;
    return unwrapped;
}

C_TVideoFrameAssembler::e_Insert C_TVideoFrameAssembler::Insert(const S_TRtpHeader& header, const uint8_t* payload,
                                                                size_t length)
{
    const S_TRtpVideoHeader& video = header.video;
    if ((video.codec != S_TRtpVideoHeader::kCodecVp8 && video.codec != S_TRtpVideoHeader::kCodecVp9) || video.width == 0
        || video.height == 0 || video.width > kMaxWidth || video.height > kMaxHeight)
        return e_Insert::BadHeader;
    S_TRtpVideoHeader parsed = video;
    size_t offset = 0;
    if (C_TVideoDepacketizer::Parse(video.codec, payload, length, parsed, offset) != C_TVideoDepacketizer::e_Result::Ok)
        return e_Insert::BadPayload;
    const int64_t sequence = Unwrap(header.sequence);
    if (sequence <= m_lastDelivered)
        return e_Insert::TooOld;

    const auto existing = m_pending.find(header.timestamp);
    S_TPending& pending = m_pending[header.timestamp];
    if (existing == m_pending.end()) {
        pending.codec = video.codec;
        pending.width = video.width;
        pending.height = video.height;
        pending.rotation = video.rotation;
    }
    if (pending.packets.count(sequence) != 0)
        return e_Insert::Duplicate;
    const size_t slice = length - offset;
    if (pending.codec != video.codec || pending.bytes + slice > kMaxFrameBytes) {
        // A frame that changes codec midway or outgrows any real picture is a lie: all of it goes.
        const bool tooLarge = pending.codec == video.codec;
        m_pending.erase(header.timestamp);
        ++m_dropped;
        return tooLarge ? e_Insert::TooLarge : e_Insert::BadHeader;
    }
    S_TPacket& packet = pending.packets[sequence];
    packet.bytes.assign(payload + offset, payload + length);
    packet.first = video.isFirstPacket;
    packet.marker = header.marker;
    packet.keyStart =
        video.isFirstPacket && C_TVideoDepacketizer::StartsKeyFrame(video.codec, parsed, payload + offset, slice);
    pending.bytes += slice;
    Flush();
    return e_Insert::Accepted;
}

bool C_TVideoFrameAssembler::IsComplete(const S_TPending& pending)
{
    if (pending.packets.empty())
        return false;
    const auto& first = *pending.packets.begin();
    const auto& last = *pending.packets.rbegin();
    return first.second.first && last.second.marker
           && last.first - first.first + 1 == static_cast<int64_t>(pending.packets.size());
}

void C_TVideoFrameAssembler::Flush()
{
    for (;;) {
        // The pending frame that starts earliest in sequence order.
        auto oldest = m_pending.end();
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
            if (oldest == m_pending.end() || it->second.packets.begin()->first < oldest->second.packets.begin()->first)
                oldest = it;
        if (oldest == m_pending.end())
            return;
        S_TPending& pending = oldest->second;
        if (!IsComplete(pending)) {
            int completeBehind = 0;
            bool keyBehind = false;
            for (const auto& other : m_pending)
                if (&other.second != &pending && IsComplete(other.second)) {
                    ++completeBehind;
                    keyBehind = keyBehind || other.second.packets.begin()->second.keyStart;
                }
            if (!keyBehind && completeBehind < kCompleteFramesBehindLost && m_pending.size() <= kMaxPendingFrames)
                return;
            // Taken as lost: what follows needs a key frame.
            m_pending.erase(oldest);
            m_waitKeyFrame = true;
            ++m_dropped;
            continue;
        }
        const int64_t firstSequence = pending.packets.begin()->first;
        const int64_t lastSequence = pending.packets.rbegin()->first;
        const bool key = pending.packets.begin()->second.keyStart;
        const bool follows = m_lastDelivered >= 0 && firstSequence == m_lastDelivered + 1;
        if (!key && (m_waitKeyFrame || !follows)) {
            m_waitKeyFrame = true;
            m_lastDelivered = lastSequence;
            m_pending.erase(oldest);
            ++m_dropped;
            continue;
        }
        S_TEncodedFrame frame;
        frame.bytes.reserve(pending.bytes);
        for (const auto& packet : pending.packets)
            frame.bytes.insert(frame.bytes.end(), packet.second.bytes.begin(), packet.second.bytes.end());
        frame.timestamp = oldest->first;
        frame.keyFrame = key;
        frame.codec = pending.codec;
        frame.width = pending.width;
        frame.height = pending.height;
        frame.rotation = pending.rotation;
        m_pending.erase(oldest);
        m_waitKeyFrame = false;
        m_lastDelivered = lastSequence;
        if (m_ready.size() >= kMaxReadyFrames) {
            // Nobody decodes: keep the newest frames, and restart at a key frame.
            m_ready.clear();
            ++m_dropped;
            if (!key) {
                m_waitKeyFrame = true;
                continue;
            }
        }
        m_ready.push_back(std::move(frame));
    }
}

bool C_TVideoFrameAssembler::PopFrame(S_TEncodedFrame& frame)
{
    if (m_ready.empty())
        return false;
    frame = std::move(m_ready.front());
    m_ready.pop_front();
    return true;
}

void C_TVideoFrameAssembler::Reset()
{
    m_pending.clear();
    m_ready.clear();
    m_haveSequence = false;
    m_lastDelivered = -1;
    m_waitKeyFrame = true;
}
