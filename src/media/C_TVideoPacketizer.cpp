#include "media/C_TVideoPacketizer.h"

#include <cstring>

namespace {

bool HasVp8Extension(const S_TVp8Descriptor& d)
{
    return d.pictureId != S_TVp8Descriptor::kNoPictureId || d.tl0PicIdx != S_TVp8Descriptor::kNoTl0PicIdx
           || d.temporalIdx != S_TVp8Descriptor::kNoTemporalIdx || d.keyIdx != S_TVp8Descriptor::kNoKeyIdx;
}

} // namespace

C_TVideoPacketizer::C_TVideoPacketizer(uint8_t codec, const S_TRtpVideoHeader& header, bool keyFrame,
                                       const uint8_t* frame, size_t size, size_t maxPayload)
    : m_codec(codec)
    , m_header(header)
    , m_keyFrame(keyFrame)
    , m_frame(frame)
    , m_size(size)
{
    if (codec != S_TRtpVideoHeader::kCodecVp8 && codec != S_TRtpVideoHeader::kCodecVp9)
        return;
    const size_t descriptor = DescriptorSize();
    if (frame == nullptr || size == 0 || maxPayload <= descriptor)
        return;
    const size_t capacity = maxPayload - descriptor;
    m_count = (size + capacity - 1) / capacity;
    m_base = size / m_count;
    m_longer = size % m_count;
    // A descriptor differs between packets only by where the packet sits in
    // the frame: each of the four forms is written once here, not per packet.
    for (size_t form = 0; form < 4; ++form)
        m_descriptorSize = WriteDescriptor(m_descriptors[form], (form & kFirst) != 0, (form & kLast) != 0);
}

size_t C_TVideoPacketizer::DescriptorSize() const
{
    if (m_codec == S_TRtpVideoHeader::kCodecVp9)
        return 1 + (m_header.vp9.pictureId >= 0 ? 2 : 0);
    const S_TVp8Descriptor& d = m_header.vp8;
    if (!HasVp8Extension(d))
        return 1;
    size_t size = 2;
    if (d.pictureId != S_TVp8Descriptor::kNoPictureId)
        size += d.pictureId > 0x7F ? 2 : 1;
    if (d.tl0PicIdx != S_TVp8Descriptor::kNoTl0PicIdx)
        size += 1;
    if (d.temporalIdx != S_TVp8Descriptor::kNoTemporalIdx || d.keyIdx != S_TVp8Descriptor::kNoKeyIdx)
        size += 1;
    return size;
}

size_t C_TVideoPacketizer::WriteDescriptor(uint8_t* out, size_t index) const
{
    return WriteDescriptor(out, index == 0, index + 1 == m_count);
}

size_t C_TVideoPacketizer::WriteDescriptor(uint8_t* out, bool first, bool last) const
{
    size_t at = 0;
    if (m_codec == S_TRtpVideoHeader::kCodecVp9) {
        // I P L F B E V -: picture id, inter-picture predicted, begin and end of frame.
        const S_TVp9Descriptor& d = m_header.vp9;
        uint8_t bits = 0;
        if (d.pictureId >= 0)
            bits |= 0x80;
        if (!m_keyFrame)
            bits |= 0x40;
        if (first)
            bits |= 0x08;
        if (last)
            bits |= 0x04;
        out[at++] = bits;
        if (d.pictureId >= 0) {
            out[at++] = static_cast<uint8_t>(0x80 | ((d.pictureId >> 8) & 0x7F));
            out[at++] = static_cast<uint8_t>(d.pictureId & 0xFF);
        }
        return at;
    }
    const S_TVp8Descriptor& d = m_header.vp8;
    const bool extended = HasVp8Extension(d);
    // X R N S R PID: the start bit is on the first packet of the partition, which is the frame's.
    uint8_t bits = static_cast<uint8_t>(d.partitionId & 0x07);
    if (extended)
        bits |= 0x80;
    if (d.nonReference)
        bits |= 0x20;
    if (first)
        bits |= 0x10;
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
        if (d.pictureId > 0x7F) {
            out[at++] = static_cast<uint8_t>(0x80 | ((d.pictureId >> 8) & 0x7F));
            out[at++] = static_cast<uint8_t>(d.pictureId & 0xFF);
        } else {
            out[at++] = static_cast<uint8_t>(d.pictureId);
        }
    }
    if (d.tl0PicIdx != S_TVp8Descriptor::kNoTl0PicIdx)
        out[at++] = static_cast<uint8_t>(d.tl0PicIdx);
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

size_t C_TVideoPacketizer::NextPacket(uint8_t* out, bool& marker)
{
    if (m_next >= m_count)
        return 0;
    const size_t slice = m_base + (m_next < m_longer ? 1 : 0);
    const size_t form = (m_next == 0 ? kFirst : 0) | (m_next + 1 == m_count ? kLast : 0);
    const uint8_t* descriptor = m_descriptors[form];
    for (size_t i = 0; i < m_descriptorSize; ++i)
        out[i] = descriptor[i];
    std::memcpy(out + m_descriptorSize, m_frame + m_offset, slice);
    m_offset += slice;
    ++m_next;
    marker = m_next == m_count;
    return m_descriptorSize + slice;
}
