#include "network/C_TProcotolServerManager.h"
#include "global/S_TEmpty.h"
#include "global/S_TNewUserDescription.h"
#include "global/S_TSessionAllowUser.h"
#include "global/S_TSessionDescription.h"
#include "global/S_TSoundBuffer.h"
#include "global/S_TUserInformations.h"
#include "global/S_TVideoBuffer.h"
#include "manager/CoreWiring.h"
#include "network/C_TThreadedNetworkClientTCP.h"
#include "support/C_TLoopbackRoomServer.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"
#include "synch/C_TFrame.h"
#include "synch/C_TSequencerClientConnect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// The smallest client for the media and file kinds: sends through its link.
class MinimalClient : public C_TSequencerClientConnect
{
public:
    explicit MinimalClient(I_TNetworkMessaging* link)
        : C_TSequencerClientConnect(link, false)
    {
    }
    void ReceiveMessage(S_TMessage*) override {}
    bool IsUpdatedByLink() override { return true; }
    unsigned int GetFrameID(unsigned int& ms) override { return ms = 0; }
    long long GetEllapsedMsec() override { return 0; }
    bool UpdateFrame(bool) override { return true; }
    void Reconnect() override {}
    void Stop() override { DetachLink(); }
    void SetOffline() override {}
    QString GetStringID() override { return QStringLiteral("MinimalClient"); }
    bool TSendMessage(S_TMessage* message) override { return SendOnLink(message); }
};

// A client its link pumps on the link's thread; one pump lasts long enough for
// a teardown on the test's thread to run meanwhile.
class PumpedClient : public MinimalClient
{
public:
    explicit PumpedClient(I_TNetworkMessaging* link)
        : MinimalClient(link)
    {
        if (auto* threaded = dynamic_cast<C_TThreadedNetworkClientTCP*>(link))
            threaded->SetSequencerClient(this);
    }
    ~PumpedClient() override
    {
        if (pumping)
            destroyedWhilePumping = true;
    }
    bool UpdateFrame(bool) override
    {
        pumping = true;
        QThread::msleep(300);
        pumping = false;
        return true;
    }
    static inline std::atomic<bool> pumping{false};
    static inline std::atomic<bool> destroyedWhilePumping{false};
};

QString Localhost()
{
    return QStringLiteral("127.0.0.1");
}

class ServerManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallRecordFactories();
        C_TProcotolServerManager::S_TManagerHooks hooks;
        hooks.createSequencerClient = [](int, I_TNetworkMessaging* link) -> I_TSequencerClient* {
            return new MinimalClient(link);
        };
        C_TProcotolServerManager::SetManagerHooks(hooks);
        C_TSequencerClientConnect::S_TSessionHooks session;
        session.setEndTable = [this](int reason) { endReasons.append(reason); };
        C_TSequencerClientConnect::SetSessionHooks(session);
        I_TServersManager::Create();
        manager = static_cast<C_TProcotolServerManager*>(I_TServersManager::getInstance());
    }
    void TearDown() override
    {
        I_TServersManager::Destroy();
        C_TProcotolServerManager::SetManagerHooks({});
        C_TSequencerClientConnect::SetSessionHooks({});
    }
    // Starts n loopback servers and configures kinds 0 .. n-1 with them.
    void StartServers(int n)
    {
        for (int kind = 0; kind < n; ++kind) {
            servers.push_back(std::make_unique<C_TLoopbackRoomServer>());
            ASSERT_TRUE(servers.back()->Start());
            manager->SetServerConfiguration(static_cast<e_serverType>(kind), Localhost(), {servers.back()->Port()});
        }
    }
    static bool Wait(const std::function<bool()>& condition)
    {
        return C_TLoopbackRoomServer::WaitUntil(condition, 3000);
    }

    std::vector<std::unique_ptr<C_TLoopbackRoomServer>> servers;
    C_TProcotolServerManager* manager = nullptr;
    QList<int> endReasons;
};

TEST_F(ServerManagerTest, NeutralValuesWithoutLinks)
{
    EXPECT_EQ(manager->GetUserID(), 0u);
    EXPECT_EQ(manager->GetListenZones(), 0xFFFFFFFFu);
    EXPECT_EQ(manager->GetVideoShowZone(), 1);
    EXPECT_EQ(manager->GetStatusValue(), 2);
    EXPECT_EQ(manager->GetSessionID(), 0u);
    EXPECT_TRUE(manager->AllServerTabled());
    EXPECT_TRUE(manager->UpdateSend(false));
    EXPECT_TRUE(manager->UpdateRead(false));
    // A kind above 4: null, never an index past the arrays.
    EXPECT_EQ(manager->GetServer(static_cast<e_serverType>(5)), nullptr);
    EXPECT_EQ(manager->GetSequencerClient(static_cast<e_serverType>(9)), nullptr);
    manager->SetServerConfiguration(static_cast<e_serverType>(7), Localhost(), {1234});
    LogCapture log;
    S_TEmpty record;
    EXPECT_FALSE(manager->TSendMessage(&record));
    EXPECT_TRUE(log.Contains(QStringLiteral("Connect::TSendMessage() > no network created")));
    EXPECT_EQ(I_TServersManager::ServerToString(3), QStringLiteral("Application"));
    EXPECT_EQ(I_TServersManager::ServerToString(6), QStringLiteral("Unknown"));
}

TEST_F(ServerManagerTest, FiveServersRoutingAndTeardown)
{
    StartServers(5);
    LogCapture log;
    ASSERT_TRUE(manager->ConnectAll(false));
    EXPECT_EQ(manager->GetConnectionState(), 3);
    for (int kind = 0; kind < 5; ++kind)
        ASSERT_NE(manager->GetServer(static_cast<e_serverType>(kind)), nullptr) << kind;
    EXPECT_EQ(manager->GetSequencerClient(SERVER_APPLICATION), nullptr);
    ASSERT_TRUE(Wait([&] {
        for (int kind = 0; kind < 5; ++kind)
            if (manager->GetServer(static_cast<e_serverType>(kind))->GetStatus() != I_TNetwork::eConnected)
                return false;
        return true;
    }));

    // A second ConnectAll keeps the links.
    I_TNetworkServer* logical = manager->GetServer(SERVER_LOGICAL);
    EXPECT_TRUE(manager->ConnectAll(false));
    EXPECT_EQ(manager->GetServer(SERVER_LOGICAL), logical);
    EXPECT_TRUE(log.Contains(QStringLiteral("already created")));
    EXPECT_TRUE(log.Contains(QStringLiteral("Already Connected")));

    // Routing by record id.
    S_TSoundBuffer sound;
    S_TVideoBuffer video;
    sound.m_rtpHeader = C_TByteArray(QByteArray(16, '\0'));
    video.m_rtpHeader = C_TByteArray(QByteArray(S_TVideoBuffer::RtpHeaderSize, '\0'));
    S_TEmpty other;
    S_TSessionAllowUser allow;
    LogCapture routing;
    EXPECT_TRUE(manager->TSendMessage(&sound)) << routing.Text().toStdString();
    EXPECT_TRUE(manager->TSendMessage(&video));
    EXPECT_TRUE(manager->TSendMessage(&other));
    EXPECT_TRUE(manager->TSendMessage(&allow));
    manager->UpdateSend(false);
    ASSERT_TRUE(Wait([&] {
        for (auto& server : servers)
            if (server->Count(MSG_ALLOW_USER_ENTER) != 1)
                return false;
        return servers[0]->Count(MSG_EMPTY) == 1 && servers[1]->Count(MSG_SOUND_BUFFER) == 1
               && servers[2]->Count(MSG_VIDEO_BUFFER) == 1;
    }));
    EXPECT_EQ(servers[0]->Count(MSG_SOUND_BUFFER), 0);
    EXPECT_EQ(servers[1]->Count(MSG_EMPTY), 0);

    // The owner's destroy record reaches every link.
    manager->GetServer(SERVER_LOGICAL)->SetUserID(5);
    manager->SetSessionOwnerID(5);
    manager->DestroySession();
    ASSERT_TRUE(Wait([&] {
        for (auto& server : servers)
            if (server->Count(MSG_SESSION_ASK_DESTROY) != 1)
                return false;
        return true;
    }));
    EXPECT_TRUE(manager->IsResetting());
    EXPECT_TRUE(manager->ConnectAll(false)) << "resetting: nothing done";

    EXPECT_TRUE(manager->DisconnectAll());
    EXPECT_EQ(manager->GetServer(SERVER_LOGICAL), nullptr);
    EXPECT_EQ(manager->GetSequencerClient(SERVER_AUDIO), nullptr);
    LogCapture second;
    EXPECT_TRUE(manager->DisconnectAll());
    EXPECT_FALSE(second.Contains(QStringLiteral("try to disconnect")));
    manager->Reset();
    EXPECT_FALSE(manager->IsResetting());
}

TEST_F(ServerManagerTest, KindsWithoutPortsOrRefusedPorts)
{
    StartServers(1);
    manager->SetServerConfiguration(SERVER_AUDIO, Localhost(), {C_TLoopbackRoomServer::RefusedPort()});
    ASSERT_TRUE(manager->ConnectAll(false));
    EXPECT_NE(manager->GetServer(SERVER_LOGICAL), nullptr);
    EXPECT_NE(manager->GetServer(SERVER_AUDIO), nullptr) << "all refused: still a link";
    EXPECT_NE(manager->GetSequencerClient(SERVER_AUDIO), nullptr);
    EXPECT_EQ(manager->GetServer(SERVER_VIDEO), nullptr) << "no ports: skipped";
    LogCapture log;
    S_TVideoBuffer video;
    EXPECT_FALSE(manager->TSendMessage(&video));
    EXPECT_TRUE(log.Contains(QStringLiteral("no network created")));

    // The logical log-in succeeds, the audio kind fails and stops there.
    EXPECT_FALSE(manager->LogAllToServer(QStringLiteral("token")));
    ASSERT_TRUE(Wait([&] { return servers[0]->Count(MSG_SERVER_ASK_CONNECT) == 1; }));
}

TEST_F(ServerManagerTest, SendPacingIs41Ms)
{
    TestClock clock;
    StartServers(1);
    ASSERT_TRUE(manager->ConnectAll(false));
    auto* link = static_cast<C_TThreadedNetworkClientTCP*>(manager->GetServer(SERVER_LOGICAL));
    ASSERT_TRUE(Wait([&] { return link->GetStatus() == I_TNetwork::eConnected; }));
    S_TEmpty record;
    manager->TSendMessage(&record);
    manager->UpdateSend(false); // the first call always sends
    ASSERT_TRUE(Wait([&] { return !link->HasDataToSend(); }));
    clock.Advance(40);
    manager->TSendMessage(&record);
    manager->UpdateSend(false);
    EXPECT_TRUE(link->HasDataToSend()) << "40 ms: not due";
    clock.Advance(1);
    manager->UpdateSend(false);
    EXPECT_TRUE(Wait([&] { return servers[0]->Count(MSG_EMPTY) == 2; }));
}

TEST_F(ServerManagerTest, UnpluggedKeepsLinksUntilReset)
{
    StartServers(1);
    ASSERT_TRUE(manager->ConnectAll(true));
    EXPECT_EQ(manager->GetConnectionState(), 1);
    EXPECT_TRUE(manager->DisconnectAll());
    EXPECT_NE(manager->GetServer(SERVER_LOGICAL), nullptr);
    manager->Reset();
    EXPECT_EQ(manager->GetServer(SERVER_LOGICAL), nullptr);
    EXPECT_EQ(manager->GetSequencerClient(SERVER_LOGICAL), nullptr);
    EXPECT_TRUE(manager->IsDisconnected());
}

TEST_F(ServerManagerTest, ReconnectAllEndsTheTableOnce)
{
    EXPECT_TRUE(manager->ReconnectAll());
    EXPECT_TRUE(endReasons.isEmpty()) << "never connected";
    StartServers(1);
    ASSERT_TRUE(manager->ConnectAll(false));
    EXPECT_TRUE(manager->ReconnectAll());
    EXPECT_EQ(endReasons, QList<int>{4});
    EXPECT_FALSE(manager->IsReconnecting());
    EXPECT_TRUE(manager->ReconnectAll());
    EXPECT_EQ(endReasons, QList<int>{4});
}

TEST_F(ServerManagerTest, ReconfiguredLinkIsReconnectedToItsNewPort)
{
    StartServers(1);
    ASSERT_TRUE(manager->ConnectAll(false));
    auto* link = static_cast<C_TThreadedNetworkClientTCP*>(manager->GetServer(SERVER_LOGICAL));
    ASSERT_TRUE(Wait([&] { return link->GetStatus() == I_TNetwork::eConnected; }));

    auto moved = std::make_unique<C_TLoopbackRoomServer>();
    ASSERT_TRUE(moved->Start());
    // The link's thread is busy when the core reconfigures: what the core
    // queues there (the abort of the old connection) runs late.
    QMetaObject::invokeMethod(
        link, [] { QThread::msleep(200); }, Qt::QueuedConnection);
    manager->SetServerConfiguration(SERVER_LOGICAL, Localhost(), {moved->Port()});
    ASSERT_TRUE(manager->ConnectAll(false));
    EXPECT_EQ(manager->GetServer(SERVER_LOGICAL), link) << "the link is kept";
    EXPECT_EQ(link->GetServerPort(), moved->Port());
    EXPECT_TRUE(Wait([&] { return moved->AcceptedCount() == 1; }));

    // Once everything queued on the link's thread has run, the link is
    // still connected, to the new server.
    std::atomic<bool> drained{false};
    QMetaObject::invokeMethod(
        link, [&drained] { drained = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(Wait([&] { return drained.load(); }));
    EXPECT_EQ(link->GetStatus(), I_TNetwork::eConnected);
    S_TEmpty record;
    manager->TSendMessage(&record);
    manager->UpdateSend(false);
    EXPECT_TRUE(Wait([&] { return moved->Count(MSG_EMPTY) == 1; }));
    EXPECT_EQ(servers[0]->Count(MSG_EMPTY), 0);
    I_TServersManager::Destroy();
    manager = nullptr;
}

TEST_F(ServerManagerTest, JoinerHandshakeAgainstTheLogicalPeer)
{
    StartServers(1);
    servers[0]->SetSession(C_TLoopbackRoomServer::eSession::Connect, 0x99, 4);
    servers[0]->SetDescription(10, 300, 0x42);
    ASSERT_TRUE(manager->ConnectAll(false));
    ASSERT_TRUE(manager->LogAllToServer(QStringLiteral("token")));
    ASSERT_TRUE(Wait([&] {
        manager->UpdateRead(false);
        manager->UpdateSend(false);
        return servers[0]->Count(MSG_ASK_INIT_TABLE) == 1;
    }));
    EXPECT_EQ(manager->GetSessionID(), 0x99u);
    EXPECT_EQ(manager->GetSlotID(), 4);
    EXPECT_EQ(manager->GetUserID(), 42u);
    EXPECT_EQ(manager->GetConnectedUsers(), 120u) << "300 announced, 120 slots";
    EXPECT_EQ(manager->GetSessionOwnerID(), 0x42u);
    EXPECT_TRUE(manager->AllServerTabled());
    EXPECT_TRUE(endReasons.isEmpty());
}

TEST_F(ServerManagerTest, CreatorHandshakeDoesNotAskForTheTable)
{
    StartServers(1);
    servers[0]->SetSession(C_TLoopbackRoomServer::eSession::Create, 0x77);
    servers[0]->SetDescription(2, 1);
    ASSERT_TRUE(manager->ConnectAll(false));
    ASSERT_TRUE(manager->LogAllToServer(QStringLiteral("token")));
    ASSERT_TRUE(Wait([&] {
        manager->UpdateRead(false);
        return manager->GetSessionID() == 0x77u && manager->GetSessionMaxClient() == 2;
    }));
    auto* client = dynamic_cast<C_TSequencerClientConnect*>(manager->GetSequencerClient(SERVER_LOGICAL));
    ASSERT_NE(client, nullptr);
    EXPECT_TRUE(client->IsSessionCreator());
    EXPECT_FALSE(client->MustCreateTable()) << "consumed by the description";
    manager->UpdateSend(false);
    // A marker sent behind whatever that queued: once the server has it, a
    // table request would be there too.
    auto* link = static_cast<C_TThreadedNetworkClientTCP*>(manager->GetServer(SERVER_LOGICAL));
    S_TEmpty marker;
    ASSERT_TRUE(link->AddMessage(&marker));
    ASSERT_TRUE(link->SendAll());
    ASSERT_TRUE(Wait([&] { return servers[0]->Count(MSG_EMPTY) == 1; }));
    EXPECT_EQ(servers[0]->Count(MSG_ASK_INIT_TABLE), 0);
}

TEST_F(ServerManagerTest, SessionRecordWithoutItems)
{
    S_TNewUserDescription user;
    user.m_user_ids = 0x1A2B;
    user.slot = 7;
    manager->NewUserDescription(&user);
    EXPECT_EQ(manager->GetSlot(0x1A2B), 7);
    EXPECT_EQ(manager->GetSlot(0x1), -1);
    user.slot = 200; // outside the slots: recorded, no item touched
    manager->NewUserDescription(&user);
    S_TUserInformations info;
    info.slot = 130;
    manager->UserInformation(&info);
    S_TSessionDescription description;
    description.max_user = 0;
    description.nb_user = 3;
    manager->SessionDescription(&description);
    EXPECT_EQ(manager->GetConnectedUsers(), 3u);
}

TEST_F(ServerManagerTest, MediaSendsWhileTeardownRuns)
{
    StartServers(3);
    ASSERT_TRUE(manager->ConnectAll(false));
    std::atomic<bool> stop{false};
    std::atomic<int> sends{0};
    std::thread sender([&] {
        S_TSoundBuffer sound;
        sound.m_rtpHeader = C_TByteArray(QByteArray(16, '\0'));
        while (!stop) {
            manager->SendThroughSequencer(SERVER_AUDIO, &sound);
            manager->TSendMessage(&sound);
            ++sends;
        }
    });
    EXPECT_TRUE(Wait([&] { return sends >= 20; }));
    manager->DisconnectAll();
    manager->Reset();
    const int afterReset = sends;
    EXPECT_TRUE(Wait([&] { return sends >= afterReset + 20; }));
    stop = true;
    sender.join();
    EXPECT_EQ(manager->GetServer(SERVER_AUDIO), nullptr);
}

TEST_F(ServerManagerTest, TeardownWaitsForTheLinkThreadsPump)
{
    C_TProcotolServerManager::S_TManagerHooks hooks;
    hooks.createSequencerClient = [](int kind, I_TNetworkMessaging* link) -> I_TSequencerClient* {
        return kind == SERVER_AUDIO ? new PumpedClient(link) : new MinimalClient(link);
    };
    C_TProcotolServerManager::SetManagerHooks(hooks);
    PumpedClient::pumping = false;
    PumpedClient::destroyedWhilePumping = false;
    StartServers(2);
    ASSERT_TRUE(manager->ConnectAll(false));
    ASSERT_TRUE(Wait([&] { return servers[SERVER_AUDIO]->AcceptedCount() > 0; }));
    S_TEmpty record;
    servers[SERVER_AUDIO]->Send(&record);
    ASSERT_TRUE(Wait([] { return PumpedClient::pumping.load(); }));
    manager->DisconnectAll();
    EXPECT_FALSE(PumpedClient::destroyedWhilePumping);
    EXPECT_EQ(manager->GetSequencerClient(SERVER_AUDIO), nullptr);
}

} // namespace
