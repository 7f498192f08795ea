/*
 * Turns one encoded video frame into RTP payloads. The constructor does the shared work once: it
 * writes the frame's payload descriptor and divides the frame's size into slice lengths.
 * NextPacket then walks the frame with m_next and m_offset, copying the descriptor, setting the
 * bits that depend on the packet's place and appending the slice. WriteDescriptor builds the same
 * descriptor bytes for a given index without moving that walk.
 */
#include "media/C_TVideoPacketizer.h"

namespace {

bool HasVp8Extension(const S_TVp8Descriptor& d)
{
    return d.pictureId != S_TVp8Descriptor::kNoPictureId || d.tl0PicIdx != S_TVp8Descriptor::kNoTl0PicIdx
           || d.temporalIdx != S_TVp8Descriptor::kNoTemporalIdx || d.keyIdx != S_TVp8Descriptor::kNoKeyIdx;
}

// The descriptor of a packet inside the frame, neither its first nor its
// last; answers its size.
size_t WriteBaseDescriptor(uint8_t codec, const S_TRtpVideoHeader& header, bool keyFrame, uint8_t* out)
{
    size_t at = 0;
    if (codec == S_TRtpVideoHeader::kCodecVp9) {
        // I P L F B E V -: picture id, inter-picture predicted; B and E per packet.
        const S_TVp9Descriptor& d = header.vp9;
        uint8_t bits = 0;
        if (d.pictureId >= 0)
            bits |= 0x80;
        if (!keyFrame)
            bits |= 0x40;
        out[at++] = bits;
        // VP9 ids take the two-byte form here, even small ones: id 5 becomes 0x80 0x05.
        if (d.pictureId >= 0) {
            out[at++] = static_cast<uint8_t>(0x80 | ((d.pictureId >> 8) & 0x7F));
            out[at++] = static_cast<uint8_t>(d.pictureId & 0xFF);
        }
        return at;
    }
    const S_TVp8Descriptor& d = header.vp8;
    const bool extended = HasVp8Extension(d);
    // X R N S R PID: S per packet.
    uint8_t bits = static_cast<uint8_t>(d.partitionId & 0x07);
    if (extended)
        bits |= 0x80;
    if (d.nonReference)
        bits |= 0x20;
    out[at++] = bits;
    if (!extended)
        return at;
    uint8_t flags = 0;
    if (d.pictureId != S_TVp8Descriptor::kNoPictureId)
        flags |= 0x80;
    if (d.tl0PicIdx != S_TVp8Descriptor::kNoTl0PicIdx)
        flags |= 0x40;
    if (d.temporalIdx != S_TVp8Descriptor::kNoTemporalIdx)
        flags |= 0x20;
    if (d.keyIdx != S_TVp8Descriptor::kNoKeyIdx)
        flags |= 0x10;
    out[at++] = flags;
    if (d.pictureId != S_TVp8Descriptor::kNoPictureId) {
        // Up to 127 the id fits one byte whose top bit is clear; above that the top bit announces
        // a second byte, so 300 becomes 0x81 0x2C.
        if (d.pictureId > 0x7F) {
            out[at++] = static_cast<uint8_t>(0x80 | ((d.pictureId >> 8) & 0x7F));
            out[at++] = static_cast<uint8_t>(d.pictureId & 0xFF);
        } else {
            out[at++] = static_cast<uint8_t>(d.pictureId);
        }
    }
    if (d.tl0PicIdx != S_TVp8Descriptor::kNoTl0PicIdx)
        out[at++] = static_cast<uint8_t>(d.tl0PicIdx);
    // Temporal index, sync bit and key index share one byte: 2, set and 5 give 0x80 | 0x20 | 0x05
    // = 0xA5.
    if (d.temporalIdx != S_TVp8Descriptor::kNoTemporalIdx || d.keyIdx != S_TVp8Descriptor::kNoKeyIdx) {
        uint8_t tk = 0;
        if (d.temporalIdx != S_TVp8Descriptor::kNoTemporalIdx)
            tk |= static_cast<uint8_t>((d.temporalIdx & 0x03) << 6);
        if (d.layerSync)
            tk |= 0x20;
        if (d.keyIdx != S_TVp8Descriptor::kNoKeyIdx)
            tk |= static_cast<uint8_t>(d.keyIdx & 0x1F);
        out[at++] = tk;
    }
    return at;
}

} // namespace

C_TVideoPacketizer::C_TVideoPacketizer(uint8_t codec, const S_TRtpVideoHeader& header, bool keyFrame,
                                       const uint8_t* frame, size_t size, size_t maxPayload)
    : m_frame(frame)
{
    if (codec != S_TRtpVideoHeader::kCodecVp8 && codec != S_TRtpVideoHeader::kCodecVp9)
        return;
    m_descriptorSize = WriteBaseDescriptor(codec, header, keyFrame, m_descriptor);
    // VP9 marks the frame's first and last packet (B, E); VP8 its first (S:
    // the start of the partition, which is the frame's).
    m_firstBit = codec == S_TRtpVideoHeader::kCodecVp9 ? 0x08 : 0x10;
    m_lastBit = codec == S_TRtpVideoHeader::kCodecVp9 ? 0x04 : 0x00;
    // m_count stays 0 on this return, so NextPacket yields nothing; past it the capacity is at
    // least 1, which the division needs.
    if (frame == nullptr || size == 0 || maxPayload <= m_descriptorSize)
        return;
    const size_t capacity = maxPayload - m_descriptorSize;
    // Rounding up gives the fewest packets. 2500 bytes with 1197 free per packet need 3: base 833,
    // remainder 1, so slices of 834, 833 and 833.
    m_count = (size + capacity - 1) / capacity;
    m_base = size / m_count;
    m_longer = size % m_count;
}

size_t C_TVideoPacketizer::WriteDescriptor(uint8_t* out, size_t index) const
{
    if (m_descriptorSize == 0)
        return 0;
    for (size_t i = 0; i < m_descriptorSize; ++i)
        out[i] = m_descriptor[i];
    out[0] = FirstByte(index == 0, index + 1 == m_count);
    return m_descriptorSize;
}
