#pragma once

#include "media/S_TRtpHeader.h"

class C_TByteArray;

// The 20-byte little-endian form in which each video packet carries its RTP
// header: marker (1), payload type (1), frame type (2), sequence (2), SSRC
// (4), timestamp in ms (4), width (2), height (2), first packet (1) and
// rotation code (1: 90, 2: 180, 3: 270, 0 otherwise).
constexpr int kVideoRtpHeaderSize = 20;

// Sizes buffer to 20 bytes and writes header into it.
void CreateVideoRTPHeaderBuff(const S_TRtpHeader& header, C_TByteArray& buffer);
// False, header untouched, when buffer holds fewer than 20 bytes. The codec
// is payload type - 98 for payload types 100 to 102, else none.
bool ReadVideoRTPHeaderBuff(const C_TByteArray& buffer, S_TRtpHeader& header);
// The largest RTP payload of a video packet, descriptor included.
constexpr unsigned int GetUDPDataSize()
{
    return 1348;
}
