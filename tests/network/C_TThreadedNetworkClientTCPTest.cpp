#include "network/C_TThreadedNetworkClientTCP.h"
#include "global/S_TDummy.h"
#include "global/S_TMessage.h"
#include "global/S_TPing.h"
#include "global/S_TRtt.h"
#include "global/S_TServerConnect.h"
#include "manager/C_TMain.h"
#include "network/C_TBandwitdthManager.h"
#include "network/C_TNetworkManager.h"
#include "network/C_TNetworkState.h"
#include "network/NetworkCoreFixture.h"
#include "support/C_TLoopbackRoomServer.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"
#include "utils/LogMacros.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTcpSocket>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Link = C_TThreadedNetworkClientTCP;
const QByteArray AesKey = "00112233445566778899aabbccddeeff";

// What the link asked of the core, recorded on the core's thread.
struct CoreRecorder
{
    QList<int> endReasons;
    QList<QList<int>> events; // type, id32, value
    int localStarts = 0;
    int rechecks = 0;
    QStringList remoteLogs;
};

class LinkFixture : public NetworkCoreFixture
{
protected:
    void SetUp() override
    {
        NetworkCoreFixture::SetUp();
        if (HasFatalFailure())
            return;
        Link::S_TCoreHooks hooks;
        CoreRecorder* core = &m_recorder;
        hooks.setEndTable = [core](int reason) { core->endReasons << reason; };
        hooks.addEvent = [core](int type, unsigned int id, int value) {
            core->events << QList<int>{type, static_cast<int>(id), value};
        };
        hooks.startTableLocally = [core] { ++core->localStarts; };
        hooks.networkRecheck = [core] { ++core->rechecks; };
        hooks.remoteLog = [core](const QString& key, const QString&) { core->remoteLogs << key; };
        Link::SetCoreHooks(hooks);
    }

    void TearDown() override
    {
        // Calls the links posted to the core still point at this fixture's recorder.
        QCoreApplication::processEvents();
        Link::SetCoreHooks({});
        NetworkCoreFixture::TearDown();
    }

    std::unique_ptr<Link> MakeLink(const QList<unsigned short>& ports, e_serverType type = SERVER_LOGICAL)
    {
        auto link = std::make_unique<Link>();
        link->SetConnectTimeout(2000);
        // The tests call CheckIdle themselves under the test clock; the link's
        // own periodic check would race with them on a slow machine.
        link->SetIdleCheckInterval(3600 * 1000);
        link->Configure(C_TLoopbackRoomServer::Address(), ports, type);
        link->Start();
        return link;
    }

    // Takes every record the link received so far through the link's cipher.
    static QList<unsigned short> ReadIds(Link& link, C_TByteArray& buffer)
    {
        QList<unsigned short> ids;
        link.ReadMessageTCP(buffer);
        for (;;) {
            S_TMessage* record = nullptr;
            const auto result = S_TMessage::ReadFromByte(buffer, record, link.GetCrypto());
            if (record != nullptr)
                ids << record->m_id;
            delete record;
            if (result != S_TMessage::eReadResult::DoneMore)
                return ids;
        }
    }

    CoreRecorder m_recorder;
};

} // namespace

TEST_F(LinkFixture, ConnectLogInAndRecordsBothWaysKeepSecretsOutOfTheLog)
{
    for (const QByteArray& key : {QByteArray(), AesKey}) {
        SCOPED_TRACE(key.isEmpty() ? "no AES" : "AES");
        m_core->SetConf(QStringLiteral("RoomPswd"), QStringLiteral("roomSecret-4711"), false);
        C_TLoopbackRoomServer server(key);
        ASSERT_TRUE(server.Start());
        LogCapture log;
        auto link = MakeLink({server.Port()});
        link->SetCryptKey(key);
        EXPECT_EQ(link->GetStatus(), I_TNetwork::eDisconnected);

        ASSERT_TRUE(link->Connect(false));
        EXPECT_EQ(link->GetStatus(), I_TNetwork::eConnected);
        ASSERT_TRUE(link->LogToSession(QStringLiteral("token-ABCDEFGH-123"), QStringLiteral("auth-ZYXWVUT-987")));
        EXPECT_EQ(link->GetStatus(), I_TNetwork::eLogging);
        ASSERT_TRUE(
            C_TLoopbackRoomServer::WaitUntil([&] { return server.ReceivedIds().contains(MSG_SERVER_ASK_CONNECT); }));
        EXPECT_EQ(server.LastToken(), QStringLiteral("token-ABCDEFGH-123"));

        // The server's answer reaches the link's reader, deciphered with the link's key.
        C_TByteArray buffer;
        QList<unsigned short> ids;
        ASSERT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] {
            ids << ReadIds(*link, buffer);
            return ids.contains(MSG_SERVER_CONNECT);
        }));

        S_TPing ping;
        ASSERT_TRUE(link->AddMessage(&ping));
        ASSERT_TRUE(link->SendAll());
        EXPECT_TRUE(link->WaitForSend());
        EXPECT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] { return server.ReceivedIds().contains(MSG_PING); }));
        EXPECT_EQ(server.ReadErrors(), 0);

        const QString text = log.Text();
        EXPECT_LT(text.indexOf(QStringLiteral("SetStatus connecting")),
                  text.indexOf(QStringLiteral("SetStatus connected")));
        EXPECT_TRUE(text.contains(QStringLiteral("SetStatus logging")));
        for (const QString& secret :
             {QStringLiteral("ABCDEFGH"), QStringLiteral("ZYXWVUT"), QStringLiteral("roomSecret")})
            EXPECT_FALSE(text.contains(secret)) << secret.toStdString();
    }
}

TEST_F(LinkFixture, ServerRecordsInChunksAreReassembled)
{
    C_TLoopbackRoomServer server(AesKey);
    ASSERT_TRUE(server.Start());
    auto link = MakeLink({server.Port()});
    link->SetCryptKey(AesKey);
    ASSERT_TRUE(link->Connect(false));
    ASSERT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] { return server.AcceptedCount() == 1; }));
    S_TServerConnect answer;
    answer.m_authorization = QStringLiteral("x");
    server.Send(&answer, 3);
    S_TPing ping;
    server.Send(&ping);
    C_TByteArray buffer;
    QList<unsigned short> ids;
    EXPECT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] {
        ids << ReadIds(*link, buffer);
        return ids.size() >= 2;
    }));
    EXPECT_EQ(ids, (QList<unsigned short>{MSG_SERVER_CONNECT, MSG_PING}));
}

TEST_F(LinkFixture, PortWalk)
{
    C_TLoopbackRoomServer server;
    ASSERT_TRUE(server.Start());
    const unsigned short refused = C_TLoopbackRoomServer::RefusedPort();

    // A refused port is marked and the next attempt moves on.
    auto link = MakeLink({refused, server.Port()});
    EXPECT_FALSE(link->Connect(false));
    EXPECT_TRUE(link->HasPortError());
    EXPECT_EQ(link->GetFailedPorts(), QList<unsigned short>{refused});
    EXPECT_TRUE(C_TLoopbackRoomServer::WaitUntil([] { return !C_TNetworkManager::GetNetworkBadPorts().isEmpty(); }));
    EXPECT_EQ(C_TNetworkManager::GetNetworkBadPorts(), QList<unsigned short>{refused});
    EXPECT_TRUE(link->Connect(false));
    EXPECT_EQ(link->GetServerPort(), server.Port());
    EXPECT_FALSE(link->HasPortError());
    link.reset();

    // Every port refused: the failures are forgotten and the walk answers false.
    C_TNetworkManager::ResetFailedPorts();
    ASSERT_TRUE(C_TLoopbackRoomServer::WaitUntil([] { return C_TNetworkManager::GetNetworkBadPorts().isEmpty(); }));
    const unsigned short other = C_TLoopbackRoomServer::RefusedPort();
    auto walker = MakeLink({refused, other});
    EXPECT_FALSE(walker->Connect(false));
    EXPECT_FALSE(walker->Connect(false));
    EXPECT_EQ(walker->GetFailedPorts().size(), 2);
    EXPECT_FALSE(walker->ChooseAPort());
    EXPECT_TRUE(walker->GetFailedPorts().isEmpty());
    EXPECT_EQ(walker->GetServerPort(), refused);
    EXPECT_TRUE(C_TLoopbackRoomServer::WaitUntil([] { return C_TNetworkManager::GetNetworkBadPorts().isEmpty(); }));
    walker.reset();

    // One configured port: used, never recorded as failing.
    auto single = MakeLink({refused});
    ASSERT_TRUE(single->GetFailedPorts().isEmpty());
    EXPECT_FALSE(single->Connect(false));
    EXPECT_TRUE(single->HasPortError());
    EXPECT_TRUE(single->GetFailedPorts().isEmpty());
    EXPECT_FALSE(single->ChooseAPort());
    EXPECT_TRUE(C_TLoopbackRoomServer::WaitUntil([] { return C_TNetworkManager::GetNetworkBadPorts().isEmpty(); }));
}

TEST_F(LinkFixture, FailingPortProbeRunsOutsideTheLinkLocks)
{
    // The checker's HTTPS probe blocks its thread (and runs an event loop):
    // while it runs, the core must still reach the link.
    struct Probe
    {
        Link* link = nullptr;
        std::atomic<int> calls{0};
        std::atomic<int> blocked{0};
        QMutex mutex;
        std::vector<std::thread> readers;
    } probe;
    C_TNetworkManager::SetHttpsProbe([&probe] {
        auto done = std::make_shared<std::atomic<bool>>(false);
        Link* link = probe.link;
        {
            QMutexLocker lock(&probe.mutex);
            probe.readers.emplace_back([link, done] {
                link->GetStatus();
                *done = true;
            });
        }
        QElapsedTimer clock;
        clock.start();
        while (!*done && clock.elapsed() < 1000)
            QThread::msleep(1);
        if (!*done)
            ++probe.blocked;
        ++probe.calls;
        return true;
    });

    C_TLoopbackRoomServer server;
    ASSERT_TRUE(server.Start());
    const unsigned short refused = C_TLoopbackRoomServer::RefusedPort();
    for (const bool reconfigure : {false, true}) {
        SCOPED_TRACE(reconfigure ? "reconfigured while connected" : "connection refused");
        probe.calls = 0;
        probe.blocked = 0;
        auto link = MakeLink(reconfigure ? QList<unsigned short>{server.Port(), refused}
                                         : QList<unsigned short>{refused, server.Port()});
        probe.link = link.get();
        if (reconfigure) {
            ASSERT_TRUE(link->Connect(false));
            link->Configure(C_TLoopbackRoomServer::Address(), {refused, server.Port()}, SERVER_LOGICAL);
        } else {
            EXPECT_FALSE(link->Connect(false));
        }
        EXPECT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] { return probe.calls > 0; }));
        EXPECT_EQ(probe.blocked, 0);
        auto joinReaders = [&probe] {
            QMutexLocker lock(&probe.mutex);
            for (std::thread& reader : probe.readers)
                reader.join();
            probe.readers.clear();
        };
        joinReaders();
        link.reset();
        joinReaders();
    }
    C_TNetworkManager::SetHttpsProbe({});
}

// The checker's HTTPS probe of a failed port may take longer than a
// connection may: the link tries its next port meanwhile, and that port is
// not counted as failing for want of time.
TEST_F(LinkFixture, ASlowPortProbeLeavesTheNextPortToConnect)
{
    const auto answer = std::make_shared<QSemaphore>();
    const auto probes = std::make_shared<std::atomic<int>>(0);
    C_TNetworkManager::SetHttpsProbe([answer, probes] {
        // Answers once the test let it, as a backend slow to answer would.
        answer->tryAcquire(1, 30000);
        ++*probes;
        return true;
    });
    C_TLoopbackRoomServer server;
    ASSERT_TRUE(server.Start());
    const unsigned short refused = C_TLoopbackRoomServer::RefusedPort();
    auto link = MakeLink({refused, server.Port()});
    LogCapture log;
    EXPECT_FALSE(link->Connect(false));
    EXPECT_TRUE(link->Connect(false));
    EXPECT_EQ(link->GetServerPort(), server.Port());
    EXPECT_EQ(link->GetFailedPorts(), QList<unsigned short>{refused});
    EXPECT_FALSE(log.Contains(QStringLiteral("All ports failed"))) << log.Text().toStdString();

    answer->release();
    EXPECT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] { return probes->load() == 1; }, 10000));
    EXPECT_TRUE(C_TLoopbackRoomServer::WaitUntil(
        [refused] { return C_TNetworkManager::GetNetworkBadPorts() == QList<unsigned short>{refused}; }, 10000));
    link.reset();
    C_TNetworkManager::SetHttpsProbe({});
}

namespace {

// Accepts only part of the first write, as a full socket buffer would.
class ShortWriteLink : public C_TThreadedNetworkClientTCP
{
public:
    std::atomic<int> m_limit{-1};

protected:
    qint64 WriteToSocket(QTcpSocket* socket, const C_TByteArray& bytes) override
    {
        const int limit = m_limit.exchange(-1);
        return limit < 0 ? socket->write(bytes) : socket->write(bytes.left(limit));
    }
};

} // namespace

TEST_F(LinkFixture, ShortWriteKeepsTheRest)
{
    C_TLoopbackRoomServer server;
    ASSERT_TRUE(server.Start());
    ShortWriteLink link;
    link.Configure(C_TLoopbackRoomServer::Address(), {server.Port()}, SERVER_LOGICAL);
    link.Start();
    ASSERT_TRUE(link.Connect(false));
    for (int i = 0; i < 10; ++i) {
        S_TPing ping;
        ASSERT_TRUE(link.AddMessage(&ping));
    }
    link.m_limit = 30;
    ASSERT_TRUE(link.SendAll());
    EXPECT_FALSE(link.WaitForSend());
    EXPECT_TRUE(link.HasDataToSend());
    ASSERT_TRUE(link.SendAll());
    EXPECT_TRUE(link.WaitForSend());
    EXPECT_FALSE(link.HasDataToSend());
    EXPECT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] { return server.ReceivedIds().size() == 10; }));
    EXPECT_EQ(server.ReadErrors(), 0);
}

// The answer to a log-in may come, and the link's own thread queue its next
// record, before the caller looks at the write it waits for: that record
// waits for the next SendAll and does not make the finished write fail.
TEST_F(LinkFixture, ARecordQueuedAfterAWriteLeavesThatWriteDone)
{
    C_TLoopbackRoomServer server;
    ASSERT_TRUE(server.Start());
    auto link = MakeLink({server.Port()}, SERVER_AUDIO);
    ASSERT_TRUE(link->Connect(false));
    S_TPing ping;
    ASSERT_TRUE(link->AddMessage(&ping));
    ASSERT_TRUE(link->SendAll());
    ASSERT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] { return server.ReceivedIds().contains(MSG_PING); }));
    S_TDummy next;
    ASSERT_TRUE(link->AddMessage(&next));

    LogCapture log;
    EXPECT_TRUE(link->WaitForSend());
    EXPECT_FALSE(log.Contains("send failed"));
    EXPECT_TRUE(link->HasDataToSend());
    ASSERT_TRUE(link->SendAll());
    EXPECT_TRUE(link->WaitForSend());
    EXPECT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] { return server.ReceivedIds().contains(MSG_DUMMY); }));
}

TEST_F(LinkFixture, RecordsQueuedWhileAWriteIsUnderWayAreKept)
{
    // The core clears the queue and frames a new record while the link's
    // thread is still finishing a write (here: inside the media link's flush).
    C_TLoopbackRoomServer server;
    ASSERT_TRUE(server.Start());
    auto link = MakeLink({server.Port()}, SERVER_AUDIO);
    ASSERT_TRUE(link->Connect(false));
    auto* socket = link->findChild<QTcpSocket*>();
    ASSERT_NE(socket, nullptr);
    std::atomic<bool> queued{false};
    Link* raw = link.get();
    QObject::connect(
        socket, &QTcpSocket::bytesWritten, socket,
        [raw, &queued] {
            if (queued.exchange(true))
                return;
            raw->ClearMessage();
            S_TDummy next;
            raw->AddMessage(&next);
        },
        Qt::DirectConnection);
    for (int i = 0; i < 10; ++i) {
        S_TPing ping;
        ASSERT_TRUE(link->AddMessage(&ping));
    }
    ASSERT_TRUE(link->SendAll());
    link->WaitForSend();
    ASSERT_TRUE(queued);
    EXPECT_TRUE(link->HasDataToSend());
    ASSERT_TRUE(link->SendAll());
    EXPECT_TRUE(link->WaitForSend());
    EXPECT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] { return server.ReceivedIds().contains(MSG_DUMMY); }));
    EXPECT_EQ(server.ReceivedIds().count(MSG_PING), 10);
    EXPECT_EQ(server.ReadErrors(), 0);
}

TEST_F(LinkFixture, SendingInAWrongStatusFailsAndEndsTheTableOnce)
{
    TestClock clock;
    auto link = MakeLink({C_TLoopbackRoomServer::RefusedPort()});
    EXPECT_TRUE(link->SendAll()); // nothing queued
    S_TPing ping;
    ping.m_sender = 77;
    ASSERT_TRUE(link->AddMessage(&ping));
    EXPECT_EQ(ping.m_sender, 77u);
    EXPECT_FALSE(link->SendAll());
    EXPECT_FALSE(link->WaitForSend());
    clock.Advance(4000);
    EXPECT_FALSE(link->SendAll());
    clock.Advance(2000);
    EXPECT_FALSE(link->SendAll());
    EXPECT_FALSE(link->SendAll());
    QCoreApplication::processEvents();
    EXPECT_EQ(m_recorder.endReasons, QList<int>{4});
    EXPECT_TRUE(link->HasDataToSend());
}

TEST_F(LinkFixture, IdleThresholds)
{
    C_TLoopbackRoomServer server;
    ASSERT_TRUE(server.Start());
    TestClock clock;
    auto link = MakeLink({server.Port()});
    ASSERT_TRUE(link->Connect(false));
    link->SetStatus(I_TNetwork::eTabbled);
    link->StartCheckingIdle(60000);
    m_core->m_inAMeeting = true;

    link->CheckIdle(); // within 20 s of connecting: nothing
    EXPECT_TRUE(m_recorder.events.isEmpty());

    const unsigned long long base = clock.Now();
    const struct
    {
        unsigned long long silentMs;
        int id32;
    } rows[] = {{10000, 0}, {10001, 1}};
    clock.Advance(20000);
    link->StartCheckingIdle(60000);
    for (const auto& row : rows) {
        clock.Set(base + 20000 + row.silentMs);
        m_recorder.events.clear();
        link->CheckIdle();
        ASSERT_EQ(m_recorder.events.size(), 1);
        EXPECT_EQ(m_recorder.events[0], (QList<int>{63, row.id32, SERVER_LOGICAL}));
    }
    clock.Set(base + 20000 + 60000);
    link->CheckIdle();
    EXPECT_EQ(link->GetStatus(), I_TNetwork::eTabbled); // exactly the limit: still open
    clock.Advance(1);
    link->CheckIdle();
    EXPECT_EQ(m_recorder.endReasons, QList<int>{4});
    EXPECT_EQ(m_recorder.rechecks, 1);
    EXPECT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] { return link->GetStatus() == I_TNetwork::eDisconnected; }));
}

// A room server answers each round-trip ping with a copy marked as an
// answer, carrying the interval between the client's last two pings, and
// pings a logged-in client itself: a link with nothing else to hear stays
// open past the idle limit.
TEST_F(LinkFixture, ARoomServerAnswersPingsAndItsOwnPingsKeepAnIdleLinkOpen)
{
    C_TLoopbackRoomServer server;
    ASSERT_TRUE(server.Start());
    server.SetKeepAlive(20);
    TestClock clock;
    auto link = MakeLink({server.Port()});
    ASSERT_TRUE(link->Connect(false));
    ASSERT_TRUE(link->LogToSession(QStringLiteral("t"), QStringLiteral("a")));
    C_TByteArray buffer;
    struct S_TProbe
    {
        unsigned int sendTime = 0;
        unsigned int interval = 0;
        unsigned long long bytes = 0;
        unsigned short count = 0;
        unsigned short counter = 0;
        bool ack = false;
    };
    // The round-trip records the link read since the last call.
    const auto readProbes = [&] {
        QList<S_TProbe> probes;
        link->ReadMessageTCP(buffer);
        for (;;) {
            S_TMessage* raw = nullptr;
            const auto result = S_TMessage::ReadFromByte(buffer, raw, link->GetCrypto());
            const std::unique_ptr<S_TMessage> record(raw);
            if (record && record->m_id == MSG_RTT) {
                const auto* rtt = static_cast<const S_TRtt*>(record.get());
                probes << S_TProbe{rtt->m_sendTime,    rtt->m_timeBetweenTwoMessage,
                                   rtt->m_packet_size, rtt->m_packetCount,
                                   rtt->counter,       rtt->m_ack};
            }
            if (result != S_TMessage::eReadResult::DoneMore)
                return probes;
        }
    };

    QList<S_TProbe> answers;
    for (unsigned short counter : {7, 8}) {
        S_TRtt ping;
        ping.m_sendTime = 1000u * counter;
        ping.m_packet_size = 4242;
        ping.m_packetCount = 3;
        ping.counter = counter;
        ASSERT_TRUE(link->AddMessage(&ping));
        ASSERT_TRUE(link->SendAll());
        ASSERT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] {
            for (const S_TProbe& probe : readProbes())
                if (probe.ack)
                    answers << probe;
            return answers.size() == counter - 6;
        }));
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(answers[i].counter, 7 + i);
        EXPECT_EQ(answers[i].sendTime, 7000u + 1000u * i);
        EXPECT_EQ(answers[i].bytes, 4242u);
        EXPECT_EQ(answers[i].count, 3);
    }
    EXPECT_EQ(answers[0].interval, 0u) << "no interval before the second ping";

    link->SetStatus(I_TNetwork::eTabbled);
    link->StartCheckingIdle(60000);
    m_core->m_inAMeeting = true;
    // Ninety seconds on the test clock, the server's pings heard on the way.
    for (int step = 0; step < 6; ++step) {
        clock.Advance(15000);
        ASSERT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] {
            const QList<S_TProbe> probes = readProbes();
            return std::any_of(probes.begin(), probes.end(), [](const S_TProbe& probe) { return !probe.ack; });
        }));
        link->CheckIdle();
        ASSERT_EQ(link->GetStatus(), I_TNetwork::eTabbled) << "after " << (step + 1) * 15 << " s";
    }
    EXPECT_TRUE(m_recorder.endReasons.isEmpty());
    EXPECT_GE(server.PingsSent(), 6);
    m_core->m_inAMeeting = false;
}

TEST_F(LinkFixture, UnpluggedModeUsesNoSocket)
{
    m_core->m_boUnplugged = true;
    auto link = MakeLink({C_TLoopbackRoomServer::RefusedPort()});
    EXPECT_TRUE(link->Connect(false));
    EXPECT_EQ(link->GetStatus(), I_TNetwork::eConnected);
    EXPECT_EQ(link->GetUserID(), 1u);
    EXPECT_TRUE(link->LogToSession(QStringLiteral("t"), QStringLiteral("a")));
    EXPECT_EQ(m_recorder.localStarts, 1);
    S_TPing ping;
    link->AddMessage(&ping);
    EXPECT_TRUE(link->SendAll());
    EXPECT_FALSE(link->HasDataToSend());
    EXPECT_TRUE(link->WaitForSend());
    m_core->m_boUnplugged = false;
}

TEST_F(LinkFixture, HostilePeersAndConfigurations)
{
    // Server closing in the middle of a record: the partial bytes wait, the table ends.
    {
        C_TLoopbackRoomServer server;
        ASSERT_TRUE(server.Start());
        auto link = MakeLink({server.Port()});
        ASSERT_TRUE(link->Connect(false));
        ASSERT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] { return server.AcceptedCount() == 1; }));
        S_TServerConnect answer;
        server.SendPartialAndClose(&answer, 10);
        ASSERT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] { return !m_recorder.endReasons.isEmpty(); }));
        EXPECT_EQ(m_recorder.endReasons, QList<int>{4});
        EXPECT_EQ(link->GetStatus(), I_TNetwork::eDisconnected);
        C_TByteArray buffer;
        EXPECT_TRUE(link->ReadMessageTCP(buffer));
        S_TMessage* record = nullptr;
        EXPECT_EQ(S_TMessage::ReadFromByte(buffer, record, link->GetCrypto()), S_TMessage::eReadResult::NeedMore);
        EXPECT_EQ(record, nullptr);
        EXPECT_FALSE(link->LogToSession(QStringLiteral("t"), QStringLiteral("a")));
    }
    // An empty port list: an error, no connection, no crash.
    {
        LogCapture log;
        auto link = MakeLink({});
        EXPECT_FALSE(link->Connect(false));
        EXPECT_EQ(link->GetStatus(), I_TNetwork::eDisconnected);
        EXPECT_TRUE(log.Contains(QStringLiteral("::Connect() not configured")));
    }
    // Reconfiguring a connected link to another port drops the connection.
    {
        C_TLoopbackRoomServer server;
        ASSERT_TRUE(server.Start());
        auto link = MakeLink({server.Port()});
        ASSERT_TRUE(link->Connect(false));
        link->Configure(C_TLoopbackRoomServer::Address(), {C_TLoopbackRoomServer::RefusedPort()}, SERVER_LOGICAL);
        EXPECT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] { return link->GetStatus() == I_TNetwork::eDisconnected; }));
    }
}

// A hostile room server streams random bytes: the link frames what arrives
// before it buffers any of it, so the garbage never reaches the receive
// buffer (only a record begun does, within the largest record the protocol
// allows), and past its bound the link is closed and told as a lost link.
TEST_F(LinkFixture, AServerSpeakingGarbageIsDroppedAsALostLinkAndNothingOfItIsBuffered)
{
    const unsigned int largest = S_TMessage::MaxRecordSize();
    const auto restore = qScopeGuard([largest] { S_TMessage::SetMaxRecordSize(largest); });
    S_TMessage::SetMaxRecordSize(256 * 1024);
    // The header of a record announcing the largest length, as a server
    // that begins one and then streams garbage sends it.
    S_TPing ping;
    QByteArray largestHeader = ping.ToByte().left(static_cast<int>(S_TMessage::HeaderSize));
    const unsigned int announced = S_TMessage::MaxRecordSize();
    for (int i = 0; i < 4; ++i)
        largestHeader[i] = static_cast<char>((announced >> (8 * i)) & 0xFF);
    const struct
    {
        const char* name;
        QByteArray before;
        int buffered; // what the receive buffer holds at most
    } rows[] = {
        {"garbage from the first byte", QByteArray(), 0},
        {"the largest record begun, then garbage", largestHeader, static_cast<int>(announced)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_recorder.endReasons.clear();
        C_TLoopbackRoomServer server;
        ASSERT_TRUE(server.Start());
        LogCapture log;
        auto link = MakeLink({server.Port()});
        ASSERT_TRUE(link->Connect(false));
        ASSERT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] { return server.AcceptedCount() == 1; }));
        if (!row.before.isEmpty())
            server.SendRaw(row.before);
        server.SendGarbageForever();
        ASSERT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] { return !m_recorder.endReasons.isEmpty(); }, 20000))
            << server.GarbageSent() << " bytes sent, " << link->RejectedBytes() << " dropped";
        EXPECT_EQ(m_recorder.endReasons, QList<int>{4});
        EXPECT_EQ(link->GetStatus(), I_TNetwork::eDisconnected);
        EXPECT_GE(link->RejectedBytes(), Link::kMaxRejectedBytes);
        // No reader drained the buffer: it held what it ever held. A random
        // header passes the marker once in 2^32.
        EXPECT_EQ(link->LargestReceiveBuffer(), row.buffered);
        EXPECT_TRUE(log.Contains(QStringLiteral("speaks no protocol"))) << log.Text().toStdString();
        EXPECT_LE(log.Count(QStringLiteral("holding no record")), 2) << "a flood costs a line a minute";
        std::cout << "[ figures  ] " << row.name << ": " << server.GarbageSent() << " bytes sent, "
                  << link->RejectedBytes() << " dropped, " << link->LargestReceiveBuffer() << " buffered at most"
                  << std::endl;
    }
}

// Garbage that comes slowly is held to a time instead: from the first byte
// dropped, kMaxRejectedMs without a record closes the link; a record in
// between starts the count again.
TEST_F(LinkFixture, AServerTricklingGarbageIsDroppedWithinItsTime)
{
    C_TLoopbackRoomServer server;
    ASSERT_TRUE(server.Start());
    TestClock clock;
    auto link = MakeLink({server.Port()});
    ASSERT_TRUE(link->Connect(false));
    ASSERT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] { return server.AcceptedCount() == 1; }));
    // Twenty bytes whose marker is wrong whatever their key.
    const QByteArray garbage(20, '\x5a');
    C_TByteArray buffer;
    long long dropped = 0;
    const auto sendGarbage = [&] {
        server.SendRaw(garbage);
        dropped += garbage.size();
        return C_TLoopbackRoomServer::WaitUntil([&] { return link->RejectedBytes() == dropped; });
    };

    ASSERT_TRUE(sendGarbage());
    clock.Advance(Link::kMaxRejectedMs - 1);
    S_TPing ping;
    server.Send(&ping);
    QList<unsigned short> ids;
    ASSERT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] {
        ids << ReadIds(*link, buffer);
        return ids.contains(MSG_PING);
    }));
    clock.Advance(2);
    ASSERT_TRUE(sendGarbage());
    clock.Advance(Link::kMaxRejectedMs - 1);
    ASSERT_TRUE(sendGarbage());
    EXPECT_EQ(link->GetStatus(), I_TNetwork::eConnected) << "a record came within the time";
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_recorder.endReasons.isEmpty());

    clock.Advance(1);
    server.SendRaw(garbage);
    ASSERT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] { return !m_recorder.endReasons.isEmpty(); }));
    EXPECT_EQ(m_recorder.endReasons, QList<int>{4});
    EXPECT_EQ(link->GetStatus(), I_TNetwork::eDisconnected);
}

TEST_F(LinkFixture, UdpOnlyFromTheServerEndpoint)
{
    TestClock clock;
    C_TLoopbackRoomServer server;
    ASSERT_TRUE(server.Start());
    auto link = MakeLink({server.Port()}, SERVER_AUDIO);
    ASSERT_TRUE(link->Connect(false));
    ASSERT_GT(link->WriteDatagram(QByteArray("hello")), 0);
    ASSERT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] { return server.ReceivedDatagrams().size() == 1; }));
    EXPECT_EQ(server.ReceivedDatagrams().first(), QByteArray("hello"));

    server.SendDatagram("spoofed", true);
    server.SendDatagram("genuine");
    C_TByteArray received;
    ASSERT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] {
        link->ReadMessageUDP(received);
        return received.size() >= 7;
    }));
    EXPECT_EQ(received, QByteArray("genuine"));
    EXPECT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] { return link->DroppedDatagrams() == 1; }));

    // A flood of strangers costs at most one line per minute, which counts them.
    LogCapture log;
    for (int i = 0; i < 100; ++i)
        server.SendDatagram("spoofed", true);
    // Read over two turns of the link's thread, which a busy machine may delay.
    ASSERT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] { return link->DroppedDatagrams() == 101; }, 15000))
        << link->DroppedDatagrams();
    EXPECT_EQ(log.Count(QStringLiteral("::readUdpData() > dropped")), 0) << log.Text().toStdString();
    clock.Advance(60000);
    server.SendDatagram("spoofed", true);
    // The count goes up before the line is written: wait for the line.
    EXPECT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] {
        return log.Count(QStringLiteral("::readUdpData() > dropped 101 datagram(s) not from")) == 1;
    })) << log.Text().toStdString();
    EXPECT_EQ(link->DroppedDatagrams(), 102);
    EXPECT_EQ(log.Count(QStringLiteral("::readUdpData() > dropped")), 1);
    EXPECT_TRUE(log.Contains(QStringLiteral("(102 in all)")));
}

TEST_F(LinkFixture, DatagramsAreTakenOneByOne)
{
    C_TLoopbackRoomServer server;
    ASSERT_TRUE(server.Start());
    auto link = MakeLink({server.Port()}, SERVER_AUDIO);
    ASSERT_TRUE(link->Connect(false));
    ASSERT_GT(link->WriteDatagram(QByteArray("hello")), 0);
    ASSERT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] { return server.ReceivedDatagrams().size() == 1; }));

    // Queued while the link's thread is busy, read by it in one go: each
    // still comes out on its own, in order.
    const auto busy = std::make_shared<QSemaphore>();
    const auto entered = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(
        link.get(),
        [busy, entered] {
            entered->release();
            busy->tryAcquire(1, 5000);
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(entered->tryAcquire(1, 3000));
    const QList<QByteArray> sent = {"first", "second datagram", "3"};
    for (const QByteArray& datagram : sent)
        server.SendDatagram(datagram);
    busy->release();
    QList<QByteArray> taken;
    ASSERT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] {
        C_TByteArray datagram;
        while (link->ReadMessageUDP(datagram)) {
            taken << datagram;
            datagram.clear();
        }
        return taken.size() >= sent.size();
    }));
    EXPECT_EQ(taken, sent);
    C_TByteArray none;
    EXPECT_FALSE(link->ReadMessageUDP(none));
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(LinkFixture, ABacklogOfDatagramsIsReadToTheLastWithNothingAfterIt)
{
    C_TLoopbackRoomServer server;
    ASSERT_TRUE(server.Start());
    auto link = MakeLink({server.Port()}, SERVER_AUDIO);
    ASSERT_TRUE(link->Connect(false));
    ASSERT_GT(link->WriteDatagram(QByteArray("hello")), 0);
    ASSERT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] { return server.ReceivedDatagrams().size() == 1; }));

    // Each backlog waits while the link's thread is busy and nothing comes
    // after it: the turns after the first one have no new arrival to start
    // them. 200 small datagrams still fit in the socket's receive buffer.
    for (const int count : {1, 64, 65, 200}) {
        SCOPED_TRACE(count);
        const auto busy = std::make_shared<QSemaphore>();
        const auto entered = std::make_shared<QSemaphore>();
        QMetaObject::invokeMethod(
            link.get(),
            [busy, entered] {
                entered->release();
                busy->tryAcquire(1, 10000);
            },
            Qt::QueuedConnection);
        ASSERT_TRUE(entered->tryAcquire(1, 5000));
        QList<QByteArray> sent;
        for (int i = 0; i < count; ++i) {
            sent << QByteArray("datagram ") + QByteArray::number(i);
            server.SendDatagram(sent.last());
        }
        busy->release();
        QList<QByteArray> taken;
        EXPECT_TRUE(C_TLoopbackRoomServer::WaitUntil(
            [&] {
                C_TByteArray datagram;
                while (link->ReadMessageUDP(datagram)) {
                    taken << datagram;
                    datagram.clear();
                }
                return taken.size() >= sent.size();
            },
            15000))
            << taken.size() << " of " << count;
        EXPECT_EQ(taken, sent);
    }
}

TEST_F(LinkFixture, AFloodOfDatagramsHoldsNeitherTheTcpRecordsNorTheDatagramWrites)
{
    C_TLoopbackRoomServer server;
    ASSERT_TRUE(server.Start());
    auto link = MakeLink({server.Port()}, SERVER_AUDIO);
    ASSERT_TRUE(link->Connect(false));
    ASSERT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] { return server.AcceptedCount() == 1; }));
    ASSERT_GT(link->WriteDatagram(QByteArray("hello")), 0);
    ASSERT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] { return server.ClientUdpPort() != 0; }));

    // Four threads send to the link's UDP port as fast as they can, from
    // ports that are not the server's, for as long as the checks run.
    std::atomic<bool> stop{false};
    std::vector<std::thread> flooders;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(server.ClientUdpPort());
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < 4; ++i)
        flooders.emplace_back([&stop, target] {
            const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
            if (fd < 0)
                return;
            // Batches of datagrams per call: the senders outpace any reader.
            constexpr int kBatch = 64;
            char payload[200] = {};
            iovec part{payload, sizeof payload};
            std::vector<mmsghdr> batch(kBatch);
            for (mmsghdr& message : batch) {
                message.msg_hdr.msg_name = const_cast<sockaddr_in*>(&target);
                message.msg_hdr.msg_namelen = sizeof target;
                message.msg_hdr.msg_iov = &part;
                message.msg_hdr.msg_iovlen = 1;
            }
            QElapsedTimer clock;
            clock.start();
            while (!stop && clock.elapsed() < 30000)
                ::sendmmsg(fd, batch.data(), kBatch, 0);
            ::close(fd);
        });
    const auto stopFlood = qScopeGuard([&] {
        stop = true;
        for (std::thread& flooder : flooders)
            flooder.join();
    });
    // The flood is on once the link has read some of it, however busy the machine.
    ASSERT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] { return link->DroppedDatagrams() > 500; }, 30000));

    // A media thread's datagram goes out at once, whatever the link's thread
    // reads. A write held behind the drain would wait as long as the flood
    // lasts (its senders stop after 30 s); a loaded machine stretches a
    // write by a few time slices.
    qint64 longestWriteMs = 0;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer write;
        write.start();
        EXPECT_GT(link->WriteDatagram(QByteArray("voice")), 0);
        longestWriteMs = std::max(longestWriteMs, write.elapsed());
    }
    EXPECT_LT(longestWriteMs, 5000);

    // The TCP socket is still read between turns of the drain.
    QElapsedTimer clock;
    clock.start();
    S_TPing ping;
    server.Send(&ping);
    C_TByteArray buffer;
    QList<unsigned short> ids;
    EXPECT_TRUE(C_TLoopbackRoomServer::WaitUntil(
        [&] {
            ids << ReadIds(*link, buffer);
            return !ids.isEmpty();
        },
        5000))
        << "no TCP record after " << clock.elapsed() << " ms of flood";
    EXPECT_EQ(ids, QList<unsigned short>{MSG_PING});
    // The link still counts the flood: its reads go on under it.
    const int counted = link->DroppedDatagrams();
    EXPECT_TRUE(C_TLoopbackRoomServer::WaitUntil([&] { return link->DroppedDatagrams() > counted + 500; }, 15000));
}

TEST_F(LinkFixture, HundredConnectDisconnectDeleteCycles)
{
    C_TLoopbackRoomServer server;
    ASSERT_TRUE(server.Start());
    for (int cycle = 0; cycle < 100; ++cycle) {
        auto link = MakeLink({server.Port()}, cycle % 2 == 0 ? SERVER_LOGICAL : SERVER_VIDEO);
        ASSERT_TRUE(link->Connect(false)) << cycle;
        if (cycle % 3 == 0)
            link->Disconnect();
    }
    // A link that never started is destroyed at once.
    Link idle;
}
