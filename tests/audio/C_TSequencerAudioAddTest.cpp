/*
 * Checks the audio mixer, its saturating sum and the ring buffer by feeding them known input and
 * comparing exact results. Opus packets go into a mixer through Feed, which routes them by the
 * SSRC in their header, and come back out as mixed 10 ms frames from GetAudio. A client has to be
 * added before its packets count, and the mixer needs Create or Reset to size its table before
 * clients fit. The last test runs mixing on a second thread while the first one changes the table.
 */
#include "OpusStream.h"

#include "audio/AudioMath.h"
#include "audio/C_TSequencerAudioAdd.h"
#include "audio/C_TSoundBuffer.h"
#include "media/C_TJitterBuffer.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"
#include "utils/I_TLog.h"

#include <gtest/gtest.h>

#include <webrtc/modules/interface/module_common_types.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class C_TSequencerAudioAddTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (I_TLog* log = GetLogInterface())
            log->SetLog1(true);
    }

    static void Feed(C_TSequencerAudioAdd& mixer, const S_TOpusPacket& packet)
    {
        mixer.RtpData(packet.payload.data(), static_cast<int>(packet.payload.size()), packet.header, 0);
    }

    // The mixed samples of the whole streams, fed with a lead of two packets.
    static std::vector<int16_t> Mix(const std::vector<std::vector<S_TOpusPacket>>& streams)
    {
        C_TSequencerAudioAdd mixer;
        mixer.Create(4);
        for (const auto& stream : streams)
            mixer.AddClient(static_cast<int>(stream.front().header.ssrc));
        std::vector<int16_t> mixed;
        webrtc::AudioFrame frame;
        // A packet holds 20 ms and a frame 10 ms, so two frames are drawn per round once two
        // packets are ahead. The two rounds past the end feed nothing from the first stream and
        // drain that lead: 20 packets give 22 rounds, of which 20 draw, so 40 frames come out. The
        // first stream sets the length; a longer one beside it would be cut short.
        for (size_t i = 0; i < streams.front().size() + 2; ++i) {
            for (const auto& stream : streams)
                if (i < stream.size())
                    Feed(mixer, stream[i]);
            for (int f = 0; i >= 2 && f < 2; ++f) {
                // EXPECT rather than ASSERT, because a fatal assertion returns void and this
                // function returns the samples.
                EXPECT_EQ(mixer.GetAudio(&frame), 0);
                mixed.insert(mixed.end(), frame.data_, frame.data_ + frame.samples_per_channel_);
            }
        }
        return mixed;
    }

    TestClock m_clock;
};

} // namespace

TEST(AudioMath, Add16SaturatesAndGcdFollowsEuclid)
{
    // The arguments are wider than 16 bits, so a single one may already be out of range, as 40000
    // is. The mix test relies on this when it passes a whole sum with 0.
    const struct
    {
        int a, b, sum;
    } sums[] = {{20000, 20000, 32767}, {-20000, -20000, -32768}, {40000, 0, 32767},  {-40000, 0, -32768},
                {100, -50, 50},        {32767, 0, 32767},        {-32768, 0, -32768}};
    for (const auto& c : sums)
        EXPECT_EQ(Add16(c.a, c.b), c.sum) << c.a << " + " << c.b;
    const struct
    {
        // For 48000 and 44100 the remainders run 3900, 1200, 300, 0, which leaves 300. A zero on
        // either side gives back the other number.
        int a, b, gcd;
    } gcds[] = {{48000, 44100, 300}, {44100, 48000, 300}, {7, 0, 7}, {0, 5, 5}, {12, 18, 6}, {13, 7, 1}};
    for (const auto& c : gcds)
        EXPECT_EQ(GCD(c.a, c.b), c.gcd) << c.a << ", " << c.b;
}

// Two loud talkers: where their samples add past 16 bits the mix saturates,
// elsewhere it is the plain sum of what each plays alone.
TEST_F(C_TSequencerAudioAddTest, MixIsTheSaturatedSumOfTheTalkers)
{
    const auto a = MakeOpusStream(20, 4, 200.0, 0, 24000.0);
    const auto b = MakeOpusStream(20, 9, 200.0, 0, 24000.0);
    // Each talker alone goes through a fresh mixer on the same feeding schedule, so the samples of
    // the three runs line up by index.
    const std::vector<int16_t> aloneA = Mix({a});
    const std::vector<int16_t> aloneB = Mix({b});
    const std::vector<int16_t> both = Mix({a, b});
    ASSERT_EQ(both.size(), aloneA.size());
    int saturated = 0;
    for (size_t i = 0; i < both.size(); ++i) {
        const int sum = aloneA[i] + aloneB[i];
        ASSERT_EQ(both[i], Add16(sum, 0)) << i;
        saturated += sum > 32767 || sum < -32768;
    }
    // Without at least one clipped sample the loop would also pass for a mixer that never
    // saturates.
    EXPECT_GT(saturated, 0);
}

// The playout rests while the mixer has nothing to play: each packet that
// reaches a participant's buffer is told at once, and the mixer has audio
// from the packet that lets a buffer start (its target of 40 ms held) until
// the spurt has played out.
TEST_F(C_TSequencerAudioAddTest, TellsEachPacketAndHasAudioUntilTheSpurtPlayedOut)
{
    const auto stream = MakeOpusStream(6, 5);
    C_TSequencerAudioAdd mixer;
    mixer.Create(4);
    mixer.AddClient(5);
    std::atomic<int> told{0};
    mixer.SetPacketListener([&told] { ++told; });
    EXPECT_FALSE(mixer.HasAudio());

    // A copy of a valid packet under an SSRC nobody added: neither the listener nor a buffer may
    // notice it.
    S_TOpusPacket stranger = stream.front();
    stranger.header.ssrc = 77;
    Feed(mixer, stranger);
    EXPECT_EQ(told.load(), 0);
    EXPECT_FALSE(mixer.HasAudio());

    Feed(mixer, stream[0]);
    EXPECT_EQ(told.load(), 1);
    EXPECT_FALSE(mixer.HasAudio()) << "20 ms held start nothing";
    Feed(mixer, stream[1]);
    EXPECT_TRUE(mixer.HasAudio());
    for (size_t i = 2; i < stream.size(); ++i)
        Feed(mixer, stream[i]);
    EXPECT_EQ(told.load(), static_cast<int>(stream.size()));

    webrtc::AudioFrame frame;
    int frames = 0;
    // Six packets are 120 ms, about 12 frames at most from the buffer's content. The limit of 100
    // keeps a mixer that never runs out from hanging the test, and the check below then fails.
    while (mixer.HasAudio() && frames < 100) {
        ASSERT_EQ(mixer.GetAudio(&frame), 0);
        ++frames;
    }
    // The spurt played (however much of its start the buffer skipped) and ended.
    EXPECT_GT(frames, 1);
    EXPECT_LT(frames, 100);

    // An empty function removes the listener. The two packets that follow carry on after six
    // packets of 960 samples; they leave the count at 6 yet still fill the buffer to its 40 ms
    // start.
    mixer.SetPacketListener({});
    for (const S_TOpusPacket& packet : MakeOpusStream(2, 5, 440.0, 0, 6000.0, 6, 6 * 960))
        Feed(mixer, packet);
    EXPECT_EQ(told.load(), static_cast<int>(stream.size()));
    EXPECT_TRUE(mixer.HasAudio());
}

// The steps build on each other: later checks depend on the clients and slots that earlier ones
// left.
TEST_F(C_TSequencerAudioAddTest, ClientTableAndFrames)
{
    LogCapture log;
    C_TSequencerAudioAdd mixer;
    webrtc::AudioFrame frame;
    EXPECT_EQ(mixer.GetAudio(nullptr), -1);

    mixer.Create(0);
    EXPECT_TRUE(log.Contains("C_TSequencerAudioAdd::~Create() for 0"));
    mixer.AddClient(3);
    EXPECT_TRUE(log.Contains("C_TSequencerAudioAdd::AddClient() > max client is 0"));
    EXPECT_EQ(mixer.ActiveClients(), 0);

    // Two slots now, where there were none: the next two clients fit and a third does not.
    mixer.Reset(2);
    mixer.AddClient(0x2a);
    mixer.AddClient(5);
    EXPECT_TRUE(log.Contains("C_TSequencerAudioAdd::AddClient() > AUDIO ADD client ID=0x2a"));
    // Cleared so that the next check can only match a line written after this point.
    log.Clear();
    mixer.AddClient(0x2a);
    EXPECT_TRUE(log.Contains("C_TSequencerAudioAdd::AddClient() > client already added ID=0x2a"));
    log.Clear();
    mixer.AddClient(6); // full table
    // A full table turns the client away without a log line, unlike a table of size 0.
    EXPECT_EQ(log.Count("AddClient"), 0) << log.Text().toStdString();
    EXPECT_EQ(mixer.ActiveClients(), 2);
    EXPECT_EQ(mixer.GetClientIdx(5), 1);
    EXPECT_EQ(mixer.GetClientIdx(6), -1);
    EXPECT_EQ(mixer.GetAnotherClientIdx(0x2a), 1);

    // A packet from an unknown SSRC changes no buffer.
    const auto stray = MakeOpusStream(1, 77);
    mixer.RtpData(stray[0].payload.data(), static_cast<int>(stray[0].payload.size()), stray[0].header, 0);
    EXPECT_EQ(mixer.JitterBuffer(0)->PacketCount() + mixer.JitterBuffer(1)->PacketCount(), 0);

    // Nobody speaks: 480 zeros, timestamp 0.
    ASSERT_EQ(mixer.GetAudio(&frame), 0);
    EXPECT_EQ(frame.samples_per_channel_, 480u);
    EXPECT_EQ(frame.sample_rate_hz_, 48000);
    EXPECT_EQ(frame.num_channels_, 1);
    EXPECT_EQ(frame.timestamp_, 0u);
    EXPECT_TRUE(std::all_of(frame.data_, frame.data_ + 480, [](int16_t s) { return s == 0; }));

    mixer.LogEnque();
    EXPECT_TRUE(log.Contains("C_TSequencerAudioAdd::EnqueBuff Buffer 1 size(ms) is 0")) << log.Text().toStdString();

    mixer.RemoveClient(5);
    EXPECT_TRUE(log.Contains("C_TSequencerAudioAdd::AddClient() > AUDIO REMOVE client ID=0x5"));
    mixer.RemoveClient(5);
    EXPECT_TRUE(log.Contains("C_TSequencerAudioAdd::RemoveClient() > client unknow client ID=0x5"));
    EXPECT_EQ(mixer.ActiveClients(), 1);

    // Values outside 1 to 10 are clamped to the nearer end.
    mixer.SetComplexity(0);
    EXPECT_EQ(mixer.Complexity(), 1);
    mixer.SetComplexity(11);
    EXPECT_EQ(mixer.Complexity(), 10);
}

TEST_F(C_TSequencerAudioAddTest, SendingClockCountsFromItsFirstCall)
{
    C_TSequencerAudioAdd mixer;
    mixer.Create(3);
    mixer.AddClient(1);
    const unsigned long long t0 = 3976214400123ULL;
    EXPECT_EQ(mixer.GetTimeInNbSample(t0), 0);
    // The result is the step in whole 10 ms frames since the last change, not the total. The
    // totals here are 0, 3, 3, 4 and 5 frames; asking again at the same frame repeats the last
    // step of 3.
    EXPECT_EQ(mixer.GetTimeInNbSample(t0 + 30), 3 * 480);
    EXPECT_EQ(mixer.GetTimeInNbSample(t0 + 30), 3 * 480);
    EXPECT_EQ(mixer.GetTimeInNbSample(t0 + 44), 1 * 480); // 4.4 frames round to 4
    EXPECT_EQ(mixer.GetTimeInNbSample(t0 + 46), 1 * 480); // 4.6 round to 5
    // Only the given slot speaks: nothing to send; another joins: a 1.2 s gap is capped at 500 ms.
    EXPECT_EQ(mixer.GetNbSampleToSend(t0 + 100, 1), 0);
    mixer.AddClient(2);
    // 1.2 s would be 57600 samples; 500 ms at 48 kHz is 24000.
    EXPECT_EQ(mixer.GetNbSampleToSend(t0 + 1300, 1), 24000);
}

TEST(C_TSoundBuffer, RingCases)
{
    const int16_t ones[] = {1, 2, 3, 4, 5, 6};
    int16_t out[6] = {};
    {
        C_TSoundBuffer ring(4);
        bool overflow = false;
        EXPECT_EQ(ring.write(ones, 3, &overflow), 3u);
        EXPECT_FALSE(overflow);
        // Three held plus two new exceed the four places, so the oldest sample, 1, is dropped and
        // the flag is raised. Both new samples count as written.
        EXPECT_EQ(ring.write(ones + 3, 2, &overflow), 2u);
        EXPECT_TRUE(overflow);
        // Reads without consuming, so the real read after it still finds four samples, and returns
        // four although six are asked for.
        EXPECT_EQ(ring.readNoClear(out, 4), 4u);
        EXPECT_EQ(ring.available(), 4u);
        EXPECT_EQ(ring.read(out, 6), 4u);
        EXPECT_EQ(std::vector<int16_t>(out, out + 4), (std::vector<int16_t>{2, 3, 4, 5}));
        EXPECT_EQ(ring.available(), 0u);
        EXPECT_EQ(ring.write(ones, 0, &overflow), 0u);
    }
    {
        C_TSoundBuffer ring(4);
        bool overflow = false;
        // One write larger than the ring keeps its last four samples and reports four. The flag
        // stays false, as nothing already held was lost.
        EXPECT_EQ(ring.write(ones, 6, &overflow), 4u);
        EXPECT_FALSE(overflow);
        EXPECT_EQ(ring.read(out, 4), 4u);
        EXPECT_EQ(std::vector<int16_t>(out, out + 4), (std::vector<int16_t>{3, 4, 5, 6}));
    }
    {
        C_TSoundBuffer ring(4);
        ring.write(ones, 3, nullptr);
        // Drops the two oldest samples and zeroes their places, leaving only the 3 to read.
        ring.clear(2);
        EXPECT_EQ(ring.storage()[0], 0);
        EXPECT_EQ(ring.storage()[1], 0);
        EXPECT_EQ(ring.storage()[2], 3);
        EXPECT_EQ(ring.read(out, 4), 1u);
        EXPECT_EQ(out[0], 3);
    }
    {
        C_TSoundBuffer ring(4);
        ring.write(ones, 3, nullptr);
        // -1 stands for everything held. This variant only empties the ring and leaves the old
        // values in storage, while clear(-1) below zeroes the storage as well.
        ring.clearNoZero(-1);
        EXPECT_EQ(ring.available(), 0u);
        EXPECT_EQ(std::vector<int16_t>(ring.storage(), ring.storage() + 3), (std::vector<int16_t>{1, 2, 3}));
        ring.write(ones, 3, nullptr);
        ring.clear(-1);
        EXPECT_EQ(std::vector<int16_t>(ring.storage(), ring.storage() + 4), (std::vector<int16_t>(4, 0)));
    }
}

// The playout thread mixes while the core thread removes and adds the same
// slots and feeds them: no buffer is read after it was freed (the TSan build
// of this test is the proof).
TEST_F(C_TSequencerAudioAddTest, RemoveAndAddDuringMixingPasses)
{
    const auto stream = MakeOpusStream(8, 1);
    C_TSequencerAudioAdd mixer;
    mixer.Create(4);
    mixer.AddClient(1);
    mixer.AddClient(2);
    std::atomic<bool> done{false};
    std::atomic<int> passes{0};
    std::thread playout([&] {
        webrtc::AudioFrame frame;
        while (!done.load()) {
            mixer.GetAudio(&frame);
            ++passes;
        }
    });
    for (int round = 0; round < 300; ++round) {
        mixer.RemoveClient(1);
        mixer.AddClient(1);
        // Eight packets serve 300 rounds, so the copy gets a running sequence and timestamp: round
        // 10 reuses packet 2 with sequence 10 and timestamp 9600.
        S_TOpusPacket packet = stream[static_cast<size_t>(round) % stream.size()];
        packet.header.sequence = static_cast<uint16_t>(round);
        packet.header.timestamp = static_cast<uint32_t>(round * 960);
        Feed(mixer, packet);
    }
    // The rounds may finish before the playout thread has run much, so it gets up to 10 s to reach
    // 50 passes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (passes.load() < 50 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    // Must come before the join, since the thread leaves its loop only on this flag.
    done.store(true);
    playout.join();
    // Each round adds client 1 again after removing it, so both clients are present at the end.
    EXPECT_EQ(mixer.ActiveClients(), 2);
}
