#include "media/C_TVideoDepacketizer.h"
#include "media/C_TVideoFrameAssembler.h"
#include "media/C_TVideoPacketizer.h"
#include "media/VideoRtpHeader.h"
#include "utils/C_TByteArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(VideoRtpHeader, WritesTheTwentyByteLayoutAndReadsItBack)
{
    S_TRtpHeader header;
    header.marker = true;
    header.payloadType = 100;
    header.frameType = S_TRtpHeader::kVideoFrameKey;
    header.sequence = 0xBEEF;
    header.ssrc = 0x01020304;
    header.timestamp = 0xA0B0C0D0;
    header.video.width = 640;
    header.video.height = 480;
    header.video.isFirstPacket = true;
    header.video.rotation = 270;
    C_TByteArray bytes;
    CreateVideoRTPHeaderBuff(header, bytes);
    const std::vector<unsigned char> golden = {0x01, 100,  0x03, 0x00, 0xEF, 0xBE, 0x04, 0x03, 0x02, 0x01,
                                               0xD0, 0xC0, 0xB0, 0xA0, 0x80, 0x02, 0xE0, 0x01, 0x01, 0x03};
    ASSERT_EQ(bytes.size(), 20);
    EXPECT_EQ(std::vector<unsigned char>(bytes.constData(), bytes.constData() + 20), golden);

    S_TRtpHeader read;
    ASSERT_TRUE(ReadVideoRTPHeaderBuff(bytes, read));
    EXPECT_TRUE(read.marker);
    EXPECT_EQ(read.frameType, 3);
    EXPECT_EQ(read.sequence, 0xBEEF);
    EXPECT_EQ(read.ssrc, 0x01020304u);
    EXPECT_EQ(read.timestamp, 0xA0B0C0D0u);
    EXPECT_EQ(read.ntpTimeMs, 0xA0B0C0D0);
    EXPECT_EQ(read.video.width, 640);
    EXPECT_EQ(read.video.height, 480);
    EXPECT_TRUE(read.video.isFirstPacket);
    EXPECT_EQ(read.video.rotation, 270);
    EXPECT_EQ(read.video.codec, S_TRtpVideoHeader::kCodecVp8);
}

TEST(VideoRtpHeader, RotationCodesAndCodecNumbers)
{
    const struct
    {
        int degrees;
        uint8_t code;
        int readBack;
    } rotations[] = {{0, 0, 0}, {90, 1, 90}, {180, 2, 180}, {270, 3, 270}, {45, 0, 0}, {-90, 0, 0}, {360, 0, 0}};
    for (const auto& c : rotations) {
        S_TRtpHeader header;
        header.video.rotation = c.degrees;
        C_TByteArray bytes;
        CreateVideoRTPHeaderBuff(header, bytes);
        EXPECT_EQ(static_cast<uint8_t>(bytes.constData()[19]), c.code) << c.degrees;
        S_TRtpHeader read;
        ASSERT_TRUE(ReadVideoRTPHeaderBuff(bytes, read));
        EXPECT_EQ(read.video.rotation, c.readBack) << c.degrees;
    }
    const struct
    {
        uint8_t payloadType;
        uint8_t codec;
    } codecs[] = {{100, 2}, {101, 3}, {102, 4}, {103, 0}, {99, 0}, {0, 0}, {255, 0}};
    for (const auto& c : codecs) {
        S_TRtpHeader header;
        header.payloadType = c.payloadType;
        C_TByteArray bytes;
        CreateVideoRTPHeaderBuff(header, bytes);
        S_TRtpHeader read;
        ASSERT_TRUE(ReadVideoRTPHeaderBuff(bytes, read));
        EXPECT_EQ(read.video.codec, c.codec) << int(c.payloadType);
    }
}

TEST(VideoRtpHeader, NineteenBytesAreRefusedAndTheHeaderKept)
{
    C_TByteArray bytes;
    bytes.resize(19);
    S_TRtpHeader read;
    read.sequence = 77;
    EXPECT_FALSE(ReadVideoRTPHeaderBuff(bytes, read));
    EXPECT_EQ(read.sequence, 77);
}

// The encoder writes each packet's header into one buffer and hands a copy of
// it to every packet it sends: a header written later leaves the sent ones alone.
TEST(VideoRtpHeader, WritingTheNextHeaderLeavesSentCopiesAlone)
{
    S_TRtpHeader header;
    header.sequence = 1;
    C_TByteArray bytes;
    CreateVideoRTPHeaderBuff(header, bytes);
    const C_TByteArray sent = bytes;
    header.sequence = 2;
    CreateVideoRTPHeaderBuff(header, bytes);
    S_TRtpHeader read;
    ASSERT_TRUE(ReadVideoRTPHeaderBuff(sent, read));
    EXPECT_EQ(read.sequence, 1);
    ASSERT_TRUE(ReadVideoRTPHeaderBuff(bytes, read));
    EXPECT_EQ(read.sequence, 2);
}

// A VP8 key frame's packets: the start bit on the first only, slices that
// differ by one byte at most, every payload within the limit.
TEST(VideoPacketizer, SplitsIntoNearEqualPacketsWithTheStandardDescriptor)
{
    std::vector<uint8_t> frame(4000);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<uint8_t>(i * 7);
    frame[0] = 0x10; // key frame tag: lowest bit 0
    S_TRtpVideoHeader video;
    video.codec = S_TRtpVideoHeader::kCodecVp8;
    C_TVideoPacketizer packetizer(video.codec, video, true, frame.data(), frame.size(), GetUDPDataSize());
    ASSERT_EQ(packetizer.PacketCount(), 3u);
    std::vector<uint8_t> out(GetUDPDataSize());
    std::vector<uint8_t> joined;
    std::vector<size_t> sizes;
    std::vector<uint8_t> descriptors;
    bool marker = false;
    for (size_t size; (size = packetizer.NextPacket(out.data(), marker)) != 0;) {
        EXPECT_LE(size, GetUDPDataSize());
        descriptors.push_back(out[0]);
        sizes.push_back(size);
        joined.insert(joined.end(), out.begin() + 1, out.begin() + static_cast<long>(size));
        EXPECT_EQ(marker, sizes.size() == 3);
    }
    // Golden descriptor bytes: X=0 N=0 S=1 PID=0, then S=0.
    EXPECT_EQ(descriptors, (std::vector<uint8_t>{0x10, 0x00, 0x00}));
    EXPECT_EQ(sizes, (std::vector<size_t>{1335, 1334, 1334}));
    EXPECT_EQ(joined, frame);
}

// A VP9 delta frame with a picture id: B on the first packet only, E on the
// last only, both on a frame of one packet; the rest of each descriptor alike.
TEST(VideoPacketizer, Vp9MarksTheFramesFirstAndLastPacket)
{
    S_TRtpVideoHeader video;
    video.codec = S_TRtpVideoHeader::kCodecVp9;
    video.vp9.pictureId = 0x1234;
    const struct
    {
        size_t frameBytes;
        std::vector<uint8_t> firstBytes;
    } cases[] = {{4000, {0xC8, 0xC0, 0xC4}}, {10, {0xCC}}};
    for (const auto& c : cases) {
        const std::vector<uint8_t> frame(c.frameBytes, 0x33);
        C_TVideoPacketizer packetizer(video.codec, video, false, frame.data(), frame.size(), GetUDPDataSize());
        std::vector<uint8_t> out(GetUDPDataSize());
        std::vector<uint8_t> firstBytes;
        bool marker = false;
        for (size_t size, index = 0; (size = packetizer.NextPacket(out.data(), marker)) != 0; ++index) {
            firstBytes.push_back(out[0]);
            EXPECT_EQ(out[1], 0x92);
            EXPECT_EQ(out[2], 0x34);
            uint8_t written[8] = {};
            ASSERT_EQ(packetizer.WriteDescriptor(written, index), 3u);
            EXPECT_TRUE(std::equal(written, written + 3, out.begin())) << "packet " << index;
            S_TRtpVideoHeader parsed;
            size_t offset = 0;
            ASSERT_EQ(C_TVideoDepacketizer::Parse(video.codec, out.data(), size, parsed, offset),
                      C_TVideoDepacketizer::e_Result::Ok);
            EXPECT_EQ(offset, 3u);
            EXPECT_EQ(parsed.vp9.beginningOfFrame, index == 0);
            EXPECT_EQ(parsed.vp9.endOfFrame, marker);
            EXPECT_TRUE(parsed.vp9.interPicPredicted);
            EXPECT_EQ(parsed.vp9.pictureId, 0x1234);
        }
        EXPECT_EQ(firstBytes, c.firstBytes) << c.frameBytes << " bytes";
    }
}

TEST(VideoPacketizer, ExtensionFieldsRoundTripThroughTheDepacketizer)
{
    S_TRtpVideoHeader video;
    video.codec = S_TRtpVideoHeader::kCodecVp8;
    video.vp8.nonReference = true;
    video.vp8.pictureId = 0x1234;
    video.vp8.tl0PicIdx = 9;
    video.vp8.temporalIdx = 2;
    video.vp8.layerSync = true;
    video.vp8.keyIdx = 17;
    const std::vector<uint8_t> frame(10, 0x55);
    C_TVideoPacketizer packetizer(video.codec, video, false, frame.data(), frame.size(), GetUDPDataSize());
    std::vector<uint8_t> out(GetUDPDataSize());
    bool marker = false;
    const size_t size = packetizer.NextPacket(out.data(), marker);
    EXPECT_EQ(out[0], 0xB0);
    EXPECT_EQ(out[1], 0xF0);
    S_TRtpVideoHeader parsed;
    size_t offset = 0;
    ASSERT_EQ(C_TVideoDepacketizer::Parse(video.codec, out.data(), size, parsed, offset),
              C_TVideoDepacketizer::e_Result::Ok);
    EXPECT_EQ(offset, 6u);
    EXPECT_TRUE(parsed.vp8.nonReference);
    EXPECT_TRUE(parsed.vp8.beginningOfPartition);
    EXPECT_EQ(parsed.vp8.pictureId, 0x1234);
    EXPECT_EQ(parsed.vp8.tl0PicIdx, 9);
    EXPECT_EQ(parsed.vp8.temporalIdx, 2);
    EXPECT_TRUE(parsed.vp8.layerSync);
    EXPECT_EQ(parsed.vp8.keyIdx, 17);
}

// Descriptors a peer may lie in: each is refused, none reads past its bytes.
TEST(VideoDepacketizer, RefusesTruncatedAndLyingDescriptors)
{
    using R = C_TVideoDepacketizer::e_Result;
    const struct
    {
        uint8_t codec;
        std::vector<uint8_t> bytes;
        R result;
    } cases[] = {
        {2, {}, R::Empty},
        {2, {0x10}, R::Truncated},             // descriptor, no frame byte
        {2, {0x80}, R::Truncated},             // X bit without the extension byte
        {2, {0x80, 0x80}, R::Truncated},       // I without the picture id
        {2, {0x80, 0x80, 0x81}, R::Truncated}, // long picture id cut
        {2, {0x80, 0x40}, R::Truncated},       // L without TL0PICIDX
        {2, {0x80, 0x20}, R::Truncated},       // T without its byte
        {2, {0x80, 0xF0, 0x81, 0x01, 0x02, 0x03}, R::Truncated},
        {3, {0x80}, R::Truncated},                             // VP9 I without the picture id
        {3, {0x20, 0x00}, R::Truncated},                       // VP9 L, non-flexible, without TL0PICIDX
        {3, {0x50, 0x01, 0x01, 0x01, 0x00}, R::BadDescriptor}, // more than three references
        {3, {0x02, 0x18, 0x01}, R::Truncated},                 // scalability structure cut
        {4, {0x10, 0x00}, R::UnknownCodec},
        {0, {0x10, 0x00}, R::UnknownCodec},
        {2, {0x10, 0x00}, R::Ok},
        {3, {0x0C, 0x00}, R::Ok},
    };
    for (const auto& c : cases) {
        S_TRtpVideoHeader video;
        size_t offset = 0;
        EXPECT_EQ(C_TVideoDepacketizer::Parse(c.codec, c.bytes.empty() ? nullptr : c.bytes.data(), c.bytes.size(),
                                              video, offset),
                  c.result)
            << "codec " << int(c.codec) << ", " << c.bytes.size() << " bytes";
    }
}

// A small fixture of hand-made frames: key frames start with an even byte.
struct S_TPacketMaker
{
    uint16_t sequence = 0;

    struct S_TPacket
    {
        S_TRtpHeader header;
        std::vector<uint8_t> payload;
    };

    std::vector<S_TPacket> Frame(uint32_t timestamp, bool key, size_t size)
    {
        std::vector<uint8_t> frame(size, static_cast<uint8_t>(timestamp));
        frame[0] = key ? 0x00 : 0x01;
        return Packets(timestamp, key, frame);
    }

    std::vector<S_TPacket> Packets(uint32_t timestamp, bool key, const std::vector<uint8_t>& frame)
    {
        S_TRtpVideoHeader video;
        video.codec = S_TRtpVideoHeader::kCodecVp8;
        video.width = 320;
        video.height = 240;
        C_TVideoPacketizer packetizer(video.codec, video, key, frame.data(), frame.size(), GetUDPDataSize());
        std::vector<S_TPacket> packets;
        std::vector<uint8_t> out(GetUDPDataSize());
        bool marker = false;
        for (size_t n; (n = packetizer.NextPacket(out.data(), marker)) != 0;) {
            S_TPacket packet;
            packet.header.marker = marker;
            packet.header.payloadType = 100;
            packet.header.sequence = sequence++;
            packet.header.timestamp = timestamp;
            packet.header.frameType = key ? 3 : 4;
            packet.header.video = video;
            packet.header.video.isFirstPacket = packets.empty();
            packet.payload.assign(out.begin(), out.begin() + static_cast<long>(n));
            packets.push_back(packet);
        }
        return packets;
    }
};

using E = C_TVideoFrameAssembler::e_Insert;

E Insert(C_TVideoFrameAssembler& assembler, const S_TPacketMaker::S_TPacket& packet)
{
    return assembler.Insert(packet.header, packet.payload.data(), packet.payload.size());
}

std::vector<uint32_t> Drain(C_TVideoFrameAssembler& assembler)
{
    std::vector<uint32_t> timestamps;
    S_TEncodedFrame frame;
    while (assembler.PopFrame(frame))
        timestamps.push_back(frame.timestamp);
    return timestamps;
}

TEST(VideoFrameAssembler, OrdersAcrossTheSequenceWrapAndDropsDuplicates)
{
    S_TPacketMaker maker;
    maker.sequence = 65533;
    C_TVideoFrameAssembler assembler;
    auto key = maker.Frame(1, true, 3000);    // 65533, 65534, 65535
    auto delta = maker.Frame(2, false, 2000); // 0, 1
    EXPECT_EQ(Insert(assembler, key[2]), E::Accepted);
    EXPECT_EQ(Insert(assembler, key[0]), E::Accepted);
    EXPECT_EQ(Insert(assembler, key[0]), E::Duplicate);
    EXPECT_EQ(Insert(assembler, delta[1]), E::Accepted);
    EXPECT_EQ(Insert(assembler, key[1]), E::Accepted);
    EXPECT_EQ(Insert(assembler, delta[0]), E::Accepted);
    EXPECT_EQ(Drain(assembler), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(Insert(assembler, delta[0]), E::TooOld);
}

// However its packets arrive, a frame leaves with its bytes in order.
TEST(VideoFrameAssembler, AReorderedFrameLeavesWithItsBytesInOrder)
{
    std::vector<uint8_t> bytes(5000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 13 + i / 256);
    bytes[0] = 0x00;
    const std::vector<size_t> orders[] = {{0, 1, 2, 3}, {3, 2, 1, 0}, {0, 2, 1, 3}, {1, 0, 0, 3, 2}, {0, 1, 3, 2}};
    for (const auto& order : orders) {
        S_TPacketMaker maker;
        C_TVideoFrameAssembler assembler;
        const auto packets = maker.Packets(1, true, bytes);
        ASSERT_EQ(packets.size(), 4u);
        for (size_t index : order)
            Insert(assembler, packets[index]);
        S_TEncodedFrame frame;
        ASSERT_TRUE(assembler.PopFrame(frame)) << ::testing::PrintToString(order);
        EXPECT_TRUE(frame.bytes == bytes) << ::testing::PrintToString(order);
        EXPECT_TRUE(frame.keyFrame);
    }
}

// A packet that comes twice is answered Duplicate and counts once: a frame
// missing a packet stays incomplete however many copies of the others come,
// and a complete one leaves once, its bytes in order.
TEST(VideoFrameAssembler, APacketThatComesTwiceCountsOnce)
{
    std::vector<uint8_t> bytes(5000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 29 + 5);
    bytes[0] = 0x00;
    const struct
    {
        std::vector<size_t> order;
        size_t duplicates;
        bool leaves;
    } cases[] = {
        {{0, 0, 1, 2, 3}, 1, true},    {{0, 1, 1, 2, 2, 3}, 2, true}, {{3, 3, 2, 1, 0}, 1, true},
        {{0, 1, 1, 1, 3}, 2, false},   {{0, 0, 0, 2, 3}, 2, false},   {{1, 2, 3, 3, 3}, 2, false},
        {{0, 1, 2, 1, 0, 3}, 2, true},
    };
    for (const auto& c : cases) {
        S_TPacketMaker maker;
        C_TVideoFrameAssembler assembler;
        const auto packets = maker.Packets(1, true, bytes);
        ASSERT_EQ(packets.size(), 4u);
        size_t duplicates = 0;
        for (size_t index : c.order)
            duplicates += Insert(assembler, packets[index]) == E::Duplicate ? 1 : 0;
        const std::string order = ::testing::PrintToString(c.order);
        EXPECT_EQ(duplicates, c.duplicates) << order;
        S_TEncodedFrame frame;
        ASSERT_EQ(assembler.PopFrame(frame), c.leaves) << order;
        if (c.leaves) {
            EXPECT_TRUE(frame.bytes == bytes) << order;
            EXPECT_FALSE(assembler.PopFrame(frame)) << order;
        } else {
            EXPECT_EQ(assembler.PendingFrames(), 1u) << order;
        }
    }
}

TEST(VideoFrameAssembler, AfterALostPacketDeltasWaitForTheNextKeyFrame)
{
    S_TPacketMaker maker;
    C_TVideoFrameAssembler assembler;
    for (const auto& p : maker.Frame(1, true, 3000))
        Insert(assembler, p);
    auto lost = maker.Frame(2, false, 3000);
    Insert(assembler, lost[0]);
    Insert(assembler, lost[2]);
    for (uint32_t t = 3; t <= 5; ++t)
        for (const auto& p : maker.Frame(t, false, 1500))
            Insert(assembler, p);
    EXPECT_EQ(Drain(assembler), (std::vector<uint32_t>{1}));
    for (const auto& p : maker.Frame(6, true, 3000))
        Insert(assembler, p);
    for (const auto& p : maker.Frame(7, false, 500))
        Insert(assembler, p);
    EXPECT_EQ(Drain(assembler), (std::vector<uint32_t>{6, 7}));
    EXPECT_EQ(assembler.PendingFrames(), 0u);
}

// A sender that starts a new encoder for its stream counts from zero again,
// its timestamps going on. Whatever of its old count came last (a straggler
// that datagrams bring after the stream's new start, or the whole old
// stream), its new key frame starts the picture again at once; a late key
// frame of one count, or the new count's deltas before its key frame, never
// do.
TEST(VideoFrameAssembler, ASenderCountingFromZeroAgainIsFollowedFromItsNextKeyFrame)
{
    const struct
    {
        const char* name;
        bool oldKeyFrameShown; // the old count played from its key frame
        bool newKeyFrameFirst; // the new count's first frame is its key frame
        std::vector<uint32_t> drained;
    } cases[] = {
        {"a straggler of the old count, then the new one", false, true, {1000, 1066, 1133}},
        {"the old count played, then the new one", true, true, {500, 533, 1000, 1066, 1133}},
        {"the new count's deltas before its key frame", true, false, {500, 533, 1133}},
    };
    for (const auto& c : cases) {
        C_TVideoFrameAssembler assembler;
        S_TPacketMaker old;
        old.sequence = 5000; // some five minutes of pictures
        if (c.oldKeyFrameShown)
            for (const auto& p : old.Frame(500, true, 2000))
                Insert(assembler, p);
        for (const auto& p : old.Frame(533, false, 700))
            Insert(assembler, p);
        S_TPacketMaker fresh;
        for (const auto& p : fresh.Frame(1000, c.newKeyFrameFirst, 2000))
            Insert(assembler, p);
        for (const auto& p : fresh.Frame(1066, false, 700))
            Insert(assembler, p);
        for (const auto& p : fresh.Frame(1133, !c.newKeyFrameFirst, 2000))
            Insert(assembler, p);
        EXPECT_EQ(Drain(assembler), c.drained) << c.name;
        EXPECT_EQ(assembler.Restarts(), 1u) << c.name;
    }

    // A key frame of the same count that comes late is older than what was
    // handed on: it starts nothing over.
    C_TVideoFrameAssembler assembler;
    S_TPacketMaker maker;
    const auto key = maker.Frame(100, true, 2000);
    for (const auto& p : key)
        Insert(assembler, p);
    for (const auto& p : maker.Frame(133, false, 700))
        Insert(assembler, p);
    EXPECT_EQ(Insert(assembler, key[0]), E::TooOld);
    EXPECT_EQ(Drain(assembler), (std::vector<uint32_t>{100, 133}));
    EXPECT_EQ(assembler.Restarts(), 0u);
}

// Frames nobody takes: past the ready limit the queue starts over at a key
// frame, never at a delta frame whose reference it dropped.
TEST(VideoFrameAssembler, ANeglectedQueueRestartsAtAKeyFrame)
{
    const size_t limit = C_TVideoFrameAssembler::kMaxReadyFrames;
    const struct
    {
        bool overflowIsKey;
        std::vector<uint32_t> drained;
    } cases[] = {{true, {100, 101, 102}}, {false, {102}}};
    for (const auto& c : cases) {
        S_TPacketMaker maker;
        C_TVideoFrameAssembler assembler;
        for (uint32_t t = 0; t < limit; ++t)
            for (const auto& p : maker.Frame(t, t == 0, 2000))
                Insert(assembler, p);
        for (const auto& p : maker.Frame(100, c.overflowIsKey, 2000))
            Insert(assembler, p);
        for (const auto& p : maker.Frame(101, false, 2000))
            Insert(assembler, p);
        for (const auto& p : maker.Frame(102, !c.overflowIsKey, 2000))
            Insert(assembler, p);
        EXPECT_EQ(Drain(assembler), c.drained) << (c.overflowIsKey ? "key" : "delta") << " frame past the limit";
    }
}

TEST(VideoFrameAssembler, ABufferGivenBackDoesNotCarryItsFrameIntoTheNext)
{
    // Frames each over half the size limit: one must not be counted on top
    // of the frame before, whose buffer it reuses once the caller gives it back.
    const size_t size = C_TVideoFrameAssembler::kMaxFrameBytes / 2 + 4096;
    S_TPacketMaker maker;
    C_TVideoFrameAssembler assembler;
    S_TEncodedFrame frame;
    for (uint32_t t = 1; t <= 3; ++t) {
        for (const auto& p : maker.Frame(t, true, size))
            ASSERT_EQ(Insert(assembler, p), E::Accepted) << "frame " << t;
        ASSERT_TRUE(assembler.PopFrame(frame));
        std::vector<uint8_t> expected(size, static_cast<uint8_t>(t));
        expected[0] = 0x00;
        EXPECT_EQ(frame.timestamp, t);
        EXPECT_TRUE(frame.bytes == expected) << "frame " << t;
    }
}

// Every packet of a frame is read past its own descriptor, whatever its
// length: one byte (VP8 plain), more (VP8 with a picture id, VP9); an inner
// packet whose descriptor is cut refuses, as a first one does.
TEST(VideoFrameAssembler, EachPacketIsReadPastItsOwnDescriptor)
{
    std::vector<uint8_t> bytes(4000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    bytes[0] = 0x00;
    const struct
    {
        const char* what;
        uint8_t codec;
        int16_t pictureId;
    } cases[] = {{"VP8 plain", S_TRtpVideoHeader::kCodecVp8, S_TVp8Descriptor::kNoPictureId},
                 {"VP8 picture id", S_TRtpVideoHeader::kCodecVp8, 0x1234},
                 {"VP9 picture id", S_TRtpVideoHeader::kCodecVp9, 0x0456}};
    for (const auto& c : cases) {
        S_TRtpVideoHeader video;
        video.codec = c.codec;
        video.width = 320;
        video.height = 240;
        video.vp8.pictureId = c.pictureId;
        video.vp9.pictureId = c.pictureId;
        C_TVideoPacketizer packetizer(video.codec, video, true, bytes.data(), bytes.size(), GetUDPDataSize());
        ASSERT_EQ(packetizer.PacketCount(), 3u) << c.what;
        C_TVideoFrameAssembler assembler;
        std::vector<uint8_t> out(GetUDPDataSize());
        bool marker = false;
        S_TRtpHeader header;
        header.video = video;
        for (uint16_t p = 0; p < 3; ++p) {
            const size_t size = packetizer.NextPacket(out.data(), marker);
            header.sequence = p;
            header.marker = marker;
            header.video.isFirstPacket = p == 0;
            if (p == 1) {
                // Its descriptor alone, cut after the extension bits.
                EXPECT_EQ(assembler.Insert(header, out.data(), c.pictureId < 0 ? 1 : 2), E::BadPayload) << c.what;
            }
            EXPECT_EQ(assembler.Insert(header, out.data(), size), E::Accepted) << c.what;
        }
        S_TEncodedFrame frame;
        ASSERT_TRUE(assembler.PopFrame(frame)) << c.what;
        EXPECT_TRUE(frame.bytes == bytes) << c.what;
        EXPECT_TRUE(frame.keyFrame) << c.what;
    }
}

TEST(VideoFrameAssembler, RefusesHostileHeadersAndBoundsIncompleteFrames)
{
    S_TPacketMaker maker;
    const auto packet = maker.Frame(1, true, 100)[0];
    const struct
    {
        const char* what;
        uint8_t codec;
        uint16_t width;
        uint16_t height;
    } cases[] = {{"width 0", 2, 0, 240},      {"height 0", 2, 320, 0},        {"too wide", 2, 1921, 1080},
                 {"too high", 2, 1920, 1081}, {"unknown codec", 0, 320, 240}, {"H.264", 4, 320, 240}};
    for (const auto& c : cases) {
        C_TVideoFrameAssembler assembler;
        auto hostile = packet;
        hostile.header.video.codec = c.codec;
        hostile.header.video.width = c.width;
        hostile.header.video.height = c.height;
        EXPECT_EQ(Insert(assembler, hostile), E::BadHeader) << c.what;
    }

    // A frame whose packets, each in order, run past any real picture is
    // refused at the packet that passes the bound and goes whole; the key
    // frame after it is shown.
    {
        S_TPacketMaker big;
        C_TVideoFrameAssembler assembler;
        size_t tooLarge = 0;
        for (const auto& p : big.Frame(1, true, C_TVideoFrameAssembler::kMaxFrameBytes + 3000))
            tooLarge += Insert(assembler, p) == E::TooLarge ? 1 : 0;
        EXPECT_EQ(tooLarge, 1u);
        EXPECT_EQ(assembler.DroppedFrames(), 1u);
        for (const auto& p : big.Frame(2, true, 3000))
            Insert(assembler, p);
        EXPECT_EQ(Drain(assembler), (std::vector<uint32_t>{2}));
    }

    // Frames whose end never comes: the pending set stays bounded.
    C_TVideoFrameAssembler assembler;
    for (uint32_t t = 0; t < 200; ++t) {
        auto frame = maker.Frame(t, t % 10 == 0, 3000);
        Insert(assembler, frame[0]);
        EXPECT_LE(assembler.PendingFrames(), C_TVideoFrameAssembler::kMaxPendingFrames + 1);
    }
    EXPECT_TRUE(Drain(assembler).empty());
}

} // namespace
