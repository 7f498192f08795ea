/*
 * Runs the network checker against local ping servers and checks what it reports on each outcome:
 * connection flag, GUI messages, script events, log lines and offline statistics.
 * ErrorHappen_DoReCheck drops the flag at once and asks for a cycle, which the checker runs on its
 * own thread after Start. Tests therefore wait on log lines and on the checker being idle before
 * they read results. Configuration source, ping port, time-out, TLS settings and hooks are set
 * through static calls on the manager, so they are not tied to one checker object.
 */
#include "global/CoreMessageIds.h"
#include "network/NetworkPeersFixture.h"
#include "support/C_TLoopbackRoomServer.h"
#include "support/LogCapture.h"
#include "zek/C_TEventManager.h"

#include <QElapsedTimer>

namespace {

using NM = C_TNetworkManager;
using Conf = NM::S_TNetworkConf;

// The script events queued through the core, as "<type>/<id>"; the checker
// queues them from its own thread.
class RecordingEvents : public C_TEventManager
{
public:
    // Stores the type and the 32-bit id only, so type 65 with id 1 becomes "65/1". The lock is
    // needed because the test thread reads the list while the checker may still be adding to it.
    void AddEvent(const S_TEvent& event) override
    {
        QMutexLocker lock(&m_mutex);
        m_events << QStringLiteral("%1/%2").arg(static_cast<int>(event.m_type)).arg(event.m_ID32);
    }
    // Gives a null string when nothing has been queued, so a comparison with an expected event
    // fails instead of reading an empty list.
    QString Last() const
    {
        QMutexLocker lock(&m_mutex);
        return m_events.isEmpty() ? QString() : m_events.last();
    }

private:
    mutable QMutex m_mutex;
    QStringList m_events;
};

// Gives each test a checker that is built but not started, so a test can set modes, time-outs and
// hooks first, or call the checker directly without its thread.
class CheckerFixture : public NetworkPeersFixture
{
protected:
    void SetUp() override
    {
        NetworkPeersFixture::SetUp();
        // A skip or a fatal failure in the base does not leave this method by itself. Returning
        // here leaves m_checker null, and TearDown still runs, so it has to cope with that.
        if (IsSkipped() || HasFatalFailure())
            return;
        // One fixed internet-capable Ethernet entry makes the chosen configuration independent of
        // the interfaces of the machine running the tests.
        NM::SetConfigurationSource([] {
            return QList<Conf>{{QStringLiteral("eth0"), true, NM::ePurpose::Unknown, NM::eBearer::Ethernet}};
        });
        m_core->m_eventManager = &m_events;
        m_checker = std::make_unique<NM>();
        // In milliseconds: short enough for tests that need a second, unprompted cycle to see it
        // within their wait.
        m_checker->SetRecheckInterval(100);
    }
    void TearDown() override
    {
        // The checker goes first, because its thread may still queue events through the core; only
        // then can the event manager be detached. Resetting is harmless where the test has already
        // destroyed the checker or SetUp never made one.
        m_checker.reset();
        if (m_core != nullptr)
            m_core->m_eventManager = nullptr;
        // These two settings are static and would otherwise carry over into the next test.
        NM::SetConfigurationSource({});
        NM::SetTcpPingPort(443);
        NetworkPeersFixture::TearDown();
    }
    // Processes events until the checker has entered `cycles` cycles and is idle again.
    bool WaitCycles(LogCapture& log, int cycles, int timeoutMs = 6000)
    {
        // Counts start when the LogCapture is built, so it must exist before the check is asked
        // for. The line logged on entry shows that a cycle began, the NotifyUI line that it got to
        // its notification, and the running flag that nothing is still in progress.
        return C_TLoopbackRoomServer::WaitUntil(
            [&] {
                return log.Count(QStringLiteral("<NETWORK> 1 - Enter")) >= cycles
                       && log.Count(QStringLiteral("<NETWORK> 5 - NotifyUI()")) >= cycles
                       && !m_checker->IsCheckingRunning();
            },
            timeoutMs);
    }

    RecordingEvents m_events;
    std::unique_ptr<NM> m_checker;
};

} // namespace

// The result is an index into the given list, or -1 when no entry is usable. Each row with a
// winner puts it at index 1, so simply taking the first entry would fail them.
TEST(NetworkConfChoice, SyntheticDescriptions)
{
    using P = NM::ePurpose;
    using B = NM::eBearer;
    const struct
    {
        QList<Conf> confs;
        int chosen;
    } rows[] = {
        {{}, -1},
        {{{"VMware Network Adapter", true, P::Private, B::Ethernet}, {"VirtualBox", true, P::Public, B::Ethernet}}, -1},
        {{{"cell", false, P::Public, B::Ethernet}}, -1}, // not an internet access point
        // A private Ethernet configuration wins at once.
        {{{"wifi", true, P::Public, B::WLAN},
          {"lan", true, P::Private, B::Ethernet},
          {"eth", true, P::Public, B::Ethernet}},
         1},
        // Public goes to the front of its list, others to the back.
        {{{"a", true, P::Unknown, B::Ethernet}, {"b", true, P::Public, B::Ethernet}}, 1},
        // Order: non-private Ethernet before private 4G before private WLAN …
        {{{"p4g", true, P::Private, B::Bearer4G}, {"eth", true, P::Unknown, B::Ethernet}}, 1},
        {{{"pwlan", true, P::Private, B::WLAN}, {"p4g", true, P::Private, B::Bearer4G}}, 1},
        {{{"o3g", true, P::Unknown, B::Bearer3G}, {"owlan", true, P::Public, B::WLAN}}, 1},
        {{{"o2g", true, P::Unknown, B::Bearer2G}, {"p2g", true, P::Private, B::Bearer2G}}, 1},
        {{{"oother", true, P::Unknown, B::Other}, {"pother", true, P::Private, B::Other}}, 1},
    };
    // The first name identifies a failing row; the empty row has no first entry to read.
    for (const auto& row : rows)
        EXPECT_EQ(NM::ChooseNetworkConf(row.confs), row.chosen)
            << (row.confs.isEmpty() ? "" : row.confs[0].name.toStdString());
}

TEST_F(CheckerFixture, CycleEndsOnline)
{
    LogCapture log;
    m_checker->Start(); // online at start: no check yet
    // The flag turns false within this call, before any cycle has ended, which is why the next
    // line can test it without waiting.
    m_checker->ErrorHappen_DoReCheck();
    EXPECT_FALSE(m_checker->IsNetworkConnected());
    ASSERT_TRUE(WaitCycles(log, 1)) << log.Text().toStdString();
    EXPECT_TRUE(m_checker->IsNetworkConnected());
    EXPECT_TRUE(log.Contains(QStringLiteral("<NETWORK> 4 - GoOnline()")));
    QCoreApplication::processEvents(); // core messages of the checker's thread are queued to this one
    // The first message, sent on going offline, has all six fields at 0. The last one has five at
    // 1, while the sixth, the server identity flag, stays 0 because the certificate was accepted.
    EXPECT_EQ(m_gui.WithId(CORE_MSG_NETWORK_STATE).first(), QStringLiteral("48/0/0#|:|~0#|:|~0#|:|~0#|:|~0#|:|~0"));
    EXPECT_EQ(m_gui.WithId(CORE_MSG_NETWORK_STATE).last(), QStringLiteral("48/0/1#|:|~1#|:|~1#|:|~1#|:|~1#|:|~0"));
    EXPECT_EQ(m_events.Last(), QStringLiteral("65/1"));
    {
        QMutexLocker lock(&m_core->m_logInfosMutex);
        EXPECT_EQ(m_core->m_logInfos.value(QStringLiteral("END_OFFLINE")),
                  QStringLiteral("0 times / 1 check - 0 s - 0 total s"));
    }
    // The link was marked offline by the request, but the cycle itself ended online, so no offline
    // period was opened or closed.
    EXPECT_EQ(m_checker->GetOfflineOccurencies(), 0u) << "no cycle saw the link offline";
    // Online: the 5 s re-check does not come back.
    EXPECT_FALSE(
        C_TLoopbackRoomServer::WaitUntil([&] { return log.Count(QStringLiteral("<NETWORK> 1 - Enter")) > 1; }, 400));
}

TEST_F(CheckerFixture, HostileServersEndOffline)
{
    // Keeps the silent server's row well inside the 6 seconds that WaitCycles allows.
    NM::SetDownloadTimeout(500);
    const struct
    {
        C_TPingHttpsServer::eMode mode;
        QString url; // empty: the server's
    } rows[] = {{C_TPingHttpsServer::eMode::NotFound, {}},
                {C_TPingHttpsServer::eMode::Silent, {}}, // time-out
                {C_TPingHttpsServer::eMode::Garbage, {}},
                {C_TPingHttpsServer::eMode::Ok,
                 QStringLiteral("localhost:%1/assets/ping.txt").arg(C_TLoopbackRoomServer::RefusedPort())},
                {C_TPingHttpsServer::eMode::Ok, QStringLiteral("name-that-does-not-resolve.invalid/assets/ping.txt")}};
    m_checker->Start();
    for (const auto& row : rows) {
        m_ping->SetMode(row.mode);
        // Raised by the hook during the cycle and read only after WaitCycles has found the checker
        // idle.
        int failures = 0;
        NM::S_TBackendHooks hooks;
        const QString url = row.url.isEmpty() ? m_ping->PingUrl() : row.url;
        hooks.pingUrl = [url] { return url; };
        hooks.pingFailed = [&failures] { ++failures; };
        NM::SetBackendHooks(hooks);
        LogCapture log;
        // Far longer than the wait for the cycle, so no automatic re-check can raise the failure
        // count to 2. The next row does not wait for it: its own request wakes the checker.
        m_checker->SetRecheckInterval(60000); // one cycle per row
        m_checker->ErrorHappen_DoReCheck();
        ASSERT_TRUE(WaitCycles(log, 1)) << url.toStdString();
        EXPECT_FALSE(m_checker->IsNetworkConnected()) << url.toStdString();
        EXPECT_TRUE(log.Contains(QStringLiteral("<NETWORK> 4 - EventForNextTest()")));
        EXPECT_TRUE(log.Contains(QStringLiteral("Network: Yes - Https: No")));
        // Only these two modes have their failure count checked; the garbage, refused and
        // unresolved rows say nothing about it.
        if (row.mode == C_TPingHttpsServer::eMode::NotFound || row.mode == C_TPingHttpsServer::eMode::Silent) {
            EXPECT_EQ(failures, 1) << "a 404 or a time-out moves to another API host";
        }
    }
}

// A server whose certificate cannot be trusted is told apart from an offline
// one: the window says the server's identity could not be verified, not
// that the network is down. Any other failure of the ping is not that.
TEST_F(CheckerFixture, AnUntrustedCertificateIsToldAsTheServersIdentity)
{
    NM::SetDownloadTimeout(2000);
    const struct
    {
        bool trusted;
        C_TPingHttpsServer::eMode mode;
        const char* identityFlag;
    } rows[] = {{false, C_TPingHttpsServer::eMode::Ok, "1"},
                {true, C_TPingHttpsServer::eMode::NotFound, "0"},
                {true, C_TPingHttpsServer::eMode::Garbage, "0"}};
    m_checker->Start();
    m_checker->SetRecheckInterval(60000); // one cycle per row
    for (const auto& row : rows) {
        SCOPED_TRACE(row.identityFlag);
        // The default configuration does not know the test authority, so the untrusted row fails
        // at certificate verification even though the server is in its Ok mode. The other rows add
        // the authority and fail later, on the answer.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        if (row.trusted)
            tls.addCaCertificates({m_certificates.m_authority});
        NM::SetSslConfiguration(tls);
        m_ping->SetMode(row.mode);
        // Drops the previous row's messages, so that the last state read below belongs to this
        // cycle.
        m_gui.Clear();
        LogCapture log;
        m_checker->ErrorHappen_DoReCheck();
        ASSERT_TRUE(WaitCycles(log, 1));
        EXPECT_FALSE(m_checker->IsNetworkConnected());
        QCoreApplication::processEvents();
        const QStringList states = m_gui.WithId(CORE_MSG_NETWORK_STATE);
        ASSERT_FALSE(states.isEmpty());
        // Sections count from zero, so 5 picks the sixth field: "1#|:|~1#|:|~1#|:|~1#|:|~1#|:|~0"
        // gives "0".
        EXPECT_EQ(states.last().section(QStringLiteral("#|:|~"), 5), QLatin1String(row.identityFlag))
            << states.last().toStdString();
    }
}

TEST_F(CheckerFixture, OfflineCycleIsCheckedAgainAndOfflineTimeCounted)
{
    m_ping->SetMode(C_TPingHttpsServer::eMode::NotFound);
    LogCapture log;
    m_checker->Start();
    m_checker->ErrorHappen_DoReCheck();
    ASSERT_TRUE(WaitCycles(log, 2)) << log.Text().toStdString();
    // The text says 5 sec although SetUp set the interval to 100 ms, so it shows that a wait was
    // entered, not how long it lasts.
    EXPECT_GE(log.Count(QStringLiteral("C_TNetworkManager::WaitForRecheck() Next check in 5 sec")), 1);
    EXPECT_EQ(m_checker->GetOfflineOccurencies(), 0u) << "a period is counted only when it ends";

    // No new check is asked for: the automatic re-check alone must find the server working again.
    // The flag and the count are awaited separately, so the test does not rely on both changing at
    // once.
    m_ping->SetMode(C_TPingHttpsServer::eMode::Ok);
    ASSERT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] { return m_checker->IsNetworkConnected(); }, 5000));
    ASSERT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] { return m_checker->GetOfflineOccurencies() == 1; }, 10000));
    EXPECT_GT(m_checker->GetOfflineTotalDuration(), 0u);
    // With a single finished period, the longest one and the total are the same.
    EXPECT_EQ(m_checker->GetOfflineMaxDuration(), m_checker->GetOfflineTotalDuration());
}

TEST_F(CheckerFixture, RecheckAskedDuringACycleRunsAnotherOne)
{
    m_ping->SetMode(C_TPingHttpsServer::eMode::Slow);
    m_ping->SetDelay(400);
    LogCapture log;
    m_checker->Start();
    m_checker->ErrorHappen_DoReCheck();
    // Waits until the request has reached the server, so the second call falls inside the
    // download, which the 400 ms delay holds open.
    ASSERT_TRUE(C_TLoopbackRoomServer::WaitUntil(
        [&] { return m_checker->IsCheckingRunning() && m_ping->Requests() >= 1; }, 3000));
    m_checker->ErrorHappen_DoReCheck(); // the wake-up is lost, the pending flag is not
    ASSERT_TRUE(WaitCycles(log, 2)) << log.Text().toStdString();
    EXPECT_GE(log.Count(QStringLiteral("<NETWORK> 4 - GoOnline()")), 1);
}

TEST_F(CheckerFixture, OfflineStatisticsAndNotifications)
{
    // Before Start nothing is sent to the GUI.
    m_checker->ErrorHappen_DoReCheck();
    EXPECT_TRUE(m_gui.WithId(CORE_MSG_NETWORK_STATE).isEmpty());
    EXPECT_FALSE(m_checker->IsNetworkConnected());
    // Works without the thread, by direct calls. The first call while offline opens a period and
    // the second leaves it open, so the count stays 0; the call after ResetOK closes it and the
    // count becomes 1. The check count comes from the single request, not from these calls.
    m_checker->CalculateOfflineStatistics();
    m_checker->CalculateOfflineStatistics();
    EXPECT_EQ(m_checker->GetOfflineOccurencies(), 0u);
    EXPECT_EQ(m_checker->GetCheckCount(), 1u);
    m_checker->ResetOK();
    EXPECT_TRUE(m_checker->IsNetworkConnected());
    m_checker->CalculateOfflineStatistics();
    EXPECT_EQ(m_checker->GetOfflineOccurencies(), 1u);
}

TEST_F(CheckerFixture, StopAndDestructionAreBoundedDuringADownload)
{
    m_ping->SetMode(C_TPingHttpsServer::eMode::Silent);
    // Much longer than the 2 seconds allowed below, so a destructor that waited for the download's
    // own time-out would fail the test.
    NM::SetDownloadTimeout(15000);
    m_checker->Start();
    m_checker->ErrorHappen_DoReCheck();
    ASSERT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] { return m_ping->Requests() >= 1; }, 3000));
    LogCapture log;
    QElapsedTimer clock;
    clock.start();
    m_checker.reset();
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_FALSE(log.Contains(QStringLiteral("terminated"))) << "the cancel flag ended the download";
}

TEST_F(CheckerFixture, CoreStoppingSkipsTheCycle)
{
    m_core->m_stopAsked = true;
    LogCapture log;
    m_checker->CheckAll();
    EXPECT_FALSE(log.Contains(QStringLiteral("<NETWORK> 1 - Enter")));
    EXPECT_FALSE(NM::CheckHttpsAccessFromAnyThread());
    // The same call succeeds once the flag is cleared, which shows that the stop request, not the
    // server, made it fail.
    m_core->m_stopAsked = false;
    EXPECT_TRUE(NM::CheckHttpsAccessFromAnyThread());
}

TEST_F(CheckerFixture, TcpAndUdpPing)
{
    C_TPongServer pong;
    ASSERT_TRUE(pong.Start());
    NM::SetTcpPingPort(pong.Port());
    NM::S_TBackendHooks hooks;
    hooks.tcpPingHost = [] { return QStringLiteral("localhost"); };
    NM::SetBackendHooks(hooks);
    const struct
    {
        C_TPongServer::eMode mode;
        bool tcp, udp;
        const char* log;
    } rows[] = {{C_TPongServer::eMode::Pong, true, true, "receive 4 udp pong"},
                {C_TPongServer::eMode::TcpOnly, true, false, "no udp pong receive"},
                {C_TPongServer::eMode::WrongRecord, false, false, "no valid return from server"},
                {C_TPongServer::eMode::Garbage, false, false, "read : 7f7f7f"}};
    for (const auto& row : rows) {
        pong.SetMode(row.mode);
        LogCapture log;
        // Starts as true so that a false result must have been written by CheckTCPSocket. In the
        // TcpOnly row the return value is true while this turns false.
        bool udp = true;
        EXPECT_EQ(m_checker->CheckTCPSocket(udp), row.tcp) << row.log;
        EXPECT_EQ(udp, row.udp) << row.log;
        EXPECT_TRUE(log.Contains(QString::fromLatin1(row.log))) << log.Text().toStdString();
        EXPECT_FALSE(log.Contains(QStringLiteral("HTTP/1.1"))) << "server bytes are logged as hexadecimal only";
    }
    hooks.tcpPingHost = [] { return QStringLiteral("name-that-does-not-resolve.invalid"); };
    NM::SetBackendHooks(hooks);
    bool udp = true;
    EXPECT_FALSE(m_checker->CheckTCPSocket(udp));
    EXPECT_FALSE(udp);
}
