// The video-stream provider: one decoder per announced or insistent remote
// stream, packets handed to it parsed, and the frames shown on their
// resource within the accepted size.
#include "FakeCameras.h"

#include "global/S_TVideoStream.h"
#include "media/C_TVideoFrame.h"
#include "media/I_TVideoRender.h"
#include "resources/I_TVideoStreamDecoder.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QImage>

#include <deque>
#include <map>
#include <vector>

namespace {

// What one fake decoder was told. codecType starts at -99 and not at -1, because -1 is a value the
// provider itself passes for an unknown codec; -99 left in place means Init was not called.
struct S_TDecoderLog
{
    int codecType = -99;
    int width = 0;
    int height = 0;
    int packets = 0;
    bool stopped = false;
};

// Stands in for a real decoder and writes into a log that the fixture owns. The provider receives
// the decoder as a unique_ptr and may destroy it, so results such as stopped must live outside the
// object to be readable afterwards.
class RecordingDecoder : public I_TVideoStreamDecoder
{
public:
    explicit RecordingDecoder(S_TDecoderLog& log)
        : m_log(log)
    {
    }
    void Init(int codecType, int width, int height) override
    {
        m_log.codecType = codecType;
        m_log.width = width;
        m_log.height = height;
    }
    // Ignores the content and counts the call, so a packet the provider dropped earlier shows up
    // as an unchanged count.
    int IncommingPacket(const unsigned char*, unsigned long, const S_TRtpHeader&) override
    {
        ++m_log.packets;
        return 0;
    }
    void refreshRenderer() override {}
    void Stop() override { m_log.stopped = true; }

private:
    S_TDecoderLog& m_log;
};

class VideoStreamProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        C_TResourceStreamVideoProvider::S_THooks hooks;
        // Each call appends one log and one id, so m_decoders[n] and m_made[n] belong to the same
        // decoder, in order of creation.
        hooks.createDecoder = [this](unsigned int id) -> std::unique_ptr<I_TVideoStreamDecoder> {
            m_decoders.emplace_back();
            m_made.push_back(id);
            return std::make_unique<RecordingDecoder>(m_decoders.back());
        };
        C_TResourceStreamVideoProvider::SetHooks(hooks);
    }
    // The hook captures this fixture, so it has to be replaced before the fixture goes away.
    void TearDown() override { C_TResourceStreamVideoProvider::SetHooks({}); }

    static std::unique_ptr<S_TVideoStream> Announcement(unsigned int id, bool start, unsigned char codec = 2)
    {
        auto record = std::make_unique<S_TVideoStream>();
        record->resID = id;
        record->width = 320;
        record->height = 240;
        record->codec = codec;
        record->start = start;
        return record;
    }
    // The size differs on purpose from the 320x240 of Announcement, so a test can tell whether a
    // decoder was set up from an announcement or from a packet header.
    static S_TRtpHeader Header(unsigned int id, unsigned char codec = 2)
    {
        S_TRtpHeader header;
        header.ssrc = id;
        header.video.codec = codec;
        header.video.width = 352;
        header.video.height = 288;
        return header;
    }
    void Packet(unsigned int id, unsigned char codec = 2)
    {
        // A VP8 descriptor (start of partition 0) and one byte of frame.
        const uint8_t payload[] = {0x10, 0x9d};
        Provider().RtpData(payload, sizeof(payload), Header(id, codec), 0);
    }
    C_TResourceStreamVideoProvider& Provider() { return m_table.Provider(); }

    // Stable addresses: the decoders keep a reference to their log.
    std::deque<S_TDecoderLog> m_decoders;
    std::vector<unsigned int> m_made;
    // Declared after the logs and therefore destroyed before them, so a decoder that goes away
    // with the table still has a valid log to refer to.
    StreamTable m_table;
};

TEST_F(VideoStreamProviderTest, AnnouncementsMakeOneDecoderAndAStopEndsIt)
{
    const auto start = Announcement(42, true);
    Provider().VideoStream(start.get());
    // A repeated start for a running stream must not build a second decoder.
    Provider().VideoStream(start.get());
    ASSERT_EQ(m_made.size(), 1u);
    EXPECT_EQ(m_decoders[0].codecType, 0);
    EXPECT_EQ(m_decoders[0].width, 320);
    EXPECT_TRUE(Provider().HasDecoder(42));

    Packet(42);
    EXPECT_EQ(m_decoders[0].packets, 1);

    const auto stop = Announcement(42, false);
    Provider().VideoStream(stop.get());
    EXPECT_FALSE(Provider().HasDecoder(42));
    EXPECT_TRUE(m_decoders[0].stopped);
    EXPECT_EQ(Provider().StoppedDecoders(), 1u);

    // After a stop the same id counts as new: a further start builds a second decoder.
    Provider().VideoStream(start.get());
    EXPECT_EQ(m_made.size(), 2u);
    // A null announcement just has to be survived; nothing is expected of it.
    Provider().VideoStream(nullptr);
}

TEST_F(VideoStreamProviderTest, TheDecoderCodecFollowsTheAnnouncedNumber)
{
    // Announced number to decoder codec: 2 gives 0, 3 gives 1, 4 gives 2. Numbers without a codec,
    // here 1 and 9, still create a decoder, and its Init receives -1.
    const std::map<unsigned char, int> codecs = {{2, 0}, {3, 1}, {4, 2}, {1, -1}, {9, -1}};
    unsigned int id = 100;
    for (const auto& codec : codecs) {
        // A fresh id for each row, since a second start on the same id would make no decoder and
        // back() would show the previous row.
        const auto start = Announcement(++id, true, codec.first);
        Provider().VideoStream(start.get());
        EXPECT_EQ(m_decoders.back().codecType, codec.second) << "codec " << int(codec.first);
    }
}

TEST_F(VideoStreamProviderTest, PacketsWithoutDecoderMakeOneAfterFifty)
{
    LogCapture log;
    // Sends exactly as many packets as the limit allows without a decoder; the one after the loop
    // is the first beyond it.
    for (int packet = 0; packet < C_TResourceStreamVideoProvider::kPacketsBeforeDecoder; ++packet)
        Packet(7);
    EXPECT_TRUE(m_made.empty());
    EXPECT_EQ(log.Count(QStringLiteral("No decoder found")), 0);

    Packet(7);
    ASSERT_EQ(m_made.size(), 1u);
    EXPECT_EQ(log.Count(QStringLiteral("No decoder found for rtp stream 7 recreate it")), 1);
    // No announcement came for stream 7, so the size can come only from the packet header:
    // 352x288.
    EXPECT_EQ(m_decoders[0].width, 352);
    EXPECT_EQ(m_decoders[0].height, 288);
    // That packet itself is not decoded; the next is.
    EXPECT_EQ(m_decoders[0].packets, 0);
    Packet(7);
    EXPECT_EQ(m_decoders[0].packets, 1);
    EXPECT_EQ(log.Count(QStringLiteral("Receiving video data for stream res 7")), 1);
}

TEST_F(VideoStreamProviderTest, PacketsOfACodecWithoutDepacketiserAreDropped)
{
    for (unsigned char codec : {0, 5}) {
        // The announcement uses the default codec 2, so a decoder does exist for ids 60 and 65.
        // Only the codec in the packet header is unsupported, which shows that the drop happens at
        // parsing and not for want of a decoder.
        const auto start = Announcement(60 + codec, true);
        Provider().VideoStream(start.get());
        // A new capture for each codec, so the count of 1 covers this packet alone.
        LogCapture log;
        Packet(60 + codec, codec);
        EXPECT_EQ(m_decoders.back().packets, 0);
        EXPECT_EQ(log.Count(QStringLiteral("RtpDepacketizer fail to parse data for codec ") + QString::number(codec)),
                  1);
    }
    // A payload shorter than its descriptor says.
    const uint8_t truncated[] = {0x90};
    Provider().RtpData(truncated, sizeof(truncated), Header(60), 0);
    Provider().RtpData(nullptr, 0, Header(60), 0);
    // The front log belongs to stream 60, the target of both malformed payloads.
    EXPECT_EQ(m_decoders.front().packets, 0);
}

TEST_F(VideoStreamProviderTest, FramesAreShownWithinTheLargestSizeAndTheFirstSetsTheResourceSize)
{
    C_TResourceVideoStream* stream = m_table.AddStream(9);
    struct S_TCase
    {
        unsigned int id;
        int width, height;
        bool shown;
    };
    // The limits are inclusive: 1920x1080 passes, one more row or column does not. An empty frame,
    // id 0 and id 10, which has no resource, are refused too. The 640x480 row must stay first,
    // because it fixes the size checked below.
    const S_TCase cases[] = {
        {9, 640, 480, true}, {9, 1920, 1080, true}, {9, 1920, 1081, false}, {9, 1921, 1080, false},
        {9, 0, 0, false},    {0, 320, 240, false},  {10, 320, 240, false},
    };
    for (const S_TCase& row : cases)
        EXPECT_EQ(Provider().UpdateResFromFrame(row.id, C_TVideoFrame(row.width, row.height), nullptr, nullptr),
                  row.shown)
            << row.id << " " << row.width << "x" << row.height;
    // The accepted 1920x1080 frame came second and left the resource size alone.
    EXPECT_EQ(stream->width(), 640);
    EXPECT_EQ(stream->height(), 480);
}

// Keeps the size of each frame it is given, in order, so a missed or extra frame changes the list.
class SizeRender : public I_TVideoRender
{
public:
    void Update(const QImage& frame) override { m_sizes.push_back(frame.size()); }
    void Start() override {}
    void Stop() override {}
    void Snapshot() override {}
    void SetAvatar(const QImage&) override {}
    std::vector<QSize> m_sizes;
};

TEST_F(VideoStreamProviderTest, BothViewsGetEachShownFrameInItsOwnSize)
{
    m_table.AddStream(9);
    SizeRender first;
    SizeRender second;
    ASSERT_TRUE(Provider().UpdateResFromFrame(9, C_TVideoFrame(640, 480), &first, &second));
    ASSERT_TRUE(Provider().UpdateResFromFrame(9, C_TVideoFrame(1280, 720), &first, nullptr));
    // 1090 rows exceed the limit of 1080, so neither view may get this frame.
    ASSERT_FALSE(Provider().UpdateResFromFrame(9, C_TVideoFrame(1920, 1090), &first, &second));
    EXPECT_EQ(first.m_sizes, (std::vector<QSize>{QSize(640, 480), QSize(1280, 720)}));
    EXPECT_EQ(second.m_sizes, (std::vector<QSize>{QSize(640, 480)}));
}

TEST_F(VideoStreamProviderTest, AStreamWithoutABoardResourceStillReachesItsViews)
{
    // A participant's webcam seen only in the webcam tiles: no stream resource here.
    SizeRender tile;
    // The result speaks for the resource and not for the views: it is false here although the tile
    // did get the frame.
    EXPECT_FALSE(Provider().UpdateResFromFrame(12, C_TVideoFrame(320, 240), &tile, nullptr));
    EXPECT_EQ(tile.m_sizes, (std::vector<QSize>{QSize(320, 240)}));
    // The board shows the stream later: its resource takes the size of the first frame it gets.
    C_TResourceVideoStream* stream = m_table.AddStream(12);
    EXPECT_TRUE(Provider().UpdateResFromFrame(12, C_TVideoFrame(640, 480), &tile, nullptr));
    EXPECT_TRUE(Provider().UpdateResFromFrame(12, C_TVideoFrame(320, 240), &tile, nullptr));
    // The later 320x240 frame does not resize the resource, and the earlier frame, shown before
    // the resource existed, does not count as its first.
    EXPECT_EQ(stream->width(), 640);
    EXPECT_EQ(tile.m_sizes.size(), 3u);
}

} // namespace
