#include "global/CoreMessageIds.h"
#include "global/I_TMessageEmitter.h"
#include "global/S_TMessage.h"
#include "global/S_TSessionConnect.h"
#include "global/S_TSessionDescription.h"
#include "items/C_TItemManager.h"
#include "manager/C_TRoom.h"
#include "manager/C_TRoomConnector.h"
#include "manager/C_TSaveManager.h"
#include "manager/JoinSessionFakes.h"
#include "network/I_TNetworkServer.h"
#include "network/LoginFixture.h"
#include "renderer/C_TRendererView2DM.h"
#include "resources/I_TResourceManager.h"
#include "support/C_TLoopbackJoinRoom.h"
#include "support/C_TLoopbackLogicalRelay.h"
#include "support/C_TLoopbackRoomServer.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TestClock.h"
#include "synch/C_TClientSynchItem.h"
#include "synch/C_TSynchItem.h"
#include "synch/I_TSequencerClient.h"
#include "utils/C_TDatetime.h"
#include "zek/C_ZEKUser.h"

#include <QFile>

#include <memory>
#include <vector>

namespace {

const QByteArray kCryptKey = "00112233445566778899aabbccddeeff";
constexpr unsigned long long kSession = 0x5E55;
constexpr unsigned long long kAnn = 0xA11CE;

QList<int> Steps(int from, int to)
{
    QList<int> steps;
    for (int step = from; step < to; ++step)
        steps << step;
    return steps;
}

// A join by code through the program's own server manager and room-server
// links: the loopback backend answers with a server table pointing at the
// loopback logical relay and at loopback audio, video and file servers, all
// on the answer's cipher key.
class LoopbackJoinTest : public LoginFixture
{
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        I_TServersManager::Create();
        m_packages = RecordingPackages::Install();
        m_core->m_saveManager = new C_TSaveManager;
        m_client->m_authToken = QStringLiteral("at-1");
        // The account the servers know as Ann.
        m_client->m_userKey = kAnn;

        m_core->m_room = new C_TRoom;
        C_TClientSynchItem::Create();

        ASSERT_TRUE(m_room.Start(kCryptKey, kSession, kAnn));
    }

    void TearDown() override
    {
        if (I_TServersManager* servers = I_TServersManager::getInstance())
            servers->DisconnectAll();
        delete m_core->m_roomConnector;
        m_core->m_roomConnector = nullptr;
        m_clock.reset();
        I_TServersManager::Destroy();
        C_TClientSynchItem::Destroy();
        m_table.reset();
        I_TMessageEmitter::Destroy();
        delete m_core->m_room;
        m_core->m_room = nullptr;
        m_room.Stop();
        delete m_core->m_saveManager;
        m_core->m_saveManager = nullptr;
        I_TPackageManager::Destroy();
        LoginFixture::TearDown();
    }

    QByteArray Answer() const { return m_room.JoinAnswer(kCryptKey); }

    // Joins by code and reads the media and file links until they are
    // seated, so that the logical server's records alone decide the table's start.
    void Join()
    {
        Script("POST", "rooms/sessioncodejoin", 200, Answer());
        m_core->m_roomConnector = C_TRoomConnector::ConnectByCode(QStringLiteral("C0DE"));
        ASSERT_TRUE(m_core->m_roomConnector->JoinTheRoom(QString()));
        ASSERT_TRUE(Seated({SERVER_AUDIO, SERVER_VIDEO, SERVER_FILE}));
    }
    static bool Seated(const QList<e_serverType>& kinds)
    {
        I_TServersManager* servers = I_TServersManager::getInstance();
        return WaitUntil([&] {
            bool seated = true;
            for (e_serverType kind : kinds) {
                servers->GetSequencerClient(kind)->UpdateFrame(true);
                seated = seated && servers->GetServer(kind)->GetStatus() == I_TNetwork::eTabbled;
            }
            return seated;
        });
    }

    // From here the core ticks on the test clock, every 30 ms, online.
    void StartTicking()
    {
        m_clock = std::make_unique<TestClock>(C_TDatetime::currentTimestamp());
        m_core->SetupUI(&m_gui, nullptr, false, false, false);
        m_core->m_online = true;
    }
    void Tick(unsigned long long ms = 30)
    {
        m_clock->Advance(ms);
        m_core->Update();
    }
    // Ticks until the condition holds (bounded in wall time).
    bool TickUntil(const std::function<bool()>& condition)
    {
        return WaitUntil([&] {
            Tick();
            return condition();
        });
    }
    bool TableStarted() const { return m_core->m_tableStarted; }

    // The item table a joiner fills from the server's snapshot, reached
    // through the message bus.
    void TableFromTheBus()
    {
        C_TClientSynchItem::Destroy();
        I_TMessageEmitter::Create();
        C_TClientSynchItem::Create();
        m_table = std::make_unique<C_TItemManager>(&m_resources, nullptr);
        m_table->Init();
        C_TClientSynchItem::getInstance()->SetItemTable(m_table.get());
    }

    std::unique_ptr<TestClock> m_clock;
    I_TResourceManager m_resources;
    std::unique_ptr<C_TItemManager> m_table;
    RecordingPackages* m_packages = nullptr;
    C_TLoopbackJoinRoom m_room;
};

TEST_F(LoopbackJoinTest, AJoinByCodeLogsEveryLinkInWithTheSessionToken)
{
    Script("POST", "rooms/sessioncodejoin", 200, Answer());
    std::unique_ptr<C_TRoomConnector> connector(C_TRoomConnector::ConnectByCode(QStringLiteral("C0DE")));
    ASSERT_TRUE(connector->JoinTheRoom(QString()));

    QList<int> steps;
    for (int step = 0; step < 45; ++step)
        steps << step;
    EXPECT_EQ(Progress(), steps);
    EXPECT_EQ(m_gui.Messages().last(), QStringLiteral("13/0/"));
    EXPECT_TRUE(m_core->IsInAMeeting());
    EXPECT_EQ(m_packages->m_loads, QStringList{QStringLiteral("pk-s")});

    // Each link logs in under the answer's cipher key with the session token.
    EXPECT_TRUE(WaitUntil([&] { return m_room.relay->Received(MSG_SERVER_ASK_CONNECT) == 1; }));
    for (const auto& server : m_room.media) {
        EXPECT_TRUE(WaitUntil([&] { return server->ReceivedIds().contains(MSG_SERVER_ASK_CONNECT); }));
        EXPECT_EQ(server->LastToken(), QStringLiteral("st-1"));
    }
}

TEST_F(LoopbackJoinTest, ARoomJoinLogsEveryLinkInWithTheSessionToken)
{
    Script("POST", "rooms/get", 200, R"({"id":"42","name":"Salon","kind":0,"package_key":"pk-room"})");
    Script("POST", "rooms/join", 200, Answer());
    S_TRooms room;
    room.m_id = QStringLiteral("42");
    m_core->m_roomConnector = C_TRoomConnector::ConnectByRoom(room, QString());
    ASSERT_TRUE(m_core->m_roomConnector->JoinTheRoom(QString()));
    EXPECT_EQ(m_gui.WithId(CORE_MSG_JOIN_END), QStringList{QStringLiteral("13/0/")});
    EXPECT_TRUE(WaitUntil([&] { return m_room.relay->Received(MSG_SERVER_ASK_CONNECT) == 1; }));
    for (const auto& server : m_room.media) {
        EXPECT_TRUE(WaitUntil([&] { return server->ReceivedIds().contains(MSG_SERVER_ASK_CONNECT); }));
        EXPECT_EQ(server->LastToken(), QStringLiteral("st-1"));
        EXPECT_EQ(server->ReadErrors(), 0) << "every link speaks the answer's cipher key";
    }
}

// A joiner's start of the running session on the logical server is logged to
// the backend with the session's id, and the table's script enters its
// global phase.
TEST_F(LoopbackJoinTest, TheSessionsStartIsLoggedAndPutsTheScriptInItsGlobalPhase)
{
    m_room.relay = std::make_unique<C_TLoopbackLogicalRelay>(kCryptKey, kSession);
    m_room.relay->AddParticipant(QStringLiteral("st-1"), kAnn, 1, false, QStringLiteral("Ann"));
    m_room.relay->HoldItem(C_TSynchItem(C_TItemManager::kReferencer, 0, QString()));
    ASSERT_TRUE(m_room.relay->Start());
    TableFromTheBus();
    Join();
    StartTicking();
    ASSERT_TRUE(TickUntil([&] { return TableStarted(); }));
    EXPECT_EQ(LogValues(QStringLiteral("SESSION")), QStringList{QStringLiteral("5e55")});
    EXPECT_EQ(m_packages->Current()->m_bridge.m_globalPhases, 1);
}

// The cameras of a loaded save are in place before the items that follow
// them are read: the view file, then the item file, both from the save.
TEST_F(LoopbackJoinTest, ALoadedSavesCamerasAreSetBeforeItsItemsAreRead)
{
    struct RecordingView : C_TRendererView2DM
    {
        static void Install(QStringList* order)
        {
            auto* view = new RecordingView;
            view->m_order = order;
            SetInstance(view);
        }
        void Load(const QString& folder) override { *m_order << "view " + folder; }
        QStringList* m_order = nullptr;
    };
    struct RecordingItems : C_TItemManager
    {
        RecordingItems(I_TResourceManager* resources, QStringList* order)
            : C_TItemManager(resources, nullptr)
            , m_order(order)
        {
        }
        bool Load(const QString& folder) override
        {
            *m_order << "items " + folder;
            return true;
        }
        QStringList* m_order;
    };
    QStringList order;
    RecordingView::Install(&order);
    RecordingItems items(&m_resources, &order);
    m_core->m_itemManager = &items;

    ASSERT_TRUE(m_core->m_saveManager->CreateNewSave(QStringLiteral("Kept")));
    C_TSave* save = m_core->m_saveManager->GetCurrentSave();
    save->SetPackageID(QStringLiteral("Sample"));
    ASSERT_TRUE(m_core->m_saveManager->ProcessSaveCurrentToFileInfo(false));
    ASSERT_TRUE(m_core->m_saveManager->LoadSave(save->GetID(), true));
    const QString folder = m_core->m_saveManager->GetCurrentSave()->GetPathForFiles();

    Join();
    StartTicking();
    ASSERT_TRUE(TickUntil([&] { return TableStarted(); }));
    EXPECT_EQ(order, (QStringList{"view " + folder, "items " + folder}));
    m_core->m_itemManager = nullptr;
    C_TRendererView2DM::Destroy();
}

// The meeting's length runs from the room's start on, also once the room
// server's link, whose clock counted it, is gone: the table's summary and
// its plain-text report are written at its end, after the link went, and
// both give that length.
TEST_F(LoopbackJoinTest, TheMeetingsLengthOutlastsTheLinkToTheRoomServer)
{
    Join();
    StartTicking();
    ASSERT_TRUE(TickUntil([&] { return TableStarted(); }));
    EXPECT_EQ(m_core->MeetingLengthMs(), 0) << "no room started yet";
    m_packages->Current()->m_itemsLocked = true;
    Tick();
    ASSERT_EQ(m_gui.WithId(CORE_MSG_TABLE_ENTERED).size(), 1);
    const long long atStart = m_core->MeetingLengthMs();

    Tick(149000);
    I_TServersManager::getInstance()->DisconnectAll();
    const long long length = m_core->MeetingLengthMs();
    EXPECT_GE(length, atStart + 149000);
    EXPECT_LT(length, atStart + 149000 + 1000);

    // Two minutes and 29 seconds read as two minutes.
    const TempFolder folder;
    const QString report = folder.File(QStringLiteral("report.txt"));
    ASSERT_TRUE(m_core->m_saveManager->GetCurrentSave()->ExportToFile(report));
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLocal8Bit(file.readAll()).split('\n');
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines[4].toStdString(), "Durée : 00:02");
}

// The creator of the session builds the table on the logical server's session
// description; the table starts once the user's own description came too,
// whichever arrives first.
struct S_TOrderCase
{
    const char* name;
    C_TLoopbackLogicalRelay::eUsers order;
    QList<int> progress;
};

class LoopbackTableStartTest : public LoopbackJoinTest, public ::testing::WithParamInterface<S_TOrderCase>
{};

TEST_P(LoopbackTableStartTest, TheCreatorsTableStartsOnceTableAndOwnUserHaveArrived)
{
    m_room.relay->SetUserDescriptions(GetParam().order);
    Join();
    StartTicking();
    ASSERT_TRUE(TickUntil([&] { return TableStarted(); }));

    EXPECT_EQ(Progress(), GetParam().progress);
    EXPECT_EQ(m_core->m_lastJoinProgress, 100);
    ASSERT_NE(m_core->m_room->GetMe(), nullptr);
    EXPECT_EQ(m_core->m_room->GetMe()->GetUserId(), kAnn);
    EXPECT_EQ(m_packages->Current()->m_starts, 1);
    // The end of the table's creation reaches the logical and the file server.
    EXPECT_TRUE(TickUntil([&] {
        return m_room.relay->Received(MSG_END_INIT_TABLE) == 1 && m_room.media[2]->Count(MSG_END_INIT_TABLE) == 1;
    }));
    EXPECT_EQ(m_room.media[0]->Count(MSG_END_INIT_TABLE), 0);

    // The room starts once the package owns its items.
    Tick();
    EXPECT_TRUE(m_gui.WithId(CORE_MSG_TABLE_ENTERED).isEmpty());
    m_packages->Current()->m_itemsLocked = true;
    Tick();
    EXPECT_EQ(m_gui.WithId(CORE_MSG_TABLE_ENTERED), QStringList{QStringLiteral("15/0/sk-loop")});
    EXPECT_EQ(m_packages->Current()->m_bridge.m_calls, QStringList{QStringLiteral("start")});
}

INSTANTIATE_TEST_SUITE_P(
    BothOrders, LoopbackTableStartTest,
    ::testing::Values(
        // 95 (own user) to 100 sends 95 to 99.
        S_TOrderCase{"TableFirst", C_TLoopbackLogicalRelay::eUsers::TableFirst, Steps(0, 100)},
        // The table's creation goes back from 95 to 60 without a message and
        // then sends every step up to 99 again.
        S_TOrderCase{"OwnUserFirst", C_TLoopbackLogicalRelay::eUsers::OwnUserFirst, Steps(0, 95) + Steps(60, 100)}),
    [](const ::testing::TestParamInfo<S_TOrderCase>& info) { return std::string(info.param.name); });

// A participant who joins a running session asks the server for its table;
// the table starts once the snapshot and the own description have arrived.
class LoopbackJoinerTest : public LoopbackJoinTest, public ::testing::WithParamInterface<S_TOrderCase>
{};

TEST_P(LoopbackJoinerTest, AJoinersTableComesFromTheServersSnapshot)
{
    // The session's table, as its creator left it on the server; the user
    // joins on slot 1.
    m_room.relay = std::make_unique<C_TLoopbackLogicalRelay>(kCryptKey, kSession);
    m_room.relay->AddParticipant(QStringLiteral("st-1"), kAnn, 1, false, QStringLiteral("Ann"));
    m_room.relay->HoldItem(C_TSynchItem(C_TItemManager::kReferencer, 0, QString()));
    m_room.relay->SetUserDescriptions(GetParam().order);
    ASSERT_TRUE(m_room.relay->Start());
    TableFromTheBus();
    Join();
    StartTicking();
    ASSERT_TRUE(TickUntil([&] { return TableStarted(); }));

    EXPECT_EQ(Progress(), GetParam().progress);
    EXPECT_EQ(m_room.relay->Received(MSG_ASK_INIT_TABLE), 1);
    EXPECT_NE(m_table->GetItem(C_TItemManager::kReferencer), nullptr);
    ASSERT_NE(m_core->m_room->GetMe(), nullptr);
    EXPECT_EQ(m_core->m_room->GetMe()->GetSlot(), 1);
    for (int i = 0; i < 5; ++i)
        Tick();
    EXPECT_EQ(m_room.relay->Received(MSG_END_INIT_TABLE), 0) << "only the creator ends the table's creation";
}

INSTANTIATE_TEST_SUITE_P(
    BothOrders, LoopbackJoinerTest,
    ::testing::Values(S_TOrderCase{"TableFirst", C_TLoopbackLogicalRelay::eUsers::TableFirst, Steps(0, 100)},
                      // Own user described before the table: 95, back to 90 without a
                      // message, then 90 to 99 again.
                      S_TOrderCase{"OwnUserFirst", C_TLoopbackLogicalRelay::eUsers::OwnUserFirst,
                                   Steps(0, 95) + Steps(90, 100)}),
    [](const ::testing::TestParamInfo<S_TOrderCase>& info) { return std::string(info.param.name); });

TEST_F(LoopbackJoinTest, ATableNotYetOnEveryServerWaitsForItsLastSessionDescription)
{
    // The video server seats the user only when the test says so.
    m_room.media[1]->SetSession(C_TLoopbackRoomServer::eSession::None, kSession);
    Script("POST", "rooms/sessioncodejoin", 200, Answer());
    m_core->m_roomConnector = C_TRoomConnector::ConnectByCode(QStringLiteral("C0DE"));
    ASSERT_TRUE(m_core->m_roomConnector->JoinTheRoom(QString()));
    ASSERT_TRUE(Seated({SERVER_AUDIO, SERVER_FILE}));
    StartTicking();
    ASSERT_TRUE(TickUntil([&] { return m_core->m_meCreated && m_core->m_tableCreated; }));
    for (int i = 0; i < 5; ++i)
        Tick();
    EXPECT_FALSE(TableStarted());
    EXPECT_FALSE(m_core->m_tableCreatedHandled);
    EXPECT_EQ(Progress(), Steps(0, 95));

    S_TSessionConnect seat;
    seat.session_id = kSession;
    m_room.media[1]->Send(&seat);
    S_TSessionDescription description;
    description.session_id = kSession;
    description.max_user = 1;
    description.nb_user = 1;
    m_room.media[1]->Send(&description);
    ASSERT_TRUE(TickUntil([&] { return TableStarted(); }));
    // The table-created step goes back to 90 without a message; the start
    // sends 90 to 99 again.
    EXPECT_EQ(Progress(), Steps(0, 95) + Steps(90, 100));
}

// Servers that cannot be reached fail the join before any table; a session
// token the logical server does not know ends the table once joined.
TEST_F(LoopbackJoinTest, AnUnreachableLogicalServerFailsTheJoinWithCode1)
{
    const QByteArray answer =
        Answer().replace("\"port\":\"" + QByteArray::number(m_room.relay->Port()) + "\"",
                         "\"port\":\"" + QByteArray::number(C_TLoopbackRoomServer::RefusedPort()) + "\"");
    Script("POST", "rooms/sessioncodejoin", 200, answer);
    LogCapture log;
    m_core->m_roomConnector = C_TRoomConnector::ConnectByCode(QStringLiteral("C0DE"));
    EXPECT_FALSE(m_core->m_roomConnector->JoinTheRoom(QString()));
    const QStringList messages = m_gui.Messages();
    const int report = messages.indexOf(QStringLiteral("13/1/"));
    ASSERT_GE(report, 1) << messages.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(messages.mid(report - 1, 3),
              (QStringList{QStringLiteral("17/6/"), QStringLiteral("13/1/"), QStringLiteral("16/0/")}));
    // The links are made whatever the ports answer: the log-in finds the refusal.
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TMain::LogToRoom() Connection refused")));
    EXPECT_FALSE(m_core->IsInAMeeting());
    EXPECT_EQ(m_room.relay->Received(MSG_SERVER_ASK_CONNECT), 0);
}

TEST_F(LoopbackJoinTest, ASessionTokenTheLogicalServerRefusesEndsTheTable)
{
    m_room.relay = std::make_unique<C_TLoopbackLogicalRelay>(kCryptKey, kSession);
    ASSERT_TRUE(m_room.relay->Start());
    Join();
    StartTicking();
    ASSERT_TRUE(TickUntil([&] { return !m_gui.WithId(CORE_MSG_END_TABLE).isEmpty(); }));
    EXPECT_EQ(m_gui.WithId(CORE_MSG_END_TABLE), QStringList{QStringLiteral("21/9/")}) << "CannotConnect";
    EXPECT_FALSE(TableStarted());
}

// A code handed over before the login (from a link of a second start, say)
// waits for it; the tick then joins it and the table starts.
TEST_F(LoopbackJoinTest, ACodeWaitsForTheLoginThenTheTickJoinsItUpToTheTable)
{
    Script("POST", "rooms/sessioncodejoin", 200, Answer());
    m_core->m_codeToJoin = QStringLiteral("C0DE");
    StartTicking();
    for (int i = 0; i < 5; ++i)
        Tick();
    EXPECT_EQ(Count("rooms/sessioncodejoin"), 0);
    EXPECT_EQ(m_core->m_codeToJoin, QStringLiteral("C0DE"));

    m_login->SetLogged(true);
    ASSERT_TRUE(TickUntil([&] { return TableStarted(); }));
    EXPECT_EQ(Count("rooms/sessioncodejoin"), 1);
    EXPECT_TRUE(m_core->m_codeToJoin.isEmpty());
    EXPECT_EQ(m_gui.WithId(CORE_MSG_JOIN_END), QStringList{QStringLiteral("13/0/")});
    m_login->SetLogged(false);
}

// How a running table ends when the logical server ends it or goes away.
TEST_F(LoopbackJoinTest, TheServerEndsTheTable)
{
    Join();
    StartTicking();
    ASSERT_TRUE(TickUntil([&] { return TableStarted(); }));
    m_gui.Clear();

    // A session ended by its owner is announced; the table stays until the
    // main window confirms.
    ASSERT_TRUE(m_room.relay->EndSession(kAnn, 0));
    ASSERT_TRUE(TickUntil([&] { return !m_gui.WithId(CORE_MSG_END_TABLE).isEmpty(); }));
    EXPECT_EQ(m_gui.WithId(CORE_MSG_END_TABLE), QStringList{QStringLiteral("21/2/")});
    EXPECT_TRUE(TableStarted());
    EXPECT_TRUE(m_core->m_endTableInProgress);
    EXPECT_EQ(m_packages->Current()->m_bridge.m_calls.last(), QStringLiteral("error:102"));
}

TEST_F(LoopbackJoinTest, AKickTearsTheTableDownAtOnce)
{
    Join();
    StartTicking();
    ASSERT_TRUE(TickUntil([&] { return TableStarted(); }));
    m_gui.Clear();

    ASSERT_TRUE(m_room.relay->EndSession(kAnn, 4));
    ASSERT_TRUE(TickUntil([&] { return !m_gui.WithId(CORE_MSG_END_TABLE).isEmpty(); }));
    EXPECT_EQ(m_gui.WithId(CORE_MSG_END_TABLE), QStringList{QStringLiteral("21/3/")});
    EXPECT_FALSE(TableStarted()) << "no question is asked after a kick";
    EXPECT_FALSE(m_core->m_meCreated);
}

TEST_F(LoopbackJoinTest, ALostLogicalLinkEndsTheTableOnly2001MsLater)
{
    Join();
    StartTicking();
    ASSERT_TRUE(TickUntil([&] { return TableStarted(); }));
    m_gui.Clear();

    ASSERT_TRUE(m_room.relay->CloseLink(kAnn));
    ASSERT_TRUE(TickUntil([&] { return m_core->m_endTableAskedMs != 0; }));
    const long long asked = m_core->m_endTableAskedMs;
    while (m_core->Tick().lastSlowStepMs - asked < 1980)
        Tick();
    EXPECT_TRUE(m_gui.WithId(CORE_MSG_END_TABLE).isEmpty()) << "2000 ms after the loss is not yet due";
    ASSERT_TRUE(TickUntil([&] { return !m_gui.WithId(CORE_MSG_END_TABLE).isEmpty(); }));
    EXPECT_GT(m_core->Tick().lastSlowStepMs - asked, 2000);
    EXPECT_EQ(m_gui.WithId(CORE_MSG_END_TABLE), QStringList{QStringLiteral("21/4/")});
    EXPECT_TRUE(TableStarted()) << "a disconnection pauses the table until the user decides";
}

} // namespace
