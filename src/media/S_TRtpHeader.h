#pragma once

#include <cstdint>

// The VP8 payload descriptor of one packet (the X, N, S, PartID bits and the
// I, L, T, K extensions); a field at its no-value marker is not written.
struct S_TVp8Descriptor
{
    static constexpr int16_t kNoPictureId = -1;
    static constexpr int16_t kNoTl0PicIdx = -1;
    static constexpr uint8_t kNoTemporalIdx = 0xFF;
    static constexpr int kNoKeyIdx = -1;

    bool nonReference = false;
    int16_t pictureId = kNoPictureId;
    int16_t tl0PicIdx = kNoTl0PicIdx;
    uint8_t temporalIdx = kNoTemporalIdx;
    bool layerSync = false;
    int keyIdx = kNoKeyIdx;
    uint8_t partitionId = 0;
    bool beginningOfPartition = false;
};

// The VP9 payload descriptor fields a receiver uses; the scalability
// structure is skipped, not kept.
struct S_TVp9Descriptor
{
    bool interPicPredicted = false;
    bool flexibleMode = false;
    bool beginningOfFrame = false;
    bool endOfFrame = false;
    int16_t pictureId = -1;
    uint8_t temporalIdx = 0;
    uint8_t spatialIdx = 0;
    int16_t tl0PicIdx = -1;
};

// The video part of a packet's header: what the 20-byte video header carries
// beyond the common fields, and the codec's payload descriptor.
struct S_TRtpVideoHeader
{
    // RTP video codec numbers: 0 none, 2 VP8, 3 VP9, 4 H.264.
    static constexpr uint8_t kCodecNone = 0;
    static constexpr uint8_t kCodecVp8 = 2;
    static constexpr uint8_t kCodecVp9 = 3;
    static constexpr uint8_t kCodecH264 = 4;

    uint8_t codec = kCodecNone;
    uint16_t width = 0;
    uint16_t height = 0;
    // Degrees: 0, 90, 180 or 270.
    int rotation = 0;
    bool isFirstPacket = false;
    S_TVp8Descriptor vp8;
    S_TVp9Descriptor vp9;
};

// The RTP header of one audio or video packet, as the room's media servers
// relay it. The numbers that travel keep the media library's values: frame
// type 1 is audio speech, payload type 1 is Opus.
struct S_TRtpHeader
{
    static constexpr uint16_t kAudioFrameSpeech = 1;
    static constexpr uint8_t kPayloadOpus = 1;

    bool marker = false;
    uint8_t payloadType = 0;
    bool comfortNoise = false;
    uint8_t channels = 1;
    uint16_t frameType = kAudioFrameSpeech;
    uint16_t sequence = 0;
    // The sender's user slot in the session.
    uint32_t ssrc = 0;
    // 48 kHz sample units.
    uint32_t timestamp = 0;

    // Video packets only. Frame types 3 key, 4 delta; payload type 100 + the
    // codec type (0 VP8, 1 VP9, 2 H.264); the timestamp is in milliseconds.
    static constexpr uint16_t kVideoFrameKey = 3;
    static constexpr uint16_t kVideoFrameDelta = 4;
    static constexpr uint8_t kPayloadVideoBase = 100;
    // Capture time in ms; it does not travel (the reader sets it to the timestamp).
    int64_t ntpTimeMs = 0;
    S_TRtpVideoHeader video;
};
