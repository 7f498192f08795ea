#include "network/C_TNetworkObserver.h"
#include "network/C_TNetworkState.h"
#include "support/TestClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>
#include <vector>

TEST(C_TNetworkObserverTest, LossShrinksTheEffectiveSizeAndDefaultsTheDuration)
{
    TestClock clock;
    C_TNetworkObserver observer;
    observer.SetLossUp(40.0f); // mean of the last two samples: 20 %
    observer.SetLossDown(40.0f);
    ASSERT_FLOAT_EQ(observer.GetLossUp(), 20.0f);

    observer.PacketSend(1000, 1, 0);
    observer.PacketReceive(1000, 1, 0);
    EXPECT_EQ(observer.GetTotalSizeSent(), 800u);
    EXPECT_EQ(observer.GetTotalSizeReceive(), 800u);
    // A sent record covers 1 ms, a received one 1000 ms: 2 s later only the latter counts.
    clock.Advance(999);
    EXPECT_EQ(observer.GetSizeSent(), 800u);
    clock.Advance(2);
    EXPECT_EQ(observer.GetSizeSent(), 0u);
    EXPECT_EQ(observer.GetSizeReceive(), 0u);
}

TEST(C_TNetworkObserverTest, RoundTripIsSmoothedBySevenEighths)
{
    C_TNetworkObserver observer;
    observer.SetRoundTripTime(400);
    EXPECT_EQ(observer.GetRoundTripTime(), 400);
    for (int expected : {350, 306, 267, 233, 203}) {
        observer.SetRoundTripTime(0);
        EXPECT_EQ(observer.GetRoundTripTime(), expected);
    }
}

TEST(C_TNetworkObserverTest, ExtremePeerSamplesDoNotOverflow)
{
    // Round trips and jitters come from what a peer echoes or reports.
    constexpr int Max = std::numeric_limits<int>::max();
    constexpr int Min = std::numeric_limits<int>::min();
    C_TNetworkObserver observer;
    observer.SetRoundTripTime(Max);
    observer.SetRoundTripTime(Max);
    EXPECT_EQ(observer.GetRoundTripTime(), 2147483646); // 1879048191 + 268435455
    observer.SetRoundTripTime(Min);
    EXPECT_EQ(observer.GetRoundTripTime(), 1610612734); // 1879048190 - 268435456
    for (int sample : {Max, Max}) {
        observer.SetJitterUp(sample);
        observer.SetJitterDown(-sample - 1);
    }
    EXPECT_EQ(observer.GetJitterUp(), Max);
    EXPECT_EQ(observer.GetJitterDown(), Min);
}

TEST(C_TNetworkObserverTest, LossAverageAndDecayWithoutReports)
{
    TestClock clock;
    C_TNetworkObserver observer;
    observer.SetLossUp(15.0f);
    EXPECT_FLOAT_EQ(observer.GetLossUp(), 7.5f);
    EXPECT_FLOAT_EQ(observer.GetAverageLossUp(), 1.0f);
    clock.Advance(1001);
    observer.Update();
    EXPECT_FLOAT_EQ(observer.GetLossUp(), 7.5f); // (15 + 0) / 2
    EXPECT_NEAR(observer.GetAverageLossUp(), 0.93333334f, 1e-6);

    observer.SetJitterUp(10);
    observer.SetJitterUp(21);
    EXPECT_EQ(observer.GetJitterUp(), 15);
    observer.SetBitrate(900);
    observer.SetMaxBitrate(500);
    EXPECT_EQ(observer.GetBitrate(), 500u);
}

TEST(C_TNetworkObserverTest, UpdateWindowsThrottleAndPruning)
{
    TestClock clock;
    C_TNetworkObserver observer;
    observer.PacketSend(1000, 1, 1000);
    clock.Advance(10);
    observer.Update();
    EXPECT_FLOAT_EQ(observer.GetPacketPerSecondUp(), 1.0f);
    EXPECT_FLOAT_EQ(observer.GetBandwithCurrentUp(), 1000.0f);
    EXPECT_FLOAT_EQ(observer.GetBandwithAverrageUp(), 1000.0f);
    EXPECT_FLOAT_EQ(observer.GetBandwithMaxUp(), 1000.0f);
    EXPECT_FLOAT_EQ(observer.GetAvailableBandwithUp(), 0.0f); // not within the first 15 s

    // 400 ms later the update does nothing, even with new traffic.
    observer.PacketSend(5000, 5, 1000);
    clock.Advance(400);
    observer.Update();
    EXPECT_FLOAT_EQ(observer.GetPacketPerSecondUp(), 1.0f);

    EXPECT_FALSE(observer.HasCorrectAverageValueDown());
    observer.PacketReceive(100, 1, 0);
    clock.Advance(15000);
    EXPECT_FALSE(observer.HasCorrectAverageValueDown());
    clock.Advance(1);
    EXPECT_TRUE(observer.HasCorrectAverageValueDown());
    EXPECT_TRUE(observer.HasCorrectAverageValueUp());

    // Everything is older than 15 s now: the lists empty, the figures fall to 0.
    clock.Advance(1000);
    observer.Update();
    EXPECT_FLOAT_EQ(observer.GetBandwithCurrentUp(), 0.0f);
    EXPECT_FLOAT_EQ(observer.GetBandwithAverrageDown(), 0.0f);
    EXPECT_EQ(observer.GetSizeSent(), 0u);
    EXPECT_FLOAT_EQ(observer.GetBandwithMaxUp(), 1000.0f); // the highest stays
}

TEST(C_TNetworkObserverTest, AvailableUploadFollowsAfterTheFirstWindow)
{
    TestClock clock;
    C_TNetworkObserver observer;
    observer.PacketSend(1500, 1, 1000);
    clock.Advance(15001);
    observer.PacketSend(15000, 10, 1000);
    observer.Update();
    const float average = observer.GetBandwithAverrageUp();
    ASSERT_GT(average, 0.0f);
    EXPECT_FLOAT_EQ(observer.GetAvailableBandwithUp(), average); // a higher average is taken at once
}

TEST(C_TNetworkObserverTest, ConcurrentAccountingWhileUpdating)
{
    C_TNetworkObserver observer;
    std::atomic<bool> running{true};
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t) {
        senders.emplace_back([&observer] {
            for (int i = 0; i < 5000; ++i) {
                observer.PacketSend(100, 1, 10);
                observer.PacketReceive(50, 1, 10);
            }
        });
    }
    std::thread updater([&] {
        while (running) {
            observer.Update();
            observer.GetSizeSent();
            observer.SetLossUp(1.0f);
        }
    });
    for (std::thread& sender : senders)
        sender.join();
    running = false;
    updater.join();
    // Only the loss share (at most 1 %) is taken off each packet.
    EXPECT_GE(observer.GetTotalSizeSent(), 4u * 5000u * 99u);
    EXPECT_LE(observer.GetTotalSizeSent(), 4u * 5000u * 100u);
}

TEST(C_TNetworkStateTest, MeansLastSamplesAndReset)
{
    C_TNetworkState state;
    for (float sample : {10.0f, 20.0f, 30.0f})
        state.SetLastMeetingRtt(sample);
    EXPECT_FLOAT_EQ(state.GetLastMeetingRtt(), 20.0f);
    state.m_inTable = true;
    EXPECT_FLOAT_EQ(state.GetLastMeetingRtt(), 30.0f);
    state.m_inTable = false;

    state.SetLastMeetingLoss(0.00005f);
    EXPECT_FLOAT_EQ(state.GetLastMeetingLoss(), 0.0f);

    state.SetUDPFail();
    state.SetProxyUsed(QStringLiteral("proxy:8080"));
    state.Reset();
    EXPECT_FALSE(state.IsUDPFailing());
    EXPECT_EQ(state.GetProxyUsed(), QStringLiteral("proxy:8080"));
    state.SetLastMeetingRtt(50.0f);
    EXPECT_FLOAT_EQ(state.GetLastMeetingRtt(), 50.0f);
}

TEST(C_TNetworkStateTest, HostsKeepFirstReportOrder)
{
    C_TNetworkState state;
    state.SetHostStatus({QStringLiteral("1.2.3.4:443"), true});
    state.SetHostStatus({QStringLiteral("5.6.7.8:443"), true});
    state.SetHostStatus({QStringLiteral("1.2.3.4:443"), false});
    const QList<C_TNetworkState::s_THosttatus> hosts = state.GetHosts();
    ASSERT_EQ(hosts.size(), 2);
    EXPECT_EQ(hosts[0].text, QStringLiteral("1.2.3.4:443"));
    EXPECT_FALSE(hosts[0].connected);
    EXPECT_TRUE(hosts[1].connected);
}
