#include "media/C_TVideoFrameAssembler.h"

#include "media/C_TVideoDepacketizer.h"

#include <algorithm>

namespace {

// An incomplete frame with this many complete frames behind it is taken as lost:
// a live call reorders packets by a frame or two, not more.
constexpr int kCompleteFramesBehindLost = 2;

} // namespace

C_TVideoFrameAssembler::S_TPending* C_TVideoFrameAssembler::FindOther(uint32_t timestamp)
{
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].used && m_slots[i].timestamp == timestamp) {
            m_lastSlot = i;
            return &m_slots[i];
        }
    return nullptr;
}

C_TVideoFrameAssembler::S_TPending& C_TVideoFrameAssembler::NewSlot(uint32_t timestamp)
{
    S_TPending* slot = nullptr;
    for (S_TPending& candidate : m_slots)
        if (!candidate.used) {
            slot = &candidate;
            break;
        }
    if (slot == nullptr) {
        m_slots.emplace_back();
        slot = &m_slots.back();
    }
    m_lastSlot = static_cast<size_t>(slot - m_slots.data());
    slot->used = true;
    slot->timestamp = timestamp;
    slot->packets.clear();
    slot->arena.clear();
    slot->inOrder = true;
    ++m_pendingCount;
    return *slot;
}

void C_TVideoFrameAssembler::Release(S_TPending& pending)
{
    pending.used = false;
    pending.packets.clear();
    pending.arena.clear();
    --m_pendingCount;
}

C_TVideoFrameAssembler::e_Insert C_TVideoFrameAssembler::InsertAny(const S_TRtpHeader& header, const uint8_t* payload,
                                                                   size_t length)
{
    const S_TRtpVideoHeader& video = header.video;
    if ((video.codec != S_TRtpVideoHeader::kCodecVp8 && video.codec != S_TRtpVideoHeader::kCodecVp9) || video.width == 0
        || video.height == 0 || video.width > kMaxWidth || video.height > kMaxHeight)
        return e_Insert::BadHeader;
    size_t offset = 0;
    bool keyStart = false;
    if (!video.isFirstPacket && video.codec == S_TRtpVideoHeader::kCodecVp8 && payload != nullptr && length > 1
        && (payload[0] & 0x80) == 0) {
        // Past a frame's first packet only the descriptor's size counts, and
        // a VP8 descriptor without its extension bit is that one byte.
        offset = 1;
    } else {
        // Only the descriptor is read into it: the rest of the sender's
        // header is not copied per packet.
        S_TRtpVideoHeader parsed;
        if (C_TVideoDepacketizer::Parse(video.codec, payload, length, parsed, offset)
            != C_TVideoDepacketizer::e_Result::Ok)
            return e_Insert::BadPayload;
        keyStart = video.isFirstPacket
                   && C_TVideoDepacketizer::StartsKeyFrame(video.codec, parsed, payload + offset, length - offset);
    }
    int64_t sequence = Unwrap(header.sequence);
    // A sender that starts a new encoder for the same stream counts its
    // packets from zero again while its clock runs on: a key frame that
    // starts behind the last frame handed on but is newer than it begins
    // that new count. Without this, one late packet of the old count, which
    // datagrams can bring after the stream's new start, would hold the new
    // count back as too old for as long as the old one had run.
    if (keyStart && m_lastDelivered >= 0 && sequence <= m_lastDelivered
        && static_cast<int32_t>(header.timestamp - m_lastTimestamp) > 0) {
        // The frames ready to leave stay: they are whole and in order.
        for (S_TPending& slot : m_slots)
            if (slot.used)
                Release(slot);
        m_haveSequence = false;
        m_lastDelivered = -1;
        m_waitKeyFrame = true;
        ++m_restarts;
        sequence = Unwrap(header.sequence);
    }
    if (sequence <= m_lastDelivered)
        return e_Insert::TooOld;

    S_TPending* found = Find(header.timestamp);
    if (found == nullptr) {
        found = &NewSlot(header.timestamp);
        found->codec = video.codec;
        found->width = video.width;
        found->height = video.height;
        found->rotation = video.rotation;
    }
    S_TPending& pending = *found;
    // Packets mostly arrive in order: then this one goes at the end, without a search.
    auto at = pending.packets.end();
    if (!pending.packets.empty() && pending.packets.back().sequence >= sequence)
        at = std::lower_bound(pending.packets.begin(), pending.packets.end(), sequence,
                              [](const S_TPacketRef& p, int64_t s) { return p.sequence < s; });
    if (at != pending.packets.end() && at->sequence == sequence)
        return e_Insert::Duplicate;
    const size_t slice = length - offset;
    if (pending.codec != video.codec || pending.arena.size() + slice > kMaxFrameBytes) {
        // A frame that changes codec midway or outgrows any real picture is a lie: all of it goes.
        const bool tooLarge = pending.codec == video.codec;
        Release(pending);
        ++m_dropped;
        return tooLarge ? e_Insert::TooLarge : e_Insert::BadHeader;
    }
    if (pending.arena.empty() && pending.arena.capacity() < m_spare.capacity())
        pending.arena.swap(m_spare);
    S_TPacketRef packet;
    packet.sequence = sequence;
    packet.offset = static_cast<uint32_t>(pending.arena.size());
    packet.size = static_cast<uint32_t>(slice);
    packet.first = video.isFirstPacket;
    packet.marker = header.marker;
    packet.keyStart = keyStart;
    pending.arena.insert(pending.arena.end(), payload + offset, payload + length);
    // A packet that goes after the others completes its frame only when it
    // carries the marker: the frame's last packet is then this one, and the
    // check is not made for every packet.
    bool mayComplete = header.marker;
    if (at == pending.packets.end()) {
        pending.packets.push_back(packet);
    } else {
        pending.inOrder = false;
        pending.packets.insert(at, packet);
        mayComplete = true;
    }
    // Only a frame completing, or too many pending, changes what can leave.
    if ((mayComplete && IsComplete(pending)) || m_pendingCount > kMaxPendingFrames)
        Flush();
    return e_Insert::Accepted;
}

void C_TVideoFrameAssembler::Flush()
{
    for (;;) {
        if (m_pendingCount == 0)
            return;
        // The pending frame that starts earliest in sequence order; in a
        // steady stream, the only one, which the last packet went to.
        S_TPending* oldest = nullptr;
        if (m_pendingCount == 1 && m_lastSlot < m_slots.size() && m_slots[m_lastSlot].used)
            oldest = &m_slots[m_lastSlot];
        else
            for (S_TPending& slot : m_slots)
                if (slot.used
                    && (oldest == nullptr || slot.packets.front().sequence < oldest->packets.front().sequence))
                    oldest = &slot;
        S_TPending& pending = *oldest;
        if (!IsComplete(pending)) {
            int completeBehind = 0;
            bool keyBehind = false;
            for (const S_TPending& other : m_slots)
                if (&other != &pending && IsComplete(other)) {
                    ++completeBehind;
                    keyBehind = keyBehind || other.packets.front().keyStart;
                }
            if (!keyBehind && completeBehind < kCompleteFramesBehindLost && m_pendingCount <= kMaxPendingFrames)
                return;
            // Taken as lost: what follows needs a key frame.
            Release(pending);
            m_waitKeyFrame = true;
            ++m_dropped;
            continue;
        }
        const int64_t firstSequence = pending.packets.front().sequence;
        const int64_t lastSequence = pending.packets.back().sequence;
        const bool key = pending.packets.front().keyStart;
        const bool follows = m_lastDelivered >= 0 && firstSequence == m_lastDelivered + 1;
        m_lastDelivered = lastSequence;
        m_lastTimestamp = pending.timestamp;
        if (!key && (m_waitKeyFrame || !follows)) {
            m_waitKeyFrame = true;
            Release(pending);
            ++m_dropped;
            continue;
        }
        m_waitKeyFrame = false;
        if (m_readyCount >= kMaxReadyFrames) {
            // Nobody decodes: keep the newest frames, and restart at a key frame.
            ClearReady();
            ++m_dropped;
            if (!key) {
                m_waitKeyFrame = true;
                Release(pending);
                continue;
            }
        }
        // A slot of the ring holds no bytes while it is free (PopFrame took
        // them, ClearReady let them go).
        S_TEncodedFrame& frame = m_ready[(m_readyHead + m_readyCount) % kMaxReadyFrames];
        ++m_readyCount;
        // Packets that came in order already lie in the arena as the frame.
        if (pending.inOrder) {
            frame.bytes.swap(pending.arena);
        } else {
            frame.bytes.resize(pending.arena.size());
            size_t at = 0;
            for (const S_TPacketRef& packet : pending.packets) {
                std::copy_n(pending.arena.data() + packet.offset, packet.size, frame.bytes.data() + at);
                at += packet.size;
            }
        }
        frame.timestamp = pending.timestamp;
        frame.keyFrame = key;
        frame.codec = pending.codec;
        frame.width = pending.width;
        frame.height = pending.height;
        frame.rotation = pending.rotation;
        Release(pending);
    }
}

bool C_TVideoFrameAssembler::PopFrame(S_TEncodedFrame& frame)
{
    if (m_readyCount == 0)
        return false;
    S_TEncodedFrame& front = m_ready[m_readyHead];
    m_readyHead = (m_readyHead + 1) % kMaxReadyFrames;
    --m_readyCount;
    std::vector<uint8_t> previous;
    previous.swap(frame.bytes);
    frame.bytes.swap(front.bytes);
    frame.timestamp = front.timestamp;
    frame.keyFrame = front.keyFrame;
    frame.codec = front.codec;
    frame.width = front.width;
    frame.height = front.height;
    frame.rotation = front.rotation;
    // The caller's previous buffer becomes the next arena: its storage, not its
    // old frame, which would sit before the next frame's slices.
    if (previous.capacity() > m_spare.capacity()) {
        m_spare.swap(previous);
        m_spare.clear();
    }
    return true;
}

void C_TVideoFrameAssembler::ClearReady()
{
    for (; m_readyCount > 0; --m_readyCount) {
        std::vector<uint8_t>().swap(m_ready[m_readyHead].bytes);
        m_readyHead = (m_readyHead + 1) % kMaxReadyFrames;
    }
}

void C_TVideoFrameAssembler::Reset()
{
    for (S_TPending& slot : m_slots)
        if (slot.used)
            Release(slot);
    ClearReady();
    m_haveSequence = false;
    m_lastDelivered = -1;
    m_waitKeyFrame = true;
}
