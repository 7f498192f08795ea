#include "media/C_TVideoDepacketizer.h"

namespace {

using e_Result = C_TVideoDepacketizer::e_Result;

e_Result ParseVp8(const uint8_t* p, size_t length, S_TVp8Descriptor& d, size_t& offset)
{
    size_t at = 0;
    const uint8_t first = p[at++];
    // Field by field: a whole default descriptor assigned at once is built on
    // the stack and read back across two stores, which stalls every packet.
    d.pictureId = S_TVp8Descriptor::kNoPictureId;
    d.tl0PicIdx = S_TVp8Descriptor::kNoTl0PicIdx;
    d.temporalIdx = S_TVp8Descriptor::kNoTemporalIdx;
    d.layerSync = false;
    d.keyIdx = S_TVp8Descriptor::kNoKeyIdx;
    d.nonReference = (first & 0x20) != 0;
    d.beginningOfPartition = (first & 0x10) != 0;
    d.partitionId = first & 0x07;
    // The 3-bit PartID cannot name more than VP8's eight partitions.
    if ((first & 0x80) != 0) {
        if (at >= length)
            return e_Result::Truncated;
        const uint8_t flags = p[at++];
        if ((flags & 0x80) != 0) {
            if (at >= length)
                return e_Result::Truncated;
            const uint8_t high = p[at++];
            if ((high & 0x80) != 0) {
                if (at >= length)
                    return e_Result::Truncated;
                d.pictureId = static_cast<int16_t>(((high & 0x7F) << 8) | p[at++]);
            } else {
                d.pictureId = static_cast<int16_t>(high);
            }
        }
        if ((flags & 0x40) != 0) {
            if (at >= length)
                return e_Result::Truncated;
            d.tl0PicIdx = p[at++];
        }
        if ((flags & 0x30) != 0) {
            if (at >= length)
                return e_Result::Truncated;
            const uint8_t tk = p[at++];
            if ((flags & 0x20) != 0) {
                d.temporalIdx = static_cast<uint8_t>(tk >> 6);
                d.layerSync = (tk & 0x20) != 0;
            }
            if ((flags & 0x10) != 0)
                d.keyIdx = tk & 0x1F;
        }
    }
    offset = at;
    return e_Result::Ok;
}

e_Result ParseVp9(const uint8_t* p, size_t length, S_TVp9Descriptor& d, size_t& offset)
{
    size_t at = 0;
    const uint8_t first = p[at++];
    d.pictureId = -1;
    d.temporalIdx = 0;
    d.spatialIdx = 0;
    d.tl0PicIdx = -1;
    const bool hasPictureId = (first & 0x80) != 0;
    d.interPicPredicted = (first & 0x40) != 0;
    const bool hasLayers = (first & 0x20) != 0;
    d.flexibleMode = (first & 0x10) != 0;
    d.beginningOfFrame = (first & 0x08) != 0;
    d.endOfFrame = (first & 0x04) != 0;
    const bool hasStructure = (first & 0x02) != 0;
    if (hasPictureId) {
        if (at >= length)
            return e_Result::Truncated;
        const uint8_t high = p[at++];
        if ((high & 0x80) != 0) {
            if (at >= length)
                return e_Result::Truncated;
            d.pictureId = static_cast<int16_t>(((high & 0x7F) << 8) | p[at++]);
        } else {
            d.pictureId = static_cast<int16_t>(high);
        }
    }
    if (hasLayers) {
        if (at >= length)
            return e_Result::Truncated;
        const uint8_t layers = p[at++];
        d.temporalIdx = static_cast<uint8_t>(layers >> 5);
        d.spatialIdx = static_cast<uint8_t>((layers >> 1) & 0x07);
        if (!d.flexibleMode) {
            if (at >= length)
                return e_Result::Truncated;
            d.tl0PicIdx = p[at++];
        }
    }
    if (d.flexibleMode && d.interPicPredicted) {
        // Up to three reference differences, each byte saying whether another follows.
        for (int i = 0;; ++i) {
            if (i == 3)
                return e_Result::BadDescriptor;
            if (at >= length)
                return e_Result::Truncated;
            if ((p[at++] & 0x01) == 0)
                break;
        }
    }
    if (hasStructure) {
        if (at >= length)
            return e_Result::Truncated;
        const uint8_t ss = p[at++];
        const size_t spatialLayers = static_cast<size_t>(ss >> 5) + 1;
        if ((ss & 0x10) != 0)
            at += 4 * spatialLayers;
        if ((ss & 0x08) != 0) {
            if (at >= length)
                return e_Result::Truncated;
            const size_t groups = p[at++];
            for (size_t g = 0; g < groups; ++g) {
                if (at >= length)
                    return e_Result::Truncated;
                const size_t references = (p[at++] >> 2) & 0x03;
                at += references;
            }
        }
        if (at > length)
            return e_Result::Truncated;
    }
    offset = at;
    return e_Result::Ok;
}

} // namespace

C_TVideoDepacketizer::e_Result C_TVideoDepacketizer::Parse(uint8_t codec, const uint8_t* payload, size_t length,
                                                           S_TRtpVideoHeader& video, size_t& offset)
{
    if (payload == nullptr || length == 0)
        return e_Result::Empty;
    e_Result result = e_Result::UnknownCodec;
    if (codec == S_TRtpVideoHeader::kCodecVp8)
        result = ParseVp8(payload, length, video.vp8, offset);
    else if (codec == S_TRtpVideoHeader::kCodecVp9)
        result = ParseVp9(payload, length, video.vp9, offset);
    if (result == e_Result::Ok && offset >= length)
        return e_Result::Truncated;
    return result;
}

bool C_TVideoDepacketizer::StartsKeyFrame(uint8_t codec, const S_TRtpVideoHeader& video, const uint8_t* frameBytes,
                                          size_t length)
{
    if (codec == S_TRtpVideoHeader::kCodecVp9)
        return video.vp9.beginningOfFrame && !video.vp9.interPicPredicted && video.vp9.spatialIdx == 0;
    if (codec != S_TRtpVideoHeader::kCodecVp8 || length == 0 || frameBytes == nullptr)
        return false;
    // The frame tag's lowest bit is 0 on a key frame.
    return video.vp8.beginningOfPartition && video.vp8.partitionId == 0 && (frameBytes[0] & 0x01) == 0;
}
