#include "media/AudioRtpHeader.h"

#include "utils/C_TByteArray.h"

// The byte codec writes little-endian fields, one after the other.
void CreateAudioRTPHeaderBuff(const S_TRtpHeader& header, C_TByteArray& buffer)
{
    buffer.resize(kAudioRtpHeaderSize);
    unsigned int at = buffer.SetData(0u, header.marker);
    at = buffer.SetData(at, header.payloadType);
    at = buffer.SetData(at, header.comfortNoise);
    at = buffer.SetData(at, header.channels);
    at = buffer.SetData(at, header.frameType);
    at = buffer.SetData(at, header.sequence);
    at = buffer.SetData(at, header.ssrc);
    buffer.SetData(at, header.timestamp);
}

bool ReadAudioRTPHeaderBuff(const C_TByteArray& buffer, S_TRtpHeader& header)
{
    if (buffer.size() < kAudioRtpHeaderSize)
        return false;
    unsigned int at = buffer.GetData(0u, header.marker);
    at = buffer.GetData(at, header.payloadType);
    at = buffer.GetData(at, header.comfortNoise);
    at = buffer.GetData(at, header.channels);
    at = buffer.GetData(at, header.frameType);
    at = buffer.GetData(at, header.sequence);
    at = buffer.GetData(at, header.ssrc);
    buffer.GetData(at, header.timestamp);
    return true;
}
