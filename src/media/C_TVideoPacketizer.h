#pragma once

#include "media/S_TRtpHeader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Cuts one encoded VP8 or VP9 frame into RTP payloads of at most maxPayload
// bytes, each its payload descriptor followed by a slice of the frame; the
// slices are near-equal (they differ by one byte at most). The frame's bytes
// are not copied: they must outlive the packetiser.
class C_TVideoPacketizer
{
public:
    // codec is an RTP video codec number (S_TRtpVideoHeader::kCodecVp8 or kCodecVp9).
    C_TVideoPacketizer(uint8_t codec, const S_TRtpVideoHeader& header, bool keyFrame, const uint8_t* frame, size_t size,
                       size_t maxPayload);

    // Zero for an unknown codec, an empty frame or a payload too small for a descriptor.
    size_t PacketCount() const { return m_count; }
    // Writes the next payload into out (room for maxPayload bytes) and
    // answers its size; 0 when every packet has been taken. marker is set on
    // the last. Inline: a call per packet would cost a fair part of what the
    // copy of a packet's slice does.
    size_t NextPacket(uint8_t* out, bool& marker)
    {
        if (m_next >= m_count)
            return 0;
        const size_t slice = m_base + (m_next < m_longer ? 1 : 0);
        for (size_t i = 1; i < m_descriptorSize; ++i)
            out[i] = m_descriptor[i];
        out[0] = FirstByte(m_next == 0, m_next + 1 == m_count);
        std::memcpy(out + m_descriptorSize, m_frame + m_offset, slice);
        m_offset += slice;
        ++m_next;
        marker = m_next == m_count;
        return m_descriptorSize + slice;
    }

    // The descriptor bytes of packet index of count (exposed for tests and the golden).
    size_t WriteDescriptor(uint8_t* out, size_t index) const;

private:
    // The most a descriptor takes: VP8 with every extension and a 15-bit picture id.
    static constexpr size_t kMaxDescriptorBytes = 6;

    // The descriptor's first byte for a packet at that place in the frame.
    uint8_t FirstByte(bool first, bool last) const
    {
        return static_cast<uint8_t>(m_descriptor[0] | (first ? m_firstBit : 0) | (last ? m_lastBit : 0));
    }

    const uint8_t* const m_frame;
    size_t m_count = 0;
    // Every slice has m_base bytes, the first m_longer one more.
    size_t m_base = 0;
    size_t m_longer = 0;
    // Packets differ in their descriptor only by the bits that mark the
    // frame's first and last packet: the rest is written once per frame.
    uint8_t m_descriptor[kMaxDescriptorBytes] = {};
    size_t m_descriptorSize = 0;
    uint8_t m_firstBit = 0;
    uint8_t m_lastBit = 0;
    size_t m_next = 0;
    size_t m_offset = 0;
};
