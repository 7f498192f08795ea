#include "network/C_TRtt.h"
#include "global/S_TRtcpStat.h"
#include "global/S_TRtt.h"
#include "network/C_TNetworkObserver.h"
#include "network/C_TRtcpStat.h"
#include "support/FakeLink.h"
#include "support/TestClock.h"
#include "utils/C_TDatetime.h"

#include <gtest/gtest.h>

namespace {

// Records what the meters report on top of the real observer.
class RecordingObserver : public C_TNetworkObserver
{
public:
    void SetRoundTripTime(int value) override { rtt = value; }
    void PacketSend(unsigned int size, unsigned short count, unsigned int duration) override
    {
        sentSize = size;
        sentCount = count;
        sentDuration = duration;
    }
    void PacketReceive(unsigned int size, unsigned short count, unsigned int duration) override
    {
        receivedSize = size;
        receivedCount = count;
        receivedDuration = duration;
    }
    void SetLossDown(float value) override { lossDown = value; }
    void SetJitterDown(int value) override { jitterDown = value; }
    void SetLossUp(float value) override { lossUp = value; }

    int rtt = -1;
    unsigned int sentSize = 0, sentDuration = 0, receivedSize = 0, receivedDuration = 0;
    unsigned short sentCount = 0, receivedCount = 0;
    float lossDown = -1, lossUp = -1;
    int jitterDown = -1;
};

class RttTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        C_TDatetime::m_startMs = 0; // a process whose time origin is not set yet
        link.EnableRtt(&observer);
    }
    S_TRtt* LastSent() { return link.sent.isEmpty() ? nullptr : static_cast<S_TRtt*>(link.sent.last()); }

    TestClock clock;
    RecordingObserver observer;
    FakeLink link;
};

TEST_F(RttTest, PingsOnlyAfterTheDelayAndCarriesTheBytesAddedMeanwhile)
{
    C_TRtt& rtt = *link.rtt;
    rtt.Send(0); // sets the origin: nothing yet
    EXPECT_TRUE(link.sent.isEmpty());
    clock.Advance(2500);
    rtt.Send(0);
    EXPECT_TRUE(link.sent.isEmpty()) << "not more than the delay";
    clock.Advance(1);
    rtt.addPacketSize(100);
    rtt.Send(0);
    ASSERT_EQ(link.sent.size(), 1);
    EXPECT_EQ(LastSent()->m_packet_size, 100u);
    EXPECT_EQ(LastSent()->m_packetCount, 1);
    EXPECT_EQ(LastSent()->counter, 0);
    EXPECT_FALSE(LastSent()->m_ack);
    EXPECT_EQ(LastSent()->m_sendTime, 2501u);

    rtt.addPacketSize(40);
    rtt.addPacketSize(60);
    clock.Advance(1000);
    rtt.Send(0);
    EXPECT_EQ(link.sent.size(), 1) << "1000 ms after a ping";
    clock.Advance(1501);
    rtt.Send(0);
    ASSERT_EQ(link.sent.size(), 2);
    EXPECT_EQ(LastSent()->m_packet_size, 100u);
    EXPECT_EQ(LastSent()->m_packetCount, 2);
    EXPECT_EQ(LastSent()->counter, 1);
    EXPECT_EQ(rtt.getNbPaquet(), 0u);
}

TEST_F(RttTest, AnswersServerPingsAndMeasuresOwnPings)
{
    C_TRtt& rtt = *link.rtt;
    C_TRtt::ProcessTime();
    clock.Advance(1000);
    S_TRtt ping;
    ping.m_sendTime = 7;
    ping.m_packet_size = 5000;
    ping.m_packetCount = 3;
    ping.m_ack = false;
    rtt.receive(&ping);
    ASSERT_EQ(link.sent.size(), 1);
    EXPECT_TRUE(LastSent()->m_ack);
    EXPECT_EQ(LastSent()->m_timeBetweenTwoMessage, 0u) << "first server ping";
    EXPECT_EQ(LastSent()->m_sendTime, 7u) << "the send time is echoed";
    EXPECT_EQ(observer.receivedSize, 5000u);
    EXPECT_EQ(observer.receivedDuration, 2500u) << "accounted over the ping delay";

    clock.Advance(2400);
    rtt.receive(&ping);
    EXPECT_EQ(LastSent()->m_timeBetweenTwoMessage, 2400u);
    EXPECT_EQ(observer.receivedDuration, 2400u);

    S_TRtt answer;
    answer.m_ack = true;
    answer.m_sendTime = 3000;
    answer.m_packet_size = 800;
    answer.m_packetCount = 4;
    answer.m_timeBetweenTwoMessage = 0;
    rtt.receive(&answer);
    EXPECT_EQ(observer.rtt, 400);
    // An answer, as measured, and when it came: the network page's live figure.
    EXPECT_EQ(observer.GetLastAnsweredRoundTrip(), 400);
    EXPECT_EQ(observer.GetLastAnswerTime(), clock.Now());
    EXPECT_EQ(observer.sentSize, 800u);
    EXPECT_EQ(observer.sentCount, 4);
    EXPECT_EQ(observer.sentDuration, 2500u);
    EXPECT_EQ(link.sent.size(), 2) << "an answer is not answered";
}

S_TRtpHeaderInfo Header(unsigned short sequence, unsigned int timestamp = 0, int ssrc = 9)
{
    S_TRtpHeaderInfo header;
    header.ssrc = ssrc;
    header.sequenceNumber = sequence;
    header.timestamp = timestamp;
    return header;
}

TEST(RtcpStatTest, SequenceWrapCountsOneCycleAndNoLoss)
{
    FakeLink link;
    RecordingObserver observer;
    C_TRtcpStat stats(&link, &observer);
    for (unsigned short sequence : {65534, 65535, 0, 1})
        stats.UpdateRTP(Header(sequence), 0, 1);
    const S_TRtpStreamStats* stream = stats.GetStream(9);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->cycles, 1);
    EXPECT_EQ(stream->ExtendedMax(), 65537u);
    stats.ComputeRtcpStats(10000);
    ASSERT_EQ(link.sent.size(), 1);
    const auto* report = static_cast<S_TRtcpStat*>(link.sent.last());
    EXPECT_EQ(report->m_cumulative_lost, 0u);
    EXPECT_EQ(report->m_fractionLost, 0);
}

TEST(RtcpStatTest, GapGivesCumulativeLossAndFraction)
{
    FakeLink link;
    RecordingObserver observer;
    C_TRtcpStat stats(&link, &observer);
    for (unsigned short sequence = 10; sequence < 20; ++sequence) {
        if (sequence != 15)
            stats.UpdateRTP(Header(sequence), 0, sequence);
    }
    stats.UpdateRTP(Header(12), 0, 3); // an older packet changes nothing
    stats.ComputeRtcpStats(10000);
    ASSERT_EQ(link.sent.size(), 1);
    auto* report = static_cast<S_TRtcpStat*>(link.sent.last());
    // Ten expected, nine new plus one duplicate received: the duplicate hides the gap in the count.
    EXPECT_EQ(report->m_maxCounter, 19u);
    EXPECT_EQ(report->m_sender, 9u);

    // Without the duplicate: the documented case.
    FakeLink link2;
    C_TRtcpStat clean(&link2, &observer);
    for (unsigned short sequence = 10; sequence < 20; ++sequence) {
        if (sequence != 15)
            clean.UpdateRTP(Header(sequence), 0, 1);
    }
    clean.ComputeRtcpStats(10000);
    report = static_cast<S_TRtcpStat*>(link2.sent.last());
    EXPECT_EQ(report->m_cumulative_lost, 1u);
    EXPECT_EQ(report->m_fractionLost, 25);
    EXPECT_FLOAT_EQ(observer.lossDown, 25.0f * 100.0f / 255.0f);

    clean.ComputeRtcpStats(11000);
    EXPECT_EQ(link2.sent.size(), 1) << "reports every 2000 ms";
    clean.ComputeRtcpStats(12001);
    ASSERT_EQ(link2.sent.size(), 2);
    report = static_cast<S_TRtcpStat*>(link2.sent.last());
    EXPECT_EQ(report->m_fractionLost, 0) << "nothing new since the last report";
    EXPECT_EQ(report->m_cumulative_lost, 1u);
}

TEST(RtcpStatTest, JitterConvergesToTheTimestampStepWithZeroArrival)
{
    FakeLink link;
    C_TRtcpStat stats(&link, nullptr);
    for (unsigned short i = 0; i < 400; ++i)
        stats.UpdateRTP(Header(i, i * 160u), 0, 0);
    stats.ComputeRtcpStats(10000);
    const auto* report = static_cast<S_TRtcpStat*>(link.sent.last());
    EXPECT_NEAR(static_cast<double>(report->m_jitter), 160.0, 1.0);
    stats.ReceiveStat(nullptr);
    stats.EndOfStream(9);
    EXPECT_EQ(stats.GetStream(9), nullptr);
}

} // namespace
