#include "network/C_TRTPSequencerClient.h"
#include "global/I_TMessageEmitter.h"
#include "global/I_TMessageReceiver.h"
#include "global/S_TDummy.h"
#include "global/S_TLimitBPEmiter.h"
#include "global/S_TPing.h"
#include "global/S_TRtcpStat.h"
#include "global/S_TSessionDisconnect.h"
#include "global/S_TSoundBuffer.h"
#include "global/S_TUdpAck.h"
#include "global/S_TVideoBuffer.h"
#include "global/S_TVideoStream.h"
#include "manager/C_TMain.h"
#include "network/C_TBandwitdthManager.h"
#include "network/C_TNetworkState.h"
#include "network/C_TProcotolServerManager.h"
#include "network/C_TThreadedNetworkClientTCP.h"
#include "network/NetworkCoreFixture.h"
#include "support/C_TLoopbackMediaServer.h"
#include "support/FakeLink.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"
#include "utils/C_TDatetime.h"
#include "zek/C_TScriptLimits.h"

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>
#include <thread>

namespace {

using Client = C_TRTPSequencerClient;
using Server = C_TLoopbackMediaServer;
using Link = C_TThreadedNetworkClientTCP;

constexpr unsigned long long OwnUser = 0x77;
constexpr unsigned long long SessionId = 0x5e55;

// The session as the media client asks it of the server manager.
class SessionStandIn : public I_TServersManager
{
public:
    static SessionStandIn* Install()
    {
        auto* manager = new SessionStandIn;
        SetInstance(manager);
        return manager;
    }
    unsigned long long GetUserID() const override { return OwnUser; }
    signed char GetSlotID() const override { return 0; }
    unsigned int GetConnectedUsers() const override { return m_users; }
    unsigned long long GetSessionIDValue() const override { return SessionId; }

    std::atomic<unsigned int> m_users{2};
};

// Can refuse its datagrams the way a socket without UDP support does.
class RefusingClient : public Client
{
public:
    using Client::Client;
    std::atomic<bool> m_refuse{false};

protected:
    qint64 WriteDatagram(const QByteArray& bytes, int& error, QString& errorText) override
    {
        if (!m_refuse)
            return Client::WriteDatagram(bytes, error, errorText);
        error = QAbstractSocket::UnsupportedSocketOperationError;
        errorText = QStringLiteral("refused");
        return -1;
    }
};

// What the client handed to the media side, from the link's thread.
struct MediaRecorder
{
    QMutex mutex;
    QList<unsigned short> rtp;
    QList<unsigned long long> speaking;
    int videoStreams = 0;
    int cleared = 0;

    Client::S_TMediaHooks Hooks()
    {
        Client::S_TMediaHooks hooks;
        hooks.receiveRtpPacket = [this](S_TMediaBuffer* record, C_TRtpReceiver&) {
            QMutexLocker lock(&mutex);
            rtp << record->m_id;
        };
        hooks.setSpeaking = [this](unsigned long long user) {
            QMutexLocker lock(&mutex);
            speaking << user;
        };
        hooks.videoStream = [this](S_TVideoStream*) {
            QMutexLocker lock(&mutex);
            ++videoStreams;
        };
        hooks.clearSpeaking = [this] {
            QMutexLocker lock(&mutex);
            ++cleared;
        };
        return hooks;
    }
    QList<unsigned short> Rtp()
    {
        QMutexLocker lock(&mutex);
        return rtp;
    }
};

class BusReceiver : public I_TMessageReceiver
{
public:
    void ReceiveMessage(S_TMessage* message) override { ids << message->m_id; }
    QList<unsigned short> ids;
};

// Holds the link's thread at the door of UpdateFrame, once the link has
// handed it the client, until the test opens the gate.
struct Gate
{
    std::atomic<bool> entered{false};
    std::atomic<bool> open{false};
    std::atomic<bool> deleted{false};
    std::atomic<bool> resumedAfterDelete{false};
    std::atomic<bool> left{false};
};
Gate* g_gate = nullptr;

class GatedClient : public Client
{
public:
    using Client::Client;

    bool UpdateFrame(bool byLink) override
    {
        Gate* gate = g_gate;
        if (gate == nullptr || QThread::currentThread() == QCoreApplication::instance()->thread()
            || gate->entered.exchange(true))
            return Client::UpdateFrame(byLink);
        QElapsedTimer clock;
        clock.start();
        while (!gate->open && clock.elapsed() < 5000)
            QThread::msleep(1);
        bool result = false;
        if (gate->deleted)
            gate->resumedAfterDelete = true; // this object is gone: touch nothing
        else
            result = Client::UpdateFrame(byLink);
        gate->left = true;
        return result;
    }
};

std::unique_ptr<S_TSoundBuffer> Sound(int cryptedBytes = 0)
{
    auto sound = std::make_unique<S_TSoundBuffer>();
    sound->m_rtpHeader = C_TByteArray(QByteArray(S_TSoundBuffer::RtpHeaderSize, '\x01'));
    if (cryptedBytes > 0)
        sound->m_cryptedData = C_TByteArray(QByteArray(cryptedBytes, '\x02'));
    return sound;
}

std::unique_ptr<S_TVideoBuffer> Video(int cryptedBytes = 0)
{
    auto video = std::make_unique<S_TVideoBuffer>();
    video->m_rtpHeader = C_TByteArray(QByteArray(S_TVideoBuffer::RtpHeaderSize, '\x03'));
    if (cryptedBytes > 0)
        video->m_cryptedData = C_TByteArray(QByteArray(cryptedBytes, '\x04'));
    return video;
}

std::unique_ptr<S_TLimitBPEmiter> Limit(unsigned long long sender, double target)
{
    auto limit = std::make_unique<S_TLimitBPEmiter>();
    limit->m_sender = sender;
    limit->m_targetBP = target;
    return limit;
}

class MediaClientTest : public NetworkCoreFixture
{
protected:
    void SetUp() override
    {
        NetworkCoreFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_session = SessionStandIn::Install();
        Client::SetMediaHooks(m_media.Hooks());
        ASSERT_TRUE(m_server.Start());
    }

    void TearDown() override
    {
        m_client.reset();
        m_link.reset();
        QCoreApplication::processEvents();
        Client::SetMediaHooks({});
        I_TServersManager::Destroy();
        NetworkCoreFixture::TearDown();
    }

    // A connected media link with its client; the client goes before the link.
    template <typename T = Client>
    T* Connect(e_serverType type = SERVER_AUDIO)
    {
        m_client.reset();
        m_link = std::make_unique<Link>();
        m_link->SetConnectTimeout(2000);
        m_link->Configure(Server::Address(), {m_server.Port()}, type);
        m_link->Start();
        const int accepted = m_server.AcceptedCount();
        EXPECT_TRUE(m_link->Connect(false));
        EXPECT_TRUE(Server::WaitUntil([&] { return m_server.AcceptedCount() > accepted; }));
        const bool audio = type == SERVER_AUDIO;
        auto* client = new T(m_link.get(), audio ? C_TBandwitdthManager::Audio : C_TBandwitdthManager::Video,
                             audio ? MSG_SOUND_BUFFER : MSG_VIDEO_BUFFER);
        m_client.reset(client);
        return client;
    }

    // A keep-alive, and the server's ack back through the link's thread.
    void Acknowledge()
    {
        m_client->sendUdpKeepAlive();
        ASSERT_TRUE(Server::WaitUntil([&] { return m_client->IsUdpAcknowledged(); }));
    }

    // Sends what the client queued on the link's TCP connection.
    void Flush() { m_link->SendAll(); }

    SessionStandIn* m_session = nullptr;
    MediaRecorder m_media;
    Server m_server;
    std::unique_ptr<Link> m_link;
    std::unique_ptr<Client> m_client;
};

} // namespace

TEST_F(MediaClientTest, MediaGoesByTcpUntilTheFirstUdpAckThenByUdp)
{
    Client* client = Connect();
    EXPECT_EQ(client->GetStringID(), QStringLiteral("C_TRTPSequencerClientaudio"));
    EXPECT_EQ(client->GetEllapsedMsec(), 0);
    EXPECT_FALSE(client->IsTcpMode());

    auto sound = Sound();
    EXPECT_TRUE(client->TSendMessage(sound.get()));
    Flush();
    ASSERT_TRUE(Server::WaitUntil([&] { return m_server.TcpCount(MSG_SOUND_BUFFER) == 1; }));
    EXPECT_EQ(m_server.UdpCount(MSG_SOUND_BUFFER), 0);

    Acknowledge();
    const auto keepAlive = m_server.UdpRecords().first();
    EXPECT_EQ(keepAlive.id, MSG_UDP_KEEP_ALIVE);
    EXPECT_EQ(keepAlive.sender, OwnUser);
    EXPECT_EQ(keepAlive.session, SessionId);
    EXPECT_EQ(keepAlive.ackCount, 0);

    for (int i = 0; i < 2; ++i) {
        auto next = Sound();
        EXPECT_TRUE(client->TSendMessage(next.get()));
    }
    ASSERT_TRUE(Server::WaitUntil([&] { return m_server.UdpCount(MSG_SOUND_BUFFER) == 2; }));
    QList<unsigned int> counters;
    for (const auto& seen : m_server.UdpRecords())
        if (seen.id == MSG_SOUND_BUFFER) {
            counters << seen.counter;
            EXPECT_EQ(seen.sender, OwnUser);
        }
    EXPECT_EQ(counters, (QList<unsigned int>{0, 1}));

    // Records other than the media still take TCP.
    S_TDummy dummy;
    EXPECT_TRUE(client->TSendMessage(&dummy));
    Flush();
    EXPECT_TRUE(Server::WaitUntil([&] { return m_server.TcpCount(MSG_DUMMY) == 1; }));

    // The next keep-alive carries the acks received.
    client->sendUdpKeepAlive();
    ASSERT_TRUE(Server::WaitUntil([&] { return m_server.UdpCount(MSG_UDP_KEEP_ALIVE) == 2; }));
    EXPECT_EQ(m_server.UdpRecords().last().ackCount, 1);

    // Alone in the session nobody hears UDP media: nothing leaves, no counter spent.
    m_session->m_users = 1;
    auto alone = Sound();
    EXPECT_TRUE(client->TSendMessage(alone.get()));
    EXPECT_EQ(client->GetMediaCounter(), 2u);
    // A keep-alive from the same socket behind it: once the server has that,
    // a sound record sent before it would be there too.
    client->sendUdpKeepAlive();
    ASSERT_TRUE(Server::WaitUntil([&] { return m_server.UdpCount(MSG_UDP_KEEP_ALIVE) == 3; }));
    EXPECT_EQ(m_server.UdpCount(MSG_SOUND_BUFFER), 2);
}

TEST_F(MediaClientTest, SwitchesToTcpForGoodAfterUdpFails)
{
    enum class eCause
    {
        LaggingReports,
        RefusedDatagrams,
        Loss,
        User,
    };
    struct Row
    {
        eCause cause;
        const char* log;
    };
    const Row rows[] = {
        {eCause::LaggingReports, "C_TRTPSequencerClient::TSendMessage() audio too many fails switch to TCP "},
        {eCause::RefusedDatagrams, "C_TRTPSequencerClient::TSendMessage() audio too many fails switch to TCP "},
        {eCause::Loss, "C_TRTPSequencerClient::TSendMessage() audio to much loss switch to TCP"},
        {eCause::User, "C_TRTPSequencerClient::TSendMessage() audio switch to TCP by user"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.log) + std::to_string(static_cast<int>(row.cause)));
        C_TBandwitdthManager::Destroy();
        C_TBandwitdthManager::Create();
        m_bw = C_TBandwitdthManager::getInstance();
        m_core->m_networkState->Reset();
        RefusingClient* client = Connect<RefusingClient>();
        Acknowledge();
        const int udpBefore = m_server.UdpCount(MSG_SOUND_BUFFER);
        const int tcpBefore = m_server.TcpCount(MSG_SOUND_BUFFER);
        auto first = Sound();
        ASSERT_TRUE(client->TSendMessage(first.get()));
        ASSERT_TRUE(Server::WaitUntil([&] { return m_server.UdpCount(MSG_SOUND_BUFFER) == udpBefore + 1; }));

        switch (row.cause) {
        case eCause::LaggingReports:
            // A report ahead of the media counter counts too: the difference wraps.
            for (int i = 0; i < Client::UdpFailuresForTcp; ++i) {
                S_TRtcpStat report;
                report.m_maxCounter = 1000;
                m_server.SendTcp(&report);
            }
            ASSERT_TRUE(Server::WaitUntil([&] { return client->GetUdpFailures() == 5; }));
            break;
        case eCause::RefusedDatagrams:
            client->m_refuse = true;
            for (int i = 0; i < Client::UdpFailuresForTcp; ++i) {
                auto refused = Sound();
                EXPECT_TRUE(client->TSendMessage(refused.get()));
            }
            EXPECT_EQ(client->GetUdpFailures(), 5u);
            client->m_refuse = false;
            break;
        case eCause::Loss:
            for (int i = 0; i < 40; ++i)
                m_bw->SetLossUp(C_TBandwitdthManager::Audio, 100.0f);
            break;
        case eCause::User: m_bw->m_tcp_for_audio = true; break;
        }
        EXPECT_FALSE(client->IsTcpMode());

        LogCapture log;
        auto switching = Sound();
        EXPECT_TRUE(client->TSendMessage(switching.get()));
        EXPECT_TRUE(client->IsTcpMode());
        EXPECT_TRUE(log.Contains(QString::fromLatin1(row.log))) << log.Text().toStdString();
        EXPECT_TRUE(m_core->m_networkState->IsUDPFailing());
        // The record in hand still went by UDP.
        EXPECT_TRUE(Server::WaitUntil([&] { return m_server.UdpCount(MSG_SOUND_BUFFER) == udpBefore + 2; }));

        auto after = Sound();
        client->TSendMessage(after.get());
        Flush();
        EXPECT_TRUE(Server::WaitUntil([&] { return m_server.TcpCount(MSG_SOUND_BUFFER) == tcpBefore + 1; }));

        // No keep-alive in TCP mode.
        const int keepAlives = m_server.UdpCount(MSG_UDP_KEEP_ALIVE);
        client->sendUdpKeepAlive();
        // A marker datagram from the link's socket behind it.
        S_TDummy marker;
        const int markers = m_server.UdpCount(MSG_DUMMY);
        ASSERT_GT(m_link->WriteDatagram(m_server.Frame(&marker)), 0);
        ASSERT_TRUE(Server::WaitUntil([&] { return m_server.UdpCount(MSG_DUMMY) == markers + 1; }));
        EXPECT_EQ(m_server.UdpCount(MSG_UDP_KEEP_ALIVE), keepAlives);
        EXPECT_EQ(m_server.UdpCount(MSG_SOUND_BUFFER), udpBefore + 2);
    }
}

TEST_F(MediaClientTest, TcpMediaIsThinnedOutWhenTheRoundTripGrows)
{
    struct Row
    {
        int rtt;
        int records;
        int dropped; // records that never reach the server
    };
    // 50 records per second, thresholds 2500 / 3500 ms, a stop burst of 500 ms.
    const Row rows[] = {
        {1000, 9, 0},
        {3000, 9, 3},   // every third
        {4000, 60, 38}, // 26 in the stop burst, then every third (12 of records 27 to 60)
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rtt);
        C_TBandwitdthManager::Destroy();
        C_TBandwitdthManager::Create();
        m_bw = C_TBandwitdthManager::getInstance();
        m_bw->m_tcp_for_audio = true;
        {
            TestClock clock;
            C_TNetworkObserver* observer = m_bw->GetObserver(C_TBandwitdthManager::Audio);
            observer->PacketSend(1000, 750, 15000);
            clock.Advance(15000);
            observer->Update();
            ASSERT_EQ(static_cast<int>(m_bw->GetPacketPerSecondUp(C_TBandwitdthManager::Audio)), 50);
            observer->SetRoundTripTime(row.rtt);
        }
        Client* client = Connect();
        ASSERT_TRUE(client->IsTcpMode());
        const int before = m_server.TcpCount(MSG_SOUND_BUFFER);
        LogCapture log;
        for (int i = 1; i <= row.records; ++i) {
            auto sound = Sound();
            const bool result = client->TSendMessage(sound.get());
            // Dropped records answer true; sent ones answer false while the latency is high.
            if (row.rtt <= 2500) {
                EXPECT_TRUE(result) << i;
            }
        }
        Flush();
        EXPECT_TRUE(Server::WaitUntil(
            [&] { return m_server.TcpCount(MSG_SOUND_BUFFER) == before + row.records - row.dropped; }));
        // A marker record behind them on the connection: none of the dropped
        // records is still on its way once the server has it.
        S_TDummy marker;
        const int markers = m_server.TcpCount(MSG_DUMMY);
        m_link->AddMessage(&marker);
        Flush();
        ASSERT_TRUE(Server::WaitUntil([&] { return m_server.TcpCount(MSG_DUMMY) == markers + 1; }));
        EXPECT_EQ(m_server.TcpCount(MSG_SOUND_BUFFER), before + row.records - row.dropped);
        EXPECT_EQ(log.Count(QStringLiteral("TCP Mode, high latency, stop sending 500 ms packets")),
                  row.rtt >= 3500 ? 1 : 0);
    }
}

TEST_F(MediaClientTest, ReceivedRecordsAreDispatchedByKind)
{
    m_server.SetAnswerKeepAlives(false);
    m_bw->setBypassRegulationFlag(false);
    I_TMessageEmitter::Create();
    BusReceiver bus;
    I_TMessageEmitter::getInstance()->RegisterReceiver(&bus, MSG_PING);

    Client* client = Connect();
    m_link->SetSessionID(9);
    LogCapture log;

    S_TDummy dummy;
    S_TRtcpStat report;
    auto limit = Limit(1, -1.0);
    auto sound = Sound();
    sound->m_sender = 0x99;
    auto video = Video();
    S_TVideoStream stream;
    S_TPing ping;
    S_TUdpAck ack;
    S_TSessionDisconnect disconnect;
    for (S_TMessage* record :
         QList<S_TMessage*>{&dummy, &report, limit.get(), sound.get(), video.get(), &stream, &ping, &ack, &disconnect})
        m_server.SendTcp(record);

    ASSERT_TRUE(Server::WaitUntil([&] { return m_link->GetSessionID() == 0; }));
    EXPECT_TRUE(client->IsUdpAcknowledged());
    EXPECT_TRUE(log.Contains(QStringLiteral("RECEIVE MEDIA FAKE MSG")));
    EXPECT_TRUE(log.Contains(QStringLiteral("Exclude by server for receiving audio")));
    EXPECT_EQ(m_media.Rtp(), (QList<unsigned short>{MSG_SOUND_BUFFER, MSG_VIDEO_BUFFER}));
    {
        QMutexLocker lock(&m_media.mutex);
        EXPECT_EQ(m_media.speaking, (QList<unsigned long long>{0x99}));
        EXPECT_EQ(m_media.videoStreams, 1);
    }
    // Other records reach the message bus, on the GUI thread.
    EXPECT_TRUE(Server::WaitUntil([&] { return bus.ids == QList<unsigned short>{MSG_PING}; }));

    // The same path for datagrams once the server knows the client's UDP endpoint.
    client->sendUdpKeepAlive();
    ASSERT_TRUE(Server::WaitUntil([&] { return m_server.HasUdpPeer(); }));
    auto udpSound = Sound();
    m_server.SendUdp(udpSound.get());
    EXPECT_TRUE(Server::WaitUntil([&] { return m_media.Rtp().size() == 3; }));

    // Speaking is cleared at most once a second, on the link's pumps of the audio client.
    {
        TestClock clock(C_TDatetime::currentTimestamp() + 100000);
        const int cleared = [&] {
            QMutexLocker lock(&m_media.mutex);
            return m_media.cleared;
        }();
        client->UpdateFrame(true);
        client->UpdateFrame(true);
        clock.Advance(1001);
        client->UpdateFrame(false);
        client->UpdateFrame(true);
        QMutexLocker lock(&m_media.mutex);
        EXPECT_EQ(m_media.cleared - cleared, 2);
    }
    I_TMessageEmitter::getInstance()->RemoveReceiver(&bus);
    I_TMessageEmitter::Destroy();
}

TEST_F(MediaClientTest, HostileDatagramsAreRefusedAndServerLimitsApplied)
{
    m_bw->setBypassRegulationFlag(false);
    Client* client = Connect();
    Acknowledge();
    auto fakeCount = [](LogCapture& log) { return log.Count(QStringLiteral("RECEIVE MEDIA FAKE MSG")); };
    LogCapture log;
    S_TDummy dummy;

    // From another port: the link drops it, nothing reaches the regulator.
    auto spoofed = Limit(1, -1.0);
    m_server.SendUdp(spoofed.get(), true);
    ASSERT_TRUE(Server::WaitUntil([&] { return m_link->DroppedDatagrams() == 1; }));

    // Garbage, a record cut short and a record announcing far more than it
    // holds: each is dropped and the next datagram still decodes.
    const C_TByteArray framed = m_server.Frame(&dummy);
    auto big = Video(5000);
    const QList<QByteArray> bad = {QByteArray(40, '\x5a'), framed.left(framed.size() - 5),
                                   m_server.Frame(big.get()).left(100)};
    int expected = 0;
    for (const QByteArray& datagram : bad) {
        m_server.SendRawDatagram(datagram);
        m_server.SendUdp(&dummy);
        ++expected;
        EXPECT_TRUE(Server::WaitUntil([&] { return fakeCount(log) == expected; })) << datagram.size();
    }

    // A large datagram is a whole record.
    auto large = Video(60000);
    m_server.SendUdp(large.get());
    EXPECT_TRUE(Server::WaitUntil([&] { return m_media.Rtp().contains(MSG_VIDEO_BUFFER); }));

    // The server's limit records reach the regulator whichever medium they
    // name: the sender field says which (1 audio, anything else video).
    auto video = Limit(3, -1.0);
    m_server.SendTcp(video.get());
    EXPECT_TRUE(
        Server::WaitUntil([&] { return log.Contains(QStringLiteral("Exclude by server for receiving video")); }));
    auto audio = Limit(1, -1.0);
    m_server.SendUdp(audio.get());
    EXPECT_TRUE(
        Server::WaitUntil([&] { return log.Contains(QStringLiteral("Exclude by server for receiving audio")); }));

    // A record too large for one datagram fails at once, as a 15 % loss sample.
    auto huge = Sound(65535);
    EXPECT_TRUE(client->TSendMessage(huge.get()));
    EXPECT_TRUE(log.Contains(QStringLiteral("audio UDP Socket send fails (1 try). Error 6")));
    EXPECT_GT(m_bw->GetLossUp(C_TBandwitdthManager::Audio), 0.0f);
    EXPECT_FALSE(client->IsTcpMode());
}

TEST_F(MediaClientTest, BadDatagramInABatchCostsOnlyItself)
{
    TestClock clock;
    Client* client = Connect();
    Acknowledge();
    const C_TByteArray sound = m_server.Frame(Sound(40).get());
    struct Row
    {
        const char* name;
        QByteArray bad;
    };
    const Row rows[] = {
        {"a record cut short", sound.left(sound.size() - 5)},
        {"garbage", QByteArray(40, '\x5a')},
        {"a header announcing more than the datagram", sound.left(20)},
    };
    int delivered = 0;
    int warnings = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LogCapture log;
        // The datagrams wait in the socket while the link's thread is busy,
        // so the link reads them in one go.
        const auto busy = std::make_shared<QSemaphore>();
        const auto entered = std::make_shared<QSemaphore>();
        QMetaObject::invokeMethod(
            m_link.get(),
            [busy, entered] {
                entered->release();
                busy->tryAcquire(1, 5000);
            },
            Qt::QueuedConnection);
        ASSERT_TRUE(entered->tryAcquire(1, 3000));
        m_server.SendRawDatagram(row.bad);
        m_server.SendRawDatagram(sound);
        m_server.SendRawDatagram(sound);
        busy->release();
        delivered += 2;
        EXPECT_TRUE(Server::WaitUntil([&] { return m_media.Rtp().size() == delivered; }));
        warnings += log.Count(QStringLiteral("incomplete datagram record"));
    }
    // One line for the first incomplete record; the rest are counted until
    // the next line, a minute later.
    EXPECT_EQ(warnings, 1);
    EXPECT_GT(client->DroppedUdpBytes(), 0);
}

TEST_F(MediaClientTest, DestructionAfterStopWaitsForALinkReadUnderWay)
{
    // The link's thread took the client's pointer and is about to pump it when
    // the core stops the client and deletes it, as the server manager does.
    Gate gate;
    g_gate = &gate;
    Connect<GatedClient>();
    S_TDummy dummy;
    m_server.SendTcp(&dummy);
    ASSERT_TRUE(Server::WaitUntil([&] { return gate.entered.load(); }));
    m_client->Stop();
    // Opens the gate once this thread processes events, i.e. while the
    // destructor waits for the link's thread.
    QTimer::singleShot(0, [&gate] { gate.open = true; });
    m_client.reset();
    gate.deleted = true;
    gate.open = true;
    EXPECT_TRUE(Server::WaitUntil([&] { return gate.left.load(); }));
    EXPECT_FALSE(gate.resumedAfterDelete);
    g_gate = nullptr;
}

TEST_F(MediaClientTest, SessionEndsWhileMediaThreadsSendAt50Hz)
{
    // The real server manager: media threads reach the client only through its client lock.
    C_TProcotolServerManager::S_TManagerHooks hooks;
    hooks.createSequencerClient = [](int kind, I_TNetworkMessaging* link) -> I_TSequencerClient* {
        if (kind == SERVER_AUDIO)
            return new Client(link, C_TBandwitdthManager::Audio, MSG_SOUND_BUFFER);
        return nullptr;
    };
    C_TProcotolServerManager::SetManagerHooks(hooks);

    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        I_TServersManager::Destroy();
        I_TServersManager::Create();
        I_TServersManager* manager = I_TServersManager::getInstance();
        manager->SetServerConfiguration(SERVER_AUDIO, QStringLiteral("127.0.0.1"), {m_server.Port()});
        ASSERT_TRUE(manager->ConnectAll(false));
        auto* client = dynamic_cast<Client*>(manager->GetSequencerClient(SERVER_AUDIO));
        ASSERT_NE(client, nullptr);
        client->sendUdpKeepAlive();
        ASSERT_TRUE(Server::WaitUntil([&] { return client->IsUdpAcknowledged(); }));

        std::atomic<bool> running{true};
        std::atomic<int> sends{0};
        std::thread media([&] {
            while (running) {
                auto sound = Sound();
                manager->SendThroughSequencer(SERVER_AUDIO, sound.get());
                ++sends;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        std::thread peer([&] {
            for (int i = 0; i < 30 && running; ++i) {
                S_TUdpAck ack;
                m_server.SendUdp(&ack);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        Server::WaitUntil([&] { return sends >= 5; }, 1000);
        if (cycle == 1)
            client->Stop(); // the link's disconnect does this first
        if (cycle == 2)
            manager->GetServer(SERVER_AUDIO)->Disconnect();
        manager->Reset();
        // The media thread goes on sending into the torn-down manager for a while.
        const int afterReset = sends;
        EXPECT_TRUE(Server::WaitUntil([&] { return sends >= afterReset + 3; }, 10000));
        running = false;
        media.join();
        peer.join();
        EXPECT_EQ(manager->GetSequencerClient(SERVER_AUDIO), nullptr);
    }
    C_TProcotolServerManager::SetManagerHooks({});
    I_TServersManager::Destroy();
    m_session = SessionStandIn::Install();
}

// The audio capture asks the media client whether its link can carry a
// packet: the client answers with its link's status as it is now, and with
// "disconnected" once it has left the link.
TEST_F(MediaClientTest, TheClientReportsItsLinksStatusUntilItLeavesIt)
{
    FakeLink link;
    Client client(&link, C_TBandwitdthManager::Audio, MSG_SOUND_BUFFER);
    for (const I_TNetwork::eStatus status :
         {I_TNetwork::eTabbled, I_TNetwork::eReconnecting, I_TNetwork::eDisconnected, I_TNetwork::eLogged}) {
        link.status = status;
        EXPECT_EQ(client.GetLinkStatus(), status);
    }
    link.status = I_TNetwork::eTabbled;
    client.Stop();
    EXPECT_EQ(client.GetLinkStatus(), I_TNetwork::eDisconnected);
}

// Media over TCP piles up while a tick is late: taking N records off the
// buffer costs the bytes once, not once per record. Four times the records
// cost about four times the time (cutting each record off the front of the
// buffer costs about sixteen times).
TEST_F(MediaClientTest, ABacklogOfTcpRecordsIsDrainedInLinearTime)
{
    FakeLink link;
    Client client(&link, C_TBandwitdthManager::Audio, MSG_SOUND_BUFFER);
    const QByteArray one = Sound(8)->ToByte();
    // The calling thread's processor time, which other work on a loaded
    // machine does not stretch; the best of three runs.
    const auto drain = [&](int records) {
        const QByteArray backlog = one.repeated(records);
        long long best = std::numeric_limits<long long>::max();
        for (int run = 0; run < 3; ++run) {
            {
                QMutexLocker lock(&m_media.mutex);
                m_media.rtp.clear();
            }
            link.incoming = C_TByteArray(backlog);
            const long long startMs = C_TScriptLimits::ThreadCpuMs();
            client.UpdateFrame(false);
            best = std::min(best, C_TScriptLimits::ThreadCpuMs() - startMs);
            EXPECT_EQ(m_media.Rtp().size(), records);
        }
        return best;
    };
    const long long small = drain(10000);
    const long long large = drain(40000);
    // A millisecond more for the clock's grain.
    EXPECT_LT(large, small * 8 + 1) << "10k records: " << small << " ms, 40k: " << large << " ms";
    client.Stop();
}
