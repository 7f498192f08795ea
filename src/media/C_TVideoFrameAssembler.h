#pragma once

#include "media/S_TRtpHeader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// One encoded frame put back together from its packets.
struct S_TEncodedFrame
{
    std::vector<uint8_t> bytes;
    uint32_t timestamp = 0;
    bool keyFrame = false;
    uint8_t codec = S_TRtpVideoHeader::kCodecNone;
    uint16_t width = 0;
    uint16_t height = 0;
    int rotation = 0;
};

// Puts received VP8/VP9 packets back into frames: packets are ordered by
// sequence number (wrapping at 65535) and grouped by timestamp; a frame is
// complete from its first-packet flag to its marker without a gap. After a
// lost frame, delta frames are dropped until a key frame. A key frame of a
// sender that counts its packets from zero again (its timestamps going on)
// starts over. Memory is bounded: at most kMaxPendingFrames incomplete
// frames of kMaxFrameBytes each, the oldest expiring first. Not thread-safe:
// the owner locks.
class C_TVideoFrameAssembler
{
public:
    static constexpr size_t kMaxPendingFrames = 16;
    static constexpr size_t kMaxFrameBytes = 4 * 1024 * 1024;
    static constexpr size_t kMaxReadyFrames = 8;
    static constexpr uint16_t kMaxWidth = 1920;
    static constexpr uint16_t kMaxHeight = 1080;

    enum class e_Insert
    {
        Accepted,
        Duplicate,
        TooOld,
        BadHeader,
        BadPayload,
        TooLarge
    };

    // header is the packet's RTP header with its video part; payload holds
    // the descriptor and the frame's slice.
    e_Insert Insert(const S_TRtpHeader& header, const uint8_t* payload, size_t length)
    {
        S_TPending* pending = NextInOrder(header, payload, length);
        return pending != nullptr ? Append(*pending, header, payload, length) : InsertAny(header, payload, length);
    }
    // The oldest complete frame, in decoding order; false when none. The
    // buffer frame held before is kept for the frames that follow.
    bool PopFrame(S_TEncodedFrame& frame);
    bool HasFrame() const { return m_readyCount > 0; }

    size_t PendingFrames() const { return m_pendingCount; }
    unsigned int DroppedFrames() const { return m_dropped; }
    // Key frames that started the sender's count over: everything before
    // each was forgotten.
    unsigned int Restarts() const { return m_restarts; }
    // Forgets everything; the next frame must be a key frame.
    void Reset();

private:
    struct S_TPacketRef
    {
        int64_t sequence = 0;
        // Where the packet's slice sits in the frame's arena.
        uint32_t offset = 0;
        uint32_t size = 0;
        bool first = false;
        bool marker = false;
        bool keyStart = false;
    };
    // One frame being put together. The slots are kept and reused with their
    // storage, so a steady stream allocates nothing per packet.
    struct S_TPending
    {
        bool used = false;
        uint32_t timestamp = 0;
        // Sorted by sequence.
        std::vector<S_TPacketRef> packets;
        // The slices in arrival order.
        std::vector<uint8_t> arena;
        // Every packet came after the one before in sequence order: the
        // arena holds the frame as it leaves.
        bool inOrder = true;
        uint8_t codec = S_TRtpVideoHeader::kCodecNone;
        uint16_t width = 0;
        uint16_t height = 0;
        int rotation = 0;
    };

    // The per-packet steps are defined here so that they inline: built
    // position-independent, as Qt asks, a function defined only in the .cpp
    // may be replaced at load time, so the compiler calls it for every packet.
    int64_t Unwrap(uint16_t sequence)
    {
        if (!m_haveSequence) {
            m_haveSequence = true;
            // Far from zero, so that packets just before the first still unwrap above -1.
            m_lastUnwrapped = (int64_t{1} << 20) + sequence;
            return m_lastUnwrapped;
        }
        const auto delta =
            static_cast<int16_t>(static_cast<uint16_t>(sequence - static_cast<uint16_t>(m_lastUnwrapped)));
        const int64_t unwrapped = m_lastUnwrapped + delta;
        if (unwrapped > m_lastUnwrapped)
            m_lastUnwrapped = unwrapped;
        return unwrapped;
    }
    static bool IsComplete(const S_TPending& pending)
    {
        if (!pending.used || pending.packets.empty())
            return false;
        const S_TPacketRef& first = pending.packets.front();
        const S_TPacketRef& last = pending.packets.back();
        return first.first && last.marker
               && last.sequence - first.sequence + 1 == static_cast<int64_t>(pending.packets.size());
    }
    S_TPending* Find(uint32_t timestamp)
    {
        // A frame's packets come together: the slot of the packet before is the likely one.
        if (m_lastSlot < m_slots.size() && m_slots[m_lastSlot].used && m_slots[m_lastSlot].timestamp == timestamp)
            return &m_slots[m_lastSlot];
        return FindOther(timestamp);
    }
    // The frame that packet continues when it is the common one: the next in
    // sequence of the frame the packet before went to, behind a plain
    // one-byte VP8 descriptor, with the header that frame's first packet
    // passed. It then goes to the end of that frame without a lookup, a
    // descriptor parse or a search; null for every other packet.
    S_TPending* NextInOrder(const S_TRtpHeader& header, const uint8_t* payload, size_t length)
    {
        if (m_lastSlot >= m_slots.size())
            return nullptr;
        S_TPending& pending = m_slots[m_lastSlot];
        const S_TRtpVideoHeader& video = header.video;
        if (!pending.used || video.isFirstPacket || video.codec != S_TRtpVideoHeader::kCodecVp8
            || pending.codec != video.codec || pending.timestamp != header.timestamp || pending.width != video.width
            || pending.height != video.height || payload == nullptr || length < 2 || (payload[0] & 0x80) != 0
            || pending.packets.empty() || pending.arena.size() + (length - 1) > kMaxFrameBytes)
            return nullptr;
        const int64_t next = pending.packets.back().sequence + 1;
        if (static_cast<uint16_t>(next) != header.sequence || Unwrap(header.sequence) != next
            || next <= m_lastDelivered)
            return nullptr;
        return &pending;
    }
    e_Insert Append(S_TPending& pending, const S_TRtpHeader& header, const uint8_t* payload, size_t length)
    {
        S_TPacketRef packet;
        packet.sequence = pending.packets.back().sequence + 1;
        packet.offset = static_cast<uint32_t>(pending.arena.size());
        packet.size = static_cast<uint32_t>(length - 1);
        packet.marker = header.marker;
        pending.arena.insert(pending.arena.end(), payload + 1, payload + length);
        pending.packets.push_back(packet);
        if ((header.marker && IsComplete(pending)) || m_pendingCount > kMaxPendingFrames)
            Flush();
        return e_Insert::Accepted;
    }
    // Every packet NextInOrder leaves: the header and descriptor read whole,
    // the frame looked up, the packet placed in sequence order.
    e_Insert InsertAny(const S_TRtpHeader& header, const uint8_t* payload, size_t length);
    S_TPending* FindOther(uint32_t timestamp);
    S_TPending& NewSlot(uint32_t timestamp);
    void Release(S_TPending& pending);
    // Hands on complete frames in sequence order, giving up frames taken as lost.
    void Flush();
    // Lets the frames waiting to leave go, with their storage.
    void ClearReady();

    std::vector<S_TPending> m_slots;
    // The slot the last packet went to.
    size_t m_lastSlot = 0;
    size_t m_pendingCount = 0;
    // The complete frames in decoding order: a ring, so that a frame passing
    // through costs no queue node.
    std::array<S_TEncodedFrame, kMaxReadyFrames> m_ready;
    size_t m_readyHead = 0;
    size_t m_readyCount = 0;
    // A frame buffer the caller gave back through PopFrame, for the next arena.
    std::vector<uint8_t> m_spare;
    bool m_haveSequence = false;
    int64_t m_lastUnwrapped = 0;
    // The last sequence number of the last frame handed on (or dropped
    // whole); -1 before the first. Its timestamp.
    int64_t m_lastDelivered = -1;
    uint32_t m_lastTimestamp = 0;
    unsigned int m_restarts = 0;
    bool m_waitKeyFrame = true;
    unsigned int m_dropped = 0;
};
