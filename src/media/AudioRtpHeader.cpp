/*
 * Packs a sound message's RTP header into bytes and unpacks it again through a cursor. The two
 * chains must name the fields in the same order, since nothing in the buffer marks where a field
 * starts.
 */
#include "media/AudioRtpHeader.h"

#include "utils/C_TByteArray.h"
#include "utils/C_TByteArrayCursor.h"

// Little-endian fields, one after the other; one bounds check per header.
void CreateAudioRTPHeaderBuff(const S_TRtpHeader& header, C_TByteArray& buffer)
{
    buffer.resize(kAudioRtpHeaderSize);
    C_TByteArrayCursor cursor(buffer, 0);
    cursor.Put(header.marker)
        .Put(header.payloadType)
        .Put(header.comfortNoise)
        .Put(header.channels)
        .Put(header.frameType)
        .Put(header.sequence)
        .Put(header.ssrc)
        .Put(header.timestamp);
}

bool ReadAudioRTPHeaderBuff(const C_TByteArray& buffer, S_TRtpHeader& header)
{
    C_TByteArrayCursor cursor(buffer, 0);
    // This one check covers the eight reads below: 4 x 1 + 2 x 2 + 2 x 4 = 16 bytes. Doing it
    // first keeps header from being half filled.
    if (!cursor.Fits(kAudioRtpHeaderSize))
        return false;
    cursor.Get(header.marker)
        .Get(header.payloadType)
        .Get(header.comfortNoise)
        .Get(header.channels)
        .Get(header.frameType)
        .Get(header.sequence)
        .Get(header.ssrc)
        .Get(header.timestamp);
    return true;
}
