#include "OpusStream.h"

#include "media/C_TJitterBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

using Result = C_TJitterBuffer::e_InsertResult;

C_TJitterBuffer::e_InsertResult Insert(C_TJitterBuffer& buffer, const S_TOpusPacket& packet, uint32_t arrival)
{
    return buffer.InsertPacket(packet.header, packet.payload.data(), packet.payload.size(), arrival);
}

// Pulls frames until count unmuted ones were served; their samples in order.
void Pull(C_TJitterBuffer& buffer, int frames, std::vector<int16_t>& played, std::vector<uint32_t>* stamps = nullptr)
{
    for (int i = 0; i < frames; ++i) {
        S_TAudioFrame10ms frame;
        ASSERT_TRUE(buffer.GetAudio(frame));
        if (frame.muted)
            continue;
        played.insert(played.end(), frame.samples, frame.samples + frame.samplesPerChannel);
        if (stamps != nullptr)
            stamps->push_back(frame.timestamp);
    }
}

// A talker that spoke (packets 0 to 9), fell silent, and speaks again: the
// five packets it kept (20 to 24) go ahead of its first words (25 on). The
// words' first sound is in packet `onset`: silence before it, unless the
// talker's voice detection caught it late, in the kept packets. It numbers
// only the packets it sends.
std::vector<S_TOpusPacket> SpurtAfterSilence(size_t onset = 25, int packets = 40)
{
    const auto silence = MakeOpusStream(packets, 3, 440.0, 0, 0.0);
    auto stream = MakeOpusStream(packets, 3, 440.0, 0, 6000.0);
    for (size_t i = 0; i < onset; ++i)
        stream[i] = silence[i];
    for (size_t i = 20; i < stream.size(); ++i)
        stream[i].header.sequence = static_cast<uint16_t>(i - 10);
    return stream;
}

bool Loud(const S_TAudioFrame10ms& frame)
{
    return !frame.muted && std::any_of(frame.samples, frame.samples + frame.samplesPerChannel, [](int16_t sample) {
        return sample > 300 || sample < -300;
    });
}

} // namespace

// Arrival in order with a steady lead, and arrival shuffled inside windows of
// four packets: either way the frames are libopus's own decode, in order, and
// each frame carries the RTP timestamp it plays.
TEST(C_TJitterBuffer, InOrderAndShuffledArrivalPlayWhatLibopusDecodes)
{
    const auto stream = MakeOpusStream(40, 3, 440.0, 0, 6000.0, 65530, 4294967000u);
    const std::vector<int16_t> expected = DecodeDirectly(stream);

    {
        C_TJitterBuffer buffer;
        std::vector<int16_t> played;
        std::vector<uint32_t> stamps;
        Insert(buffer, stream[0], 0);
        for (size_t i = 1; i < stream.size(); ++i) {
            ASSERT_EQ(Insert(buffer, stream[i], static_cast<uint32_t>(i * 960)), Result::Inserted) << i;
            Pull(buffer, 2, played, &stamps);
        }
        Pull(buffer, 4, played, &stamps);
        ASSERT_EQ(played.size(), expected.size());
        EXPECT_TRUE(played == expected);
        ASSERT_FALSE(stamps.empty());
        for (size_t i = 0; i < stamps.size(); ++i)
            EXPECT_EQ(stamps[i], static_cast<uint32_t>(4294967000u + 480u * i)) << i;
    }
    {
        C_TJitterBuffer buffer;
        std::vector<int16_t> played;
        std::mt19937 random(7);
        uint32_t arrival = 0;
        for (size_t window = 0; window < stream.size(); window += 4) {
            std::vector<size_t> order{window, window + 1, window + 2, window + 3};
            std::shuffle(order.begin(), order.end(), random);
            for (size_t index : order)
                ASSERT_EQ(Insert(buffer, stream[index], arrival += 960), Result::Inserted);
            Pull(buffer, 8, played);
        }
        Pull(buffer, 8, played);
        EXPECT_EQ(buffer.AcceleratedFrames(), 0u);
        ASSERT_EQ(played.size(), expected.size());
        EXPECT_TRUE(played == expected);
    }
}

// One lost packet is played from the FEC copy its successor carries, or with
// loss concealment when the successor is lost too: the gap is neither
// silent nor louder than the tone around it.
TEST(C_TJitterBuffer, LossIsConcealedWithEnergyNearItsNeighbours)
{
    const auto stream = MakeOpusStream(30, 3, 300.0, 30);
    const struct
    {
        const char* name;
        std::vector<size_t> lost;
    } cases[] = {{"FEC from the next packet", {12}}, {"concealment of two in a row", {12, 13}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        C_TJitterBuffer buffer;
        std::vector<int16_t> played;
        for (size_t i = 0; i < stream.size(); ++i) {
            if (std::find(c.lost.begin(), c.lost.end(), i) == c.lost.end())
                Insert(buffer, stream[i], static_cast<uint32_t>(i * 960));
            if (i >= 2)
                Pull(buffer, 2, played);
        }
        Pull(buffer, 4, played);
        ASSERT_GE(played.size(), 30u * 960u - 960u);
        const double before = Rms(played.data() + 10 * 960, 960);
        const double gap = Rms(played.data() + 12 * 960, 960);
        const double after = Rms(played.data() + (c.lost.back() + 2) * 960, 960);
        EXPECT_GT(gap, 0.3 * std::min(before, after));
        EXPECT_LT(gap, 1.5 * std::max(before, after));
    }
}

TEST(C_TJitterBuffer, OverflowFlushesAtSeventySixPacketsOrPastTwoSeconds)
{
    const auto stream = MakeOpusStream(76, 3);
    C_TJitterBuffer buffer;
    for (size_t i = 0; i < 75; ++i)
        ASSERT_EQ(Insert(buffer, stream[i], 0), Result::Inserted) << i;
    EXPECT_EQ(buffer.PacketCount(), 75);
    EXPECT_EQ(Insert(buffer, stream[75], 0), Result::Flushed);
    EXPECT_EQ(buffer.PacketCount(), 1);

    // 60 ms packets (Opus TOC configuration 3): the 34th brings 2040 ms.
    C_TJitterBuffer delay;
    const uint8_t sixtyMs[] = {0x18, 0x0B, 0xAD};
    S_TRtpHeader header;
    header.payloadType = S_TRtpHeader::kPayloadOpus;
    for (int i = 0; i < 34; ++i) {
        header.sequence = static_cast<uint16_t>(i);
        header.timestamp = static_cast<uint32_t>(i * 2880);
        const Result result = delay.InsertPacket(header, sixtyMs, sizeof(sixtyMs), 0);
        EXPECT_EQ(result, i < 33 ? Result::Inserted : Result::Flushed) << i;
    }
    EXPECT_EQ(delay.PacketCount(), 1);
    EXPECT_LE(delay.CurrentBufferMs(), 60);
}

TEST(C_TJitterBuffer, RefusesOrResynchronisesOnPacketsThatBreakTheStream)
{
    const auto stream = MakeOpusStream(6, 3);
    C_TJitterBuffer buffer;
    for (size_t i = 0; i < 4; ++i)
        Insert(buffer, stream[i], 0);
    std::vector<int16_t> played;
    Pull(buffer, 4, played); // packets 0 and 1 played

    S_TOpusPacket wrongType = stream[4];
    wrongType.header.payloadType = 2;
    S_TOpusPacket jump = stream[4];
    jump.header.timestamp += 0x80000000u;
    const struct
    {
        const char* name;
        S_TRtpHeader header;
        size_t length;
        Result expected;
    } cases[] = {
        {"duplicate", stream[3].header, stream[3].payload.size(), Result::Duplicate},
        {"late", stream[0].header, stream[0].payload.size(), Result::Late},
        {"payload type 2", wrongType.header, stream[4].payload.size(), Result::WrongPayloadType},
        {"zero length", stream[4].header, 0, Result::Empty},
        {"65535 bytes", stream[4].header, 65535, Result::TooLarge},
        {"timestamp 2^31 away", jump.header, stream[4].payload.size(), Result::Resynchronised},
    };
    const std::vector<uint8_t> big(65535, 0x55);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const uint8_t* payload = c.length > stream[4].payload.size() ? big.data() : stream[4].payload.data();
        EXPECT_EQ(buffer.InsertPacket(c.header, payload, c.length, 0), c.expected);
    }
    // After the jump the buffer plays the new stream alone.
    EXPECT_EQ(buffer.PacketCount(), 1);
}

// A peer's packets of any header and any bytes: never more than 75 held, and
// every pull serves a frame.
TEST(C_TJitterBuffer, HostilePacketsAreDroppedOrConcealed)
{
    std::mt19937 random(59);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 1500);
    const auto good = MakeOpusStream(4, 3);
    C_TJitterBuffer buffer;
    std::vector<uint8_t> payload;
    for (int i = 0; i < 20000; ++i) {
        S_TRtpHeader header;
        header.payloadType = static_cast<uint8_t>(i % 5 == 0 ? byte(random) : 1);
        header.sequence = static_cast<uint16_t>(i % 3 == 0 ? byte(random) << 8 | byte(random) : i);
        header.timestamp = i % 7 == 0 ? static_cast<uint32_t>(random()) : static_cast<uint32_t>(i * 960);
        header.ssrc = static_cast<uint32_t>(random());
        if (i % 4 == 0) {
            payload = good[static_cast<size_t>(i / 4) % good.size()].payload;
        } else {
            payload.resize(static_cast<size_t>(i % 1000 == 0 ? 65535 : length(random)));
            for (auto& b : payload)
                b = static_cast<uint8_t>(byte(random));
        }
        buffer.InsertPacket(header, payload.data(), payload.size(), static_cast<uint32_t>(random()));
        ASSERT_LE(buffer.PacketCount(), C_TJitterBuffer::kMaxPackets);
        if (i % 3 == 0) {
            S_TAudioFrame10ms frame;
            ASSERT_TRUE(buffer.GetAudio(frame));
            ASSERT_EQ(frame.samplesPerChannel, 480u);
        }
    }
}

// A talk spurt after a silence starts with the talker's pre-roll: five old
// packets of silence arriving together with the first live one. The burst
// is not jitter (the target stays at its least), and the spurt starts near
// the target, the pre-roll's oldest silence unplayed, instead of a pre-roll
// late.
TEST(C_TJitterBuffer, ATalkSpurtStartsNearTheTargetWhateverItsPreRoll)
{
    const auto stream = SpurtAfterSilence();
    C_TJitterBuffer buffer;
    std::vector<int16_t> played;
    for (size_t i = 0; i < 10; ++i) {
        ASSERT_EQ(Insert(buffer, stream[i], static_cast<uint32_t>(i * 960)), Result::Inserted) << i;
        Pull(buffer, 2, played);
    }
    Pull(buffer, 10, played);
    ASSERT_EQ(buffer.CurrentBufferMs(), 0);

    const auto now = static_cast<uint32_t>(25 * 960);
    for (size_t i = 20; i <= 25; ++i)
        ASSERT_EQ(Insert(buffer, stream[i], now), Result::Inserted) << i;
    EXPECT_EQ(buffer.TargetDelayMs(), 40);
    S_TAudioFrame10ms frame;
    ASSERT_TRUE(buffer.GetAudio(frame));
    ASSERT_FALSE(frame.muted);
    // The target and its 10 ms margin left, the frame served among them.
    EXPECT_EQ(frame.timestamp, stream[23].header.timestamp + 480u);
    EXPECT_LE(buffer.CurrentBufferMs(), 50);
    EXPECT_GE(buffer.AcceleratedFrames(), 7u);

    // The spurt goes on at that delay, nothing of the words dropped.
    std::vector<uint32_t> stamps;
    for (size_t i = 26; i < stream.size(); ++i) {
        ASSERT_EQ(Insert(buffer, stream[i], static_cast<uint32_t>(i * 960)), Result::Inserted) << i;
        Pull(buffer, 2, played, &stamps);
        EXPECT_LE(buffer.CurrentBufferMs(), 60) << i;
    }
    ASSERT_FALSE(stamps.empty());
    for (size_t i = 1; i < stamps.size(); ++i)
        EXPECT_EQ(stamps[i] - stamps[i - 1], 480u) << i;
    Pull(buffer, 10, played);
    size_t loud = 0;
    for (size_t at = 0; at + 480 <= played.size(); at += 480)
        loud += std::any_of(played.begin() + static_cast<long>(at), played.begin() + static_cast<long>(at + 480),
                            [](int16_t sample) { return sample > 300 || sample < -300; })
                    ? 1
                    : 0;
    EXPECT_EQ(loud, 2 * (stream.size() - 25)) << "every frame of the words";
}

// The target follows the link's steady jitter, not one packet a busy
// machine held up: the latest 5 % of the last 50 arrivals are left out, and
// three late packets in 50 are jitter again.
TEST(C_TJitterBuffer, OneLatePacketDoesNotSetTheTargetButRepeatedLatenessDoes)
{
    const struct
    {
        std::vector<size_t> late;
        int lowest;
        int highest;
    } cases[] = {
        {{}, 40, 40},
        {{30}, 40, 40},
        {{12, 30, 44}, 150, 180},
    };
    const auto stream = MakeOpusStream(50, 3);
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.late.size());
        C_TJitterBuffer buffer;
        for (size_t i = 0; i < stream.size(); ++i) {
            const bool late = std::find(expected.late.begin(), expected.late.end(), i) != expected.late.end();
            // 2 ms of ordinary jitter; a late packet comes 150 ms after its time.
            const auto arrival = static_cast<uint32_t>(i * 960 + (i % 2) * 96 + (late ? 7200 : 0));
            ASSERT_EQ(Insert(buffer, stream[i], arrival), Result::Inserted) << i;
        }
        EXPECT_GE(buffer.TargetDelayMs(), expected.lowest);
        EXPECT_LE(buffer.TargetDelayMs(), expected.highest);
    }
}

// A talk spurt's pre-roll may trickle in, its packets a few milliseconds
// apart on a busy machine: still one burst, so neither the target nor the
// spurt's start takes the pre-roll's age for the link's delay.
TEST(C_TJitterBuffer, APreRollThatTricklesInIsStillOneBurst)
{
    for (const uint32_t gapMs : {0u, 3u, 8u}) {
        SCOPED_TRACE(gapMs);
        const auto stream = SpurtAfterSilence(25, 30);
        C_TJitterBuffer buffer;
        std::vector<int16_t> played;
        for (size_t i = 0; i < 10; ++i) {
            ASSERT_EQ(Insert(buffer, stream[i], static_cast<uint32_t>(i * 960)), Result::Inserted) << i;
            Pull(buffer, 2, played);
        }
        Pull(buffer, 10, played);
        ASSERT_EQ(buffer.CurrentBufferMs(), 0);

        // The live packet arrives on time, the pre-roll just before it.
        for (size_t i = 20; i <= 25; ++i)
            ASSERT_EQ(Insert(buffer, stream[i], static_cast<uint32_t>(25 * 960 - (25 - i) * gapMs * 48)),
                      Result::Inserted)
                << i;
        EXPECT_EQ(buffer.TargetDelayMs(), 40);
        S_TAudioFrame10ms frame;
        ASSERT_TRUE(buffer.GetAudio(frame));
        ASSERT_FALSE(frame.muted);
        EXPECT_EQ(frame.timestamp, stream[23].header.timestamp + 480u);
        EXPECT_LE(buffer.CurrentBufferMs(), 50);
    }
}

// A playout that stalled for 40 ms leaves that much more in the buffer. In
// a pause the surplus goes at once, frames of silence left out, so the next
// words come at the target's delay; in speech it stays below the margin at
// which the buffer plays faster, and every sample plays.
TEST(C_TJitterBuffer, AStalledPlayoutsSurplusGoesInThePauseAndNeverFromTheWords)
{
    for (const double amplitude : {0.0, 6000.0}) {
        SCOPED_TRACE(amplitude);
        const auto stream = MakeOpusStream(40, 3, 440.0, 0, amplitude);
        C_TJitterBuffer buffer;
        std::vector<int16_t> played;
        for (size_t i = 0; i < 10; ++i) {
            ASSERT_EQ(Insert(buffer, stream[i], static_cast<uint32_t>(i * 960)), Result::Inserted) << i;
            Pull(buffer, 2, played);
        }
        const int settled = buffer.CurrentBufferMs();
        // The playout stalls for two packets' time; they arrive meanwhile.
        for (size_t i = 10; i < 12; ++i)
            ASSERT_EQ(Insert(buffer, stream[i], static_cast<uint32_t>(i * 960)), Result::Inserted) << i;
        EXPECT_GE(buffer.CurrentBufferMs(), settled + 40);
        for (size_t i = 12; i < stream.size(); ++i) {
            ASSERT_EQ(Insert(buffer, stream[i], static_cast<uint32_t>(i * 960)), Result::Inserted) << i;
            Pull(buffer, 2, played);
        }
        EXPECT_EQ(buffer.TargetDelayMs(), 40);
        if (amplitude == 0.0) {
            EXPECT_LE(buffer.CurrentBufferMs(), buffer.TargetDelayMs() + 10 + 20);
            EXPECT_GE(buffer.AcceleratedFrames(), 2u);
        } else {
            EXPECT_EQ(buffer.AcceleratedFrames(), 0u);
            EXPECT_GE(buffer.CurrentBufferMs(), settled + 40);
        }
    }
}

// However the pre-roll comes in (whole, its first two packets before the
// rest, one packet at a time with the playout asking after each), the
// words start behind the same little silence: what the playout takes while
// the pre-roll is still coming, or before the surplus of silence went,
// would delay them. Every frame of the words plays.
TEST(C_TJitterBuffer, WordsAfterAPreRollStartAtTheTargetHoweverThePreRollCameIn)
{
    const auto stream = SpurtAfterSilence();
    const struct
    {
        const char* name;
        std::vector<size_t> askAfter; // packets after which the playout asks once
    } cases[] = {
        {"in one burst", {25}}, {"first two, then the rest", {21, 25}}, {"one by one", {20, 21, 22, 23, 24, 25}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        C_TJitterBuffer buffer;
        std::vector<int16_t> played;
        for (size_t i = 0; i < 10; ++i) {
            ASSERT_EQ(Insert(buffer, stream[i], static_cast<uint32_t>(i * 960)), Result::Inserted) << i;
            Pull(buffer, 2, played);
        }
        Pull(buffer, 10, played);
        ASSERT_TRUE(buffer.IsIdle());

        // The pre-roll and the first words leave the talker together, as
        // the first words are spoken.
        const auto now = static_cast<uint32_t>(25 * 960);
        int servedBeforeWords = 0;
        int loudFrames = 0;
        const auto ask = [&] {
            S_TAudioFrame10ms frame;
            ASSERT_TRUE(buffer.GetAudio(frame));
            if (Loud(frame))
                ++loudFrames;
            else if (!frame.muted && loudFrames == 0)
                ++servedBeforeWords;
        };
        for (size_t i = 20; i <= 25; ++i) {
            ASSERT_EQ(Insert(buffer, stream[i], now), Result::Inserted) << i;
            if (i < 25) {
                EXPECT_TRUE(buffer.IsIdle()) << i << ": the pre-roll is still coming";
            }
            if (std::find(c.askAfter.begin(), c.askAfter.end(), i) != c.askAfter.end())
                ask();
        }
        EXPECT_FALSE(buffer.IsIdle());
        ask();
        for (size_t i = 26; i < stream.size(); ++i) {
            ASSERT_EQ(Insert(buffer, stream[i], static_cast<uint32_t>(i * 960)), Result::Inserted) << i;
            ask();
            ask();
        }
        for (int i = 0; i < 10; ++i)
            ask();
        EXPECT_EQ(buffer.TargetDelayMs(), 40);
        // The target and its 10 ms margin: 50 ms held when the words came,
        // 20 of them the first words' packet.
        EXPECT_EQ(servedBeforeWords, 3);
        EXPECT_EQ(loudFrames, 2 * 15);
    }
}

// The first talk spurt a buffer hears has no delays to compare its pre-roll
// with: the playout may start on the pre-roll's first packets, and the
// talker's first packet may come on its own, ahead of the others. The
// pre-roll still left the talker together, and its age is no jitter.
TEST(C_TJitterBuffer, APreRollIsNoJitterWhenThePlayoutStartedOnItsFirstPacketsOrOneCameAlone)
{
    const struct
    {
        const char* name;
        uint32_t firstAheadMs;
        size_t askAfter;
    } cases[] = {{"the playout starts on the first two", 0, 21}, {"the first comes 12 ms ahead", 12, 25}};
    const auto stream = SpurtAfterSilence();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        C_TJitterBuffer buffer;
        const auto now = static_cast<uint32_t>(25 * 960);
        std::vector<int16_t> played;
        for (size_t i = 20; i <= 25; ++i) {
            const uint32_t arrival = i == 20 ? now - c.firstAheadMs * 48 : now;
            ASSERT_EQ(Insert(buffer, stream[i], arrival), Result::Inserted) << i;
            if (i == c.askAfter) {
                Pull(buffer, 1, played);
                ASSERT_FALSE(buffer.IsIdle()) << "the playout started";
            }
        }
        EXPECT_EQ(buffer.TargetDelayMs(), 40);
        for (size_t i = 26; i < 30; ++i) {
            ASSERT_EQ(Insert(buffer, stream[i], static_cast<uint32_t>(i * 960)), Result::Inserted) << i;
            Pull(buffer, 2, played);
        }
        EXPECT_EQ(buffer.TargetDelayMs(), 40);
        EXPECT_LE(buffer.CurrentBufferMs(), 50);
    }
}

// The talker's voice detection catches a word late: its first sound lies in
// the packets kept ahead of it. However they come (late in one burst with
// the first words, in pieces, one by one as sent), the playout starts the
// word at its first sound and plays every frame of it: only silence goes to
// bring the delay back.
TEST(C_TJitterBuffer, AWordsOnsetInThePreRollIsHeardHoweverThePreRollCameIn)
{
    const struct
    {
        const char* name;
        std::vector<size_t> askAfter; // packets after which the playout asks once
        uint32_t lateMs;              // the burst's delay beyond the link's
    } deliveries[] = {{"late, in one burst", {25}, 60},
                      {"in one burst", {25}, 0},
                      {"first two, then the rest", {21, 25}, 0},
                      {"one by one", {20, 21, 22, 23, 24, 25}, 0}};
    for (const size_t onset : {20u, 22u, 24u}) {
        const auto stream = SpurtAfterSilence(onset);
        for (const auto& delivery : deliveries) {
            SCOPED_TRACE(std::string(delivery.name) + ", onset in packet " + std::to_string(onset));
            C_TJitterBuffer buffer;
            std::vector<int16_t> played;
            for (size_t i = 0; i < 10; ++i) {
                ASSERT_EQ(Insert(buffer, stream[i], static_cast<uint32_t>(i * 960)), Result::Inserted) << i;
                Pull(buffer, 2, played);
            }
            Pull(buffer, 10, played);
            ASSERT_TRUE(buffer.IsIdle());

            std::vector<uint32_t> loudStamps;
            const auto ask = [&] {
                S_TAudioFrame10ms frame;
                ASSERT_TRUE(buffer.GetAudio(frame));
                if (Loud(frame))
                    loudStamps.push_back(frame.timestamp);
            };
            const auto now = static_cast<uint32_t>((25 + delivery.lateMs / 20) * 960);
            for (size_t i = 20; i <= 25; ++i) {
                ASSERT_EQ(Insert(buffer, stream[i], now), Result::Inserted) << i;
                if (std::find(delivery.askAfter.begin(), delivery.askAfter.end(), i) != delivery.askAfter.end())
                    ask();
            }
            ask();
            for (size_t i = 26; i < stream.size(); ++i) {
                ASSERT_EQ(Insert(buffer, stream[i], static_cast<uint32_t>(i * 960 + delivery.lateMs * 48)),
                          Result::Inserted)
                    << i;
                ask();
                ask();
            }
            for (int i = 0; i < 20; ++i)
                ask();
            ASSERT_FALSE(loudStamps.empty());
            EXPECT_EQ(loudStamps.front(), stream[onset].header.timestamp) << "the word's first 10 ms";
            EXPECT_EQ(loudStamps.size(), 2 * (stream.size() - onset)) << "every frame of the word";
            for (size_t i = 1; i < loudStamps.size(); ++i)
                EXPECT_EQ(loudStamps[i] - loudStamps[i - 1], 480u) << i;
        }
    }
}

// Packets held up in the words and coming in one by one, as a busy
// machine's link catches up: the playout that ran dry goes on from each as
// soon as it is there. The gap heard is no longer than the lateness the
// buffer could not absorb, and no sound is lost; buffering the whole target
// again before going on would lengthen every gap.
TEST(C_TJitterBuffer, ASpurtThatRanDryGoesOnFromTheLatePacketAtOnce)
{
    const struct
    {
        const char* name;
        // Packet i arrives 20 i + delays[i] ms after the first (0 past the list).
        std::vector<int> delays;
        int longestGapMs;
    } cases[] = {
        {"a packet 30 ms late, the next 15 ms", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 30, 15}, 10},
        {"three packets late, coming in 5 ms apart", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 35, 20, 5}, 20},
        {"a link falling behind by 5 ms a packet", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 10, 15, 20, 25, 30, 30, 30}, 10},
    };
    const auto stream = MakeOpusStream(30, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> arrivals;
        for (size_t i = 0; i < stream.size(); ++i) {
            const int delay = i < c.delays.size() ? c.delays[i] : c.delays.back();
            arrivals.push_back(static_cast<uint32_t>(48 * (20 * static_cast<int>(i) + delay)));
        }
        C_TJitterBuffer buffer;
        size_t next = 0;
        int sound = 0;
        int gap = 0;
        int longestGap = 0;
        // The playout asks for a frame every 10 ms, after what arrived meanwhile.
        for (uint32_t now = 0; now < 48 * 20 * (stream.size() + 4); now += 480) {
            for (; next < stream.size() && arrivals[next] <= now; ++next)
                ASSERT_EQ(Insert(buffer, stream[next], arrivals[next]), Result::Inserted) << next;
            S_TAudioFrame10ms frame;
            ASSERT_TRUE(buffer.GetAudio(frame));
            if (frame.muted) {
                gap += sound > 0 ? 10 : 0;
                continue;
            }
            longestGap = std::max(longestGap, gap);
            gap = 0;
            sound += frame.samplesPerChannel;
        }
        EXPECT_EQ(sound, static_cast<int>(stream.size()) * 960);
        EXPECT_LE(longestGap, c.longestGapMs);
    }
}
