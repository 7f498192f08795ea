#include "media/VideoRtpHeader.h"

#include "utils/C_TByteArray.h"

namespace {

uint8_t RotationCode(int degrees)
{
    switch (degrees) {
    case 90: return 1;
    case 180: return 2;
    case 270: return 3;
    default: return 0;
    }
}

} // namespace

void CreateVideoRTPHeaderBuff(const S_TRtpHeader& header, C_TByteArray& buffer)
{
    buffer.resize(kVideoRtpHeaderSize);
    unsigned int at = buffer.SetData(0u, header.marker);
    at = buffer.SetData(at, header.payloadType);
    at = buffer.SetData(at, header.frameType);
    at = buffer.SetData(at, header.sequence);
    at = buffer.SetData(at, header.ssrc);
    at = buffer.SetData(at, header.timestamp);
    at = buffer.SetData(at, header.video.width);
    at = buffer.SetData(at, header.video.height);
    at = buffer.SetData(at, header.video.isFirstPacket);
    buffer.SetData(at, RotationCode(header.video.rotation));
}

bool ReadVideoRTPHeaderBuff(const C_TByteArray& buffer, S_TRtpHeader& header)
{
    if (buffer.size() < kVideoRtpHeaderSize)
        return false;
    unsigned int at = buffer.GetData(0u, header.marker);
    at = buffer.GetData(at, header.payloadType);
    at = buffer.GetData(at, header.frameType);
    at = buffer.GetData(at, header.sequence);
    at = buffer.GetData(at, header.ssrc);
    at = buffer.GetData(at, header.timestamp);
    at = buffer.GetData(at, header.video.width);
    at = buffer.GetData(at, header.video.height);
    at = buffer.GetData(at, header.video.isFirstPacket);
    unsigned char rotation = 0;
    buffer.GetData(at, rotation);
    header.video.rotation = rotation >= 1 && rotation <= 3 ? static_cast<int>(90 * rotation) : 0;
    header.ntpTimeMs = header.timestamp;
    const uint8_t type = header.payloadType;
    header.video.codec = type >= S_TRtpHeader::kPayloadVideoBase && type <= S_TRtpHeader::kPayloadVideoBase + 2
                             ? static_cast<uint8_t>(type - 98)
                             : S_TRtpVideoHeader::kCodecNone;
    return true;
}
