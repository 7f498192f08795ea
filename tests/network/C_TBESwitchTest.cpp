/*
 * Exercises the static host table of C_TBESwitch: how a host is drawn, how reported failures move
 * the choice on, and how a redirection and the TCP ping table stand beside it. InitHosts loads two
 * lists of equal length, the next GetAPIHost draws a host, and LastCallFail marks the host in use
 * so that a later GetAPIHost picks another. The table is shared by the whole process, so the
 * fixture resets it around each test. No expectation names the host that a seed draws.
 */
#include "network/C_TBESwitch.h"
#include "utils/C_Utils.h"

#include <QSet>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class BESwitchTest : public ::testing::Test
{
protected:
    void SetUp() override { C_TBESwitch::ResetToDefaults(); }
    void TearDown() override { C_TBESwitch::ResetToDefaults(); }

    // Names differ by index, so a set of them counts hosts, and a shorter list is a prefix of a
    // longer one: Hosts(2) is host0:443 and host1:443.
    static QStringList Hosts(int count)
    {
        QStringList hosts;
        for (int i = 0; i < count; ++i)
            hosts << QStringLiteral("host%1:443").arg(i);
        return hosts;
    }
};

TEST_F(BESwitchTest, TheFirstChoiceIsRandomAndStaysUntilItFails)
{
    QSet<QString> firstChoices;
    for (unsigned int seed = 1; seed <= 40; ++seed) {
        C_TBESwitch::ResetToDefaults();
        ASSERT_TRUE(C_TBESwitch::InitHosts(Hosts(4), Hosts(4)));
        // The draw waits for the first GetAPIHost, so a seed set after InitHosts still decides it.
        SetRandomSeed(seed);
        const QString first = C_TBESwitch::GetAPIHost();
        firstChoices.insert(first);
        for (int i = 0; i < 10; ++i)
            ASSERT_EQ(C_TBESwitch::GetAPIHost(), first);
        EXPECT_TRUE(C_TBESwitch::IsValidServer());
    }
    // Random, not always the first entry.
    EXPECT_GT(firstChoices.size(), 1);
}

TEST_F(BESwitchTest, AFailureBeforeAnyChoiceMarksNothing)
{
    ASSERT_TRUE(C_TBESwitch::InitHosts(Hosts(2), Hosts(2)));
    C_TBESwitch::LastCallFail();
    EXPECT_EQ(C_TBESwitch::CurrentIndex(), -1);
    EXPECT_FALSE(C_TBESwitch::IsValidServer());
    // Both hosts are still healthy: failing the chosen one moves to the other.
    SetRandomSeed(3);
    // A stray mark from the early failure would leave one healthy host here; failing that one
    // would exhaust the table, clear the marks and could draw the same host again.
    const QString first = C_TBESwitch::GetAPIHost();
    C_TBESwitch::LastCallFail();
    const QString second = C_TBESwitch::GetAPIHost();
    EXPECT_NE(first, second);
    EXPECT_TRUE(C_TBESwitch::IsValidServer());
}

// Failing hosts one after the other visits every host once, whether the
// healthy one is found by a draw or as the lowest healthy index; when every
// host has failed, the marks are cleared and the round starts again.
TEST_F(BESwitchTest, FailoverVisitsEveryHostThenStartsOver)
{
    for (unsigned int seed = 1; seed <= 60; ++seed) {
        C_TBESwitch::ResetToDefaults();
        ASSERT_TRUE(C_TBESwitch::InitHosts(Hosts(5), Hosts(5)));
        SetRandomSeed(seed);
        QSet<QString> visited;
        for (int i = 0; i < 5; ++i) {
            const QString host = C_TBESwitch::GetAPIHost();
            ASSERT_FALSE(visited.contains(host)) << "seed " << seed << " revisited " << host.toStdString();
            visited.insert(host);
            C_TBESwitch::LastCallFail();
        }
        EXPECT_EQ(visited.size(), 5);
        // LastCallFail only marks; the marks are cleared by the next GetAPIHost, so until then no
        // valid server is reported.
        EXPECT_FALSE(C_TBESwitch::IsValidServer());
        // All five failed: the next choice clears the marks.
        C_TBESwitch::GetAPIHost();
        EXPECT_TRUE(C_TBESwitch::IsValidServer());
        QSet<QString> again;
        // The choice just made stands, so the first pass gets that same host and five passes still
        // cover five hosts.
        for (int i = 0; i < 5; ++i) {
            again.insert(C_TBESwitch::GetAPIHost());
            C_TBESwitch::LastCallFail();
        }
        EXPECT_EQ(again.size(), 5) << "seed " << seed;
    }
}

TEST_F(BESwitchTest, InitHostsRefusesOversizedOrUnequalListsAndLimitsTheChoice)
{
    ASSERT_TRUE(C_TBESwitch::InitHosts(Hosts(3), Hosts(3)));
    EXPECT_FALSE(C_TBESwitch::InitHosts(Hosts(11), Hosts(11)));
    EXPECT_FALSE(C_TBESwitch::InitHosts(Hosts(4), Hosts(3)));
    EXPECT_FALSE(C_TBESwitch::InitHosts({}, {}));
    // The three refused calls left the earlier table of three in place.
    EXPECT_EQ(C_TBESwitch::ServerCount(), 3);
    EXPECT_TRUE(C_TBESwitch::InitHosts(Hosts(10), Hosts(10)));
    // Going from ten hosts down to three checks that host3 to host9 can no longer be chosen.
    ASSERT_TRUE(C_TBESwitch::InitHosts(Hosts(3), Hosts(3)));
    const QStringList allowed = Hosts(3);
    for (unsigned int seed = 1; seed <= 30; ++seed) {
        SetRandomSeed(seed);
        // Four failures on three hosts take each seed through a clearing of the marks as well.
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(allowed.contains(C_TBESwitch::GetAPIHost()));
            C_TBESwitch::LastCallFail();
        }
    }
}

TEST_F(BESwitchTest, RedirectionWinsOverIndexAndMarks)
{
    ASSERT_TRUE(C_TBESwitch::InitHosts(Hosts(4), Hosts(4)));
    SetRandomSeed(11);
    C_TBESwitch::GetAPIHost();
    C_TBESwitch::RedirectApiHost(QStringLiteral("10.0.0.9:8443"));
    // Six failure reports are more than the four hosts, so running out of hosts cannot end the
    // redirection either.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(C_TBESwitch::GetAPIHost(), QStringLiteral("10.0.0.9:8443"));
        C_TBESwitch::LastCallFail();
    }
    EXPECT_EQ(C_TBESwitch::GetPingUrl(), QStringLiteral("10.0.0.9:8443/assets/ping.txt"));
}

TEST_F(BESwitchTest, TheTcpPingTableFailsOverOnItsOwn)
{
    ASSERT_TRUE(C_TBESwitch::InitHosts(Hosts(2), Hosts(2)));
    ASSERT_TRUE(C_TBESwitch::InitTCPPingUrls({QStringLiteral("ping-a"), QStringLiteral("ping-b")}));
    SetRandomSeed(5);
    const QString api = C_TBESwitch::GetAPIHost();
    const QString ping = C_TBESwitch::GetTCPPingUrl();
    C_TBESwitch::LastTCPPingFail();
    // With two entries, failing one leaves only the other, while the API choice and its marks stay
    // untouched.
    EXPECT_NE(C_TBESwitch::GetTCPPingUrl(), ping);
    EXPECT_EQ(C_TBESwitch::GetAPIHost(), api);
    EXPECT_TRUE(C_TBESwitch::IsValidServer());
}

// The connectivity checker marks failures on its thread while REST calls
// choose hosts on theirs; run under the sanitizers, this must stay clean.
TEST_F(BESwitchTest, MarksFromAnotherThreadKeepTheTableConsistent)
{
    ASSERT_TRUE(C_TBESwitch::InitHosts(Hosts(6), Hosts(6)));
    const QStringList allowed = Hosts(6);
    std::atomic<bool> stop{false};
    std::thread checker([&stop] {
        SetRandomSeed(99);
        while (!stop) {
            C_TBESwitch::GetPingUrl();
            C_TBESwitch::LastCallFail();
        }
    });
    SetRandomSeed(1);
    for (int i = 0; i < 20000; ++i) {
        const QString host = C_TBESwitch::GetAPIHost();
        ASSERT_TRUE(allowed.contains(host)) << host.toStdString();
        // The host marked may be one the checker chose, so only membership in the list can be
        // asserted, not which host follows.
        if (i % 3 == 0)
            C_TBESwitch::LastCallFail();
    }
    // The checker loops until it sees this flag; joining first would never return.
    stop = true;
    checker.join();
}

} // namespace
