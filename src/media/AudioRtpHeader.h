#pragma once

#include "media/S_TRtpHeader.h"

class C_TByteArray;

// The 16-byte little-endian form in which each sound message carries its RTP
// header: marker, payload type, comfort noise, channels (1 byte each), frame
// type and sequence (2 bytes each), SSRC and timestamp (4 bytes each).
constexpr int kAudioRtpHeaderSize = 16;

// Sizes buffer to 16 bytes and writes header into it.
void CreateAudioRTPHeaderBuff(const S_TRtpHeader& header, C_TByteArray& buffer);
// False, header untouched, when buffer holds fewer than 16 bytes.
bool ReadAudioRTPHeaderBuff(const C_TByteArray& buffer, S_TRtpHeader& header);
