/*
 * Packs a packet's RTP header into its fixed 20-byte form and reads it back. The order and width
 * of the chained calls in both functions are the layout itself, so a change in one needs the same
 * change in the other. Capture time and codec do not travel: the reader derives them from the
 * timestamp and the payload type.
 */
#include "media/VideoRtpHeader.h"

#include "utils/C_TByteArray.h"
#include "utils/C_TByteArrayCursor.h"

namespace {

// Any angle but the three quarter turns, 45 for instance, becomes code 0 and reads back as 0
// degrees.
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
    C_TByteArrayCursor cursor(buffer, 0);
    cursor.Put(header.marker)
        .Put(header.payloadType)
        .Put(header.frameType)
        .Put(header.sequence)
        .Put(header.ssrc)
        .Put(header.timestamp)
        .Put(header.video.width)
        .Put(header.video.height)
        .Put(header.video.isFirstPacket)
        .Put(RotationCode(header.video.rotation));
}

bool ReadVideoRTPHeaderBuff(const C_TByteArray& buffer, S_TRtpHeader& header)
{
    C_TByteArrayCursor cursor(buffer, 0);
    if (!cursor.Fits(kVideoRtpHeaderSize))
        return false;
    unsigned char rotation = 0;
    cursor.Get(header.marker)
        .Get(header.payloadType)
        .Get(header.frameType)
        .Get(header.sequence)
        .Get(header.ssrc)
        .Get(header.timestamp)
        .Get(header.video.width)
        .Get(header.video.height)
        .Get(header.video.isFirstPacket)
        .Get(rotation);
    // Code 3 gives 270; an unknown code such as 7 gives 0.
    header.video.rotation = rotation >= 1 && rotation <= 3 ? static_cast<int>(90 * rotation) : 0;
    header.ntpTimeMs = header.timestamp;
    const uint8_t type = header.payloadType;
    // Payload type 101 gives codec 3, VP9.
    header.video.codec = type >= S_TRtpHeader::kPayloadVideoBase && type <= S_TRtpHeader::kPayloadVideoBase + 2
                             ? static_cast<uint8_t>(type - 98)
                             : S_TRtpVideoHeader::kCodecNone;
    return true;
}
