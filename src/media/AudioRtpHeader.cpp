#include "media/AudioRtpHeader.h"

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

} // namespace

void CreateAudioRTPHeaderBuff(const S_TRtpHeader& header, C_TByteArray& buffer)
{
    buffer.resize(kAudioRtpHeaderSize);
    char* at = buffer.data();
    PutLittle(at + 0, header.marker ? 1 : 0, 1);
    PutLittle(at + 1, header.payloadType, 1);
    PutLittle(at + 2, header.comfortNoise ? 1 : 0, 1);
    PutLittle(at + 3, header.channels, 1);
    PutLittle(at + 4, header.frameType, 2);
    PutLittle(at + 6, header.sequence, 2);
    PutLittle(at + 8, header.ssrc, 4);
    PutLittle(at + 12, header.timestamp, 4);
}

bool ReadAudioRTPHeaderBuff(const C_TByteArray& buffer, S_TRtpHeader& header)
{
    if (buffer.size() < kAudioRtpHeaderSize)
        return false;
    const char* at = buffer.constData();
    header.marker = GetLittle(at + 0, 1) != 0;
    header.payloadType = static_cast<uint8_t>(GetLittle(at + 1, 1));
    header.comfortNoise = GetLittle(at + 2, 1) != 0;
    header.channels = static_cast<uint8_t>(GetLittle(at + 3, 1));
    header.frameType = static_cast<uint16_t>(GetLittle(at + 4, 2));
    header.sequence = static_cast<uint16_t>(GetLittle(at + 6, 2));
    header.ssrc = GetLittle(at + 8, 4);
    header.timestamp = GetLittle(at + 12, 4);
    return true;
}
