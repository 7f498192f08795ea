#include "media/VideoRtpHeader.h"

#include "utils/C_TByteArray.h"

namespace {

void PutLittle(char* at, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        at[i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
}

uint32_t GetLittle(const char* at, int width)
{
    uint32_t value = 0;
    for (int i = 0; i < width; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(at[i])) << (8 * i);
    return value;
}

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
    char* at = buffer.data();
    PutLittle(at + 0, header.marker ? 1 : 0, 1);
    PutLittle(at + 1, header.payloadType, 1);
    PutLittle(at + 2, header.frameType, 2);
    PutLittle(at + 4, header.sequence, 2);
    PutLittle(at + 6, header.ssrc, 4);
    PutLittle(at + 10, header.timestamp, 4);
    PutLittle(at + 14, header.video.width, 2);
    PutLittle(at + 16, header.video.height, 2);
    PutLittle(at + 18, header.video.isFirstPacket ? 1 : 0, 1);
    PutLittle(at + 19, RotationCode(header.video.rotation), 1);
}

bool ReadVideoRTPHeaderBuff(const C_TByteArray& buffer, S_TRtpHeader& header)
{
    if (buffer.size() < kVideoRtpHeaderSize)
        return false;
    const char* at = buffer.constData();
    header.marker = GetLittle(at + 0, 1) != 0;
    header.payloadType = static_cast<uint8_t>(GetLittle(at + 1, 1));
    header.frameType = static_cast<uint16_t>(GetLittle(at + 2, 2));
    header.sequence = static_cast<uint16_t>(GetLittle(at + 4, 2));
    header.ssrc = GetLittle(at + 6, 4);
    header.timestamp = GetLittle(at + 10, 4);
    header.video.width = static_cast<uint16_t>(GetLittle(at + 14, 2));
    header.video.height = static_cast<uint16_t>(GetLittle(at + 16, 2));
    header.video.isFirstPacket = GetLittle(at + 18, 1) != 0;
    const uint32_t rotation = GetLittle(at + 19, 1);
    header.video.rotation = rotation >= 1 && rotation <= 3 ? static_cast<int>(90 * rotation) : 0;
    header.ntpTimeMs = header.timestamp;
    const uint8_t type = header.payloadType;
    header.video.codec = type >= S_TRtpHeader::kPayloadVideoBase && type <= S_TRtpHeader::kPayloadVideoBase + 2
                             ? static_cast<uint8_t>(type - 98)
                             : S_TRtpVideoHeader::kCodecNone;
    return true;
}
