// The room's per-tick records reach real links: the program's server manager
// connected to loopback room servers for the logical, audio, video and file
// kinds, which count what arrives.

#include "global/S_TEmpty.h"
#include "manager/CoreWiring.h"
#include "manager/RoomFixture.h"
#include "network/C_TProcotolServerManager.h"
#include "network/C_TThreadedNetworkClientTCP.h"
#include "support/C_TLoopbackRoomServer.h"
#include "synch/C_TSequencerClientConnect.h"

#include <QSignalSpy>

#include <map>
#include <memory>

namespace {

// The least client of a room server: what it is handed goes on its link.
class LinkClient : public C_TSequencerClientConnect
{
public:
    explicit LinkClient(I_TNetworkMessaging* link)
        : C_TSequencerClientConnect(link, false)
    {
    }
    void ReceiveMessage(S_TMessage*) override {}
    bool IsUpdatedByLink() override { return false; }
    unsigned int GetFrameID(unsigned int& ms) override { return ms = 0; }
    long long GetEllapsedMsec() override { return 0; }
    bool UpdateFrame(bool) override { return true; }
    void Reconnect() override {}
    void Stop() override { DetachLink(); }
    void SetOffline() override {}
    QString GetStringID() override { return QStringLiteral("LinkClient"); }
    bool TSendMessage(S_TMessage* message) override { return SendOnLink(message); }
};

constexpr e_serverType kKinds[] = {SERVER_LOGICAL, SERVER_AUDIO, SERVER_VIDEO, SERVER_FILE};

class RoomOnLoopbackServers : public RoomFixture
{
protected:
    void SetUp() override
    {
        RoomFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The recording session steps aside for the program's server manager.
        I_TServersManager::Destroy();
        m_servers = nullptr;
        InstallRecordFactories();
        C_TProcotolServerManager::S_TManagerHooks hooks;
        hooks.createSequencerClient = [](int, I_TNetworkMessaging* link) -> I_TSequencerClient* {
            return new LinkClient(link);
        };
        C_TProcotolServerManager::SetManagerHooks(hooks);
        I_TServersManager::Create();
        m_manager = static_cast<C_TProcotolServerManager*>(I_TServersManager::getInstance());
        for (e_serverType kind : kKinds) {
            auto server = std::make_unique<C_TLoopbackRoomServer>();
            ASSERT_TRUE(server->Start());
            m_manager->SetServerConfiguration(kind, QStringLiteral("127.0.0.1"), {server->Port()});
            m_loopback[kind] = std::move(server);
        }
        ASSERT_TRUE(m_manager->ConnectAll(false));
        ASSERT_TRUE(Wait([&] {
            for (e_serverType kind : kKinds)
                if (m_manager->GetServer(kind)->GetStatus() != I_TNetwork::eConnected)
                    return false;
            return true;
        }));
    }
    void TearDown() override
    {
        m_room.reset();
        if (m_manager)
            m_manager->DisconnectAll();
        // The fixture's teardown destroys the manager.
        RoomFixture::TearDown();
        C_TProcotolServerManager::SetManagerHooks({});
        m_loopback.clear();
    }
    static bool Wait(const std::function<bool()>& condition)
    {
        return C_TLoopbackRoomServer::WaitUntil(condition, 3000);
    }

    // The local user 0xA in slot 0, as the logical server said, and Bob in slot 2.
    C_ZEKUser* SeatMeOnTheLinks(bool master)
    {
        m_manager->GetServer(SERVER_LOGICAL)->SetUserID(0xA);
        m_manager->GetServer(SERVER_LOGICAL)->SetSlotID(0);
        S_TSessionDescription session;
        Session(session, 120, 2, {0, 2});
        m_room->SessionDescription(&session);
        S_TNewUserDescription me;
        NewUser(me, 0, 0xA, QStringLiteral("Me"));
        m_room->NewUserDescription(&me);
        Seat(2, 0x22, QStringLiteral("Bob"));
        C_ZEKUser* record = m_room->GetUserBySlot(0);
        if (master) {
            record->setMasterFlag(true);
            record->ClearRightsChanged();
        }
        return record;
    }

    // Every link writes what it holds (the manager's own send is paced).
    void Flush()
    {
        for (e_serverType kind : kKinds)
            static_cast<C_TThreadedNetworkClientTCP*>(m_manager->GetServer(kind))->SendAll();
    }
    // A core tick's room step and send.
    void Tick()
    {
        m_room->SynchTheRoom();
        Flush();
    }

    // Waits until each kind's server counted the record as expected. A
    // marker sent behind on every link shows that nothing more is on its way.
    bool Counted(unsigned short id, const std::map<e_serverType, int>& expected)
    {
        ++m_markers;
        for (e_serverType kind : kKinds) {
            S_TEmpty marker;
            m_manager->GetSequencerClient(kind)->TSendMessage(&marker);
        }
        Flush();
        return Wait([&] {
            for (e_serverType kind : kKinds)
                if (m_loopback[kind]->Count(MSG_EMPTY) != m_markers)
                    return false;
            for (const auto& entry : expected)
                if (m_loopback[entry.first]->Count(id) != entry.second)
                    return false;
            return true;
        });
    }
    // Per kind: the record's count and every id received.
    QString Counts(unsigned short id)
    {
        QStringList counts;
        for (e_serverType kind : kKinds) {
            QStringList ids;
            for (unsigned short seen : m_loopback[kind]->ReceivedIds())
                ids << QString::number(seen);
            counts << QStringLiteral("%1 [%2]").arg(m_loopback[kind]->Count(id)).arg(ids.join(QLatin1Char(',')));
        }
        return counts.join(QLatin1Char(' '));
    }

    C_TProcotolServerManager* m_manager = nullptr;
    int m_markers = 0;
    std::map<e_serverType, std::unique_ptr<C_TLoopbackRoomServer>> m_loopback;
};

TEST_F(RoomOnLoopbackServers, AZoneChangeLeavesOnceForTheLogicalAndMediaServers)
{
    C_ZEKUser* me = SeatMeOnTheLinks(false);
    m_room->SetZoneName(3, QStringLiteral("Three"));
    m_room->SetZoneName(4, QStringLiteral("Four"));
    me->SetActionZone(3);
    m_room->_RoomStart();
    Tick();
    // The start sends the first zone.
    ASSERT_TRUE(Counted(MSG_CLIENT_SELF_CHANGE_INFO,
                        {{SERVER_LOGICAL, 1}, {SERVER_AUDIO, 1}, {SERVER_VIDEO, 1}, {SERVER_FILE, 0}}))
        << Counts(MSG_CLIENT_SELF_CHANGE_INFO).toStdString();

    QSignalSpy zoneChanged(m_room.get(), &C_TRoom::zoneChanged);
    me->SetActionZone(4);
    Tick();
    Tick();
    const std::map<e_serverType, int> once{{SERVER_LOGICAL, 2}, {SERVER_AUDIO, 2}, {SERVER_VIDEO, 2}, {SERVER_FILE, 0}};
    EXPECT_TRUE(Counted(MSG_CLIENT_SELF_CHANGE_INFO, once)) << Counts(MSG_CLIENT_SELF_CHANGE_INFO).toStdString();
    EXPECT_EQ(zoneChanged.count(), 1);
    EXPECT_EQ(C_TRoom::MyActionZone, 4);
}

TEST_F(RoomOnLoopbackServers, AMastersRightsChangeLeavesOnceAndAnotherParticipantsStaysHere)
{
    SeatMeOnTheLinks(false);
    m_room->_RoomStart();
    Tick();
    C_ZEKUser* bob = m_room->GetUserBySlot(2);
    bob->setMicEnabled(false);
    Tick();
    EXPECT_TRUE(bob->IsRightsChanged()) << "pending until this participant is a master";

    m_room->GetUserBySlot(0)->setMasterFlag(true);
    Tick();
    Tick();
    const std::map<e_serverType, int> once{{SERVER_LOGICAL, 1}, {SERVER_AUDIO, 1}, {SERVER_VIDEO, 1}, {SERVER_FILE, 0}};
    EXPECT_TRUE(Counted(MSG_CLIENT_RIGHTS_CHANGE_INFO, once)) << Counts(MSG_CLIENT_RIGHTS_CHANGE_INFO).toStdString();
    EXPECT_FALSE(bob->IsRightsChanged());
}

TEST_F(RoomOnLoopbackServers, ADoorClosedBeforeTheStartLeavesOnTheFirstStartedTick)
{
    SeatMeOnTheLinks(true);
    m_room->OpenTheDoor(false);
    Tick();
    m_events.m_events.clear();
    m_room->_RoomStart();
    Tick();
    Tick();
    const std::map<e_serverType, int> once{{SERVER_LOGICAL, 1}, {SERVER_AUDIO, 1}, {SERVER_VIDEO, 1}, {SERVER_FILE, 1}};
    EXPECT_TRUE(Counted(MSG_SESSION_UPDATE_BY_MASTER, once)) << Counts(MSG_SESSION_UPDATE_BY_MASTER).toStdString();
    EXPECT_GE(m_events.Count(53), 1);
    EXPECT_TRUE(m_events.m_events.contains(QStringLiteral("55 0 0 0 0")));
}

} // namespace
