/*
 * Checks which calls the core makes on its webcam, stream, audio, chat and contact managers as a
 * table starts and ends, and on a reset, a logout and a join. Recording fakes installed on the
 * core append one text per call, such as "video:stop", to a shared list, so a test can compare
 * both the calls and their order. One fixture drives the core directly; the other runs a join by
 * code against a scripted server answer. In both, the fakes go in after the base SetUp and come
 * out before the base TearDown, because they work on the core that the base provides.
 */
#include "global/UIActionIds.h"
#include "manager/C_TRoomConnector.h"
#include "manager/C_TSaveManager.h"
#include "manager/CoreFixture.h"
#include "manager/JoinSessionFakes.h"
#include "manager/MeetingManagerFakes.h"
#include "network/C_TNetworkState.h"
#include "network/LoginFixture.h"
#include "support/TestClock.h"

namespace {

// A core with recording servers, packages and meeting managers, a save
// manager, a network state and a recording window.
class MeetingManagersTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // tested here before m_core is used.
        if (HasFatalFailure())
            return;
        m_servers = RecordingServers::Install();
        m_packages = RecordingPackages::Install();
        m_core->m_saveManager = new C_TSaveManager;
        m_core->m_networkState = &m_networkState;
        m_managers.Install(m_core);
        m_clock.Advance(30);
        m_core->SetupUI(&m_gui, nullptr, false, false, true);
    }

    // The fakes leave the core first and the base fixture ends last. The network state is a member
    // of this fixture, so the core's pointer is only unset, while the save manager came from new
    // and is deleted.
    void TearDown() override
    {
        m_managers.Remove();
        m_core->m_networkState = nullptr;
        delete m_core->m_saveManager;
        m_core->m_saveManager = nullptr;
        I_TPackageManager::Destroy();
        I_TServersManager::Destroy();
        CoreFixture::TearDown();
    }

    // Takes the core into a meeting, starts the "Table" script and makes both creation calls,
    // after which m_tableStarted must be set. A failed ASSERT here leaves only this helper; the
    // calling test goes on.
    void RunningTable()
    {
        m_core->SetInAMeeting();
        ASSERT_TRUE(m_core->StartScript(QStringLiteral("Table")));
        m_core->TableStarted_TableCreated();
        m_core->TableStarted_MeCreated();
        ASSERT_TRUE(m_core->m_tableStarted);
    }

    TestClock m_clock;
    RecordingGUI m_gui;
    C_TNetworkState m_networkState;
    MeetingManagers m_managers;
    RecordingServers* m_servers = nullptr;
    RecordingPackages* m_packages = nullptr;
};

TEST_F(MeetingManagersTest, TheTableStartCreatesTheWebcamStreamOnceAndMarksTheTable)
{
    RunningTable();
    // RunningTable() has already made this call once. The second one must not ask for another
    // stream, so the filtered list still holds a single "video:webcam".
    m_core->TableStarted_MeCreated();
    EXPECT_EQ(m_managers.Calls({QStringLiteral("video:")}), QStringList{QStringLiteral("video:webcam")});
    EXPECT_TRUE(m_networkState.m_inTable);
}

// What each end of a table does to chat and media; the reset after a
// meeting stops and resets the media and leaves the chat.
TEST_F(MeetingManagersTest, EndsOfATableStopMediaAndLeaveTheChatByReason)
{
    // The field calls is the complete list expected from SetEndTable() and EndTable(), in order,
    // and tableStays is the value of m_tableStarted afterwards. The two self-quit rows differ only
    // in ask: true gives no call and keeps the table, false gives three calls and ends it. A kick
    // ends the table even with ask set.
    const struct
    {
        const char* name;
        C_TMain::e_TEndTableReason reason;
        bool ask;
        QStringList calls;
        bool tableStays;
    } rows[] = {
        {"a disconnection pauses the media and leaves the chat",
         C_TMain::ENDTABLE_DISCONNECT,
         true,
         {"video:stop", "streams:stop", "chat:leave"},
         true},
        {"the user's own quit keeps chat and media until confirmed", C_TMain::ENDTABLE_SELF_QUIT, true, {}, true},
        {"the owner's end leaves the chat", C_TMain::ENDTABLE_END_BY_OWNER, true, {"chat:leave"}, true},
        {"a kick tears down at once",
         C_TMain::ENDTABLE_KICK_BY_OWNER,
         true,
         {"video:stop", "streams:stop", "chat:leave"},
         false},
        {"a confirmed quit tears down",
         C_TMain::ENDTABLE_SELF_QUIT,
         false,
         {"video:stop", "streams:stop", "chat:leave"},
         false},
    };
    // The rows share one core, so the Reset() at the end of a row must also leave it in a state
    // from which RunningTable() succeeds again.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RunningTable();
        // Drops the calls made while the table started, such as "video:webcam".
        m_managers.m_calls.clear();
        m_core->SetEndTable(row.reason, true);
        m_core->EndTable(row.ask);
        EXPECT_EQ(m_managers.m_calls, row.calls);
        EXPECT_FALSE(m_networkState.m_inTable) << "every end clears the in-table marker";
        EXPECT_EQ(m_core->m_tableStarted, row.tableStays);

        // The same four calls are expected after every reason. Where the end of the table has
        // already left the chat, the reset leaves it a second time.
        m_managers.m_calls.clear();
        m_core->Reset();
        EXPECT_EQ(m_managers.m_calls, (QStringList{"audio:stop", "chat:leave", "video:reset", "audio:reset"}));
    }

    // A reset outside a meeting only resets the media.
    m_managers.m_calls.clear();
    // The Reset() that closed the last row has already ended the meeting, so "audio:stop" and
    // "chat:leave" drop out of the list.
    m_core->Reset();
    EXPECT_EQ(m_managers.m_calls, (QStringList{"video:reset", "audio:reset"}));
}

TEST_F(MeetingManagersTest, ALogoutForgetsTheContacts)
{
    m_core->Logout(true);
    EXPECT_EQ(m_managers.m_calls, QStringList{QStringLiteral("contacts:reset")});
}

// The core reaches the package manager, the home script, the audio
// configuration and the meeting join.
TEST_F(MeetingManagersTest, TheScriptAndJoinCallsReachTheirTargets)
{
    EXPECT_FALSE(m_core->IsPackageLoaded());
    EXPECT_FALSE(m_core->IsInMainLua());
    ASSERT_TRUE(m_packages->Load(QStringLiteral("Table")));
    EXPECT_TRUE(m_core->IsPackageLoaded());
    EXPECT_FALSE(m_core->IsInMainLua()) << "a table package is not the home script";
    m_packages->Shut();

    // The home script starts.
    m_core->RunMainLua();
    EXPECT_EQ(m_packages->m_loads.last(), QStringLiteral("Main"));
    EXPECT_TRUE(m_core->IsInMainLua());
    EXPECT_TRUE(m_gui.m_messages.contains(QStringLiteral("17/6/")));

    // UI action 64 reads the audio configuration again.
    C_TByteArray reInitAudio(2, '\0');
    // The record is two bytes long, just the room that the unsigned short id takes at offset 0.
    reInitAudio.SetData(0, static_cast<unsigned short>(UIACTION_AUDIO_REINIT));
    m_core->AddUIAction(reInitAudio);
    m_core->ManageUIActions();
    EXPECT_EQ(m_managers.m_calls.last(), QStringLiteral("audio:conf:1"));

    // Only the reconnect request rejoins; with no earlier join there is nothing to rejoin.
    m_packages->Shut();
    m_packages->m_loads.clear();
    m_core->JoinAMeeting(QStringLiteral("#ROOM_RECONNECT#"), QString());
    EXPECT_TRUE(m_packages->m_loads.isEmpty());
    // With a connector on the core the request now acts, and its lower-case spelling is accepted.
    m_core->m_roomConnector = C_TRoomConnector::ConnectByCode(QStringLiteral("C0DE"));
    m_gui.m_messages.clear();
    m_core->JoinAMeeting(QStringLiteral("#room_reconnect#"), QString());
    EXPECT_TRUE(m_gui.m_messages.contains(QStringLiteral("16/0/"))) << "the rejoin ran and failed";
    EXPECT_EQ(m_packages->m_loads.last(), QStringLiteral("Main")) << "a failed rejoin goes home";
    // The connector is still the test's to free after the failed rejoin. The pointer is cleared
    // too, so that the core keeps no dangling one.
    delete m_core->m_roomConnector;
    m_core->m_roomConnector = nullptr;
}

// The join's audio steps and its failure on the chat, on a loopback backend.
class JoinManagersTest : public LoginFixture
{
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        // The base SetUp can skip as well as fail, and neither ends this function by itself.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_servers = RecordingServers::Install();
        m_packages = RecordingPackages::Install();
        m_core->m_saveManager = new C_TSaveManager;
        m_client->m_authToken = QStringLiteral("at-1");
        m_managers.Install(m_core);
    }
    void TearDown() override
    {
        m_managers.Remove();
        delete m_core->m_saveManager;
        m_core->m_saveManager = nullptr;
        I_TPackageManager::Destroy();
        I_TServersManager::Destroy();
        LoginFixture::TearDown();
    }

    // The connector lives only for this call, so whatever a test checks afterwards must be held by
    // the core or the fakes.
    bool JoinByCode()
    {
        std::unique_ptr<C_TRoomConnector> connector(C_TRoomConnector::ConnectByCode(QStringLiteral("C0DE")));
        return connector->JoinTheRoom(QString());
    }

    MeetingManagers m_managers;
    RecordingServers* m_servers = nullptr;
    RecordingPackages* m_packages = nullptr;
};

TEST_F(JoinManagersTest, AJoinPreparesTheAudioStartsItLastAndAFailureLeavesTheChat)
{
    Script("POST", "rooms/sessioncodejoin", 200, R"({"token":"st-1","cryptkey":"ck-1",
        "session":{"key":"sk-1","package_key":"pk-s"},"room":{"name":"Salon","kind":0},
        "logical":{"ip_address":"127.0.0.1","port":"5000"}})");
    ASSERT_TRUE(JoinByCode());
    // The filter includes "chat:" to show that a successful join makes no chat call at all.
    EXPECT_EQ(m_managers.Calls({QStringLiteral("audio:conf"), QStringLiteral("audio:mixer"),
                                QStringLiteral("audio:start"), QStringLiteral("chat:")}),
              (QStringList{"audio:conf:0", "audio:mixer:120", "audio:start"}));
    EXPECT_EQ(m_gui.Messages().last(), QStringLiteral("13/0/"));

    m_core->Reset();
    // The clear has to follow Reset(), which can itself record "chat:leave" and would then satisfy
    // the check below without the failed join.
    m_managers.m_calls.clear();
    m_servers->m_logsIn = false;
    EXPECT_FALSE(JoinByCode());
    EXPECT_TRUE(m_managers.m_calls.contains(QStringLiteral("chat:leave")));
    EXPECT_FALSE(m_managers.m_calls.contains(QStringLiteral("audio:start")));
}

} // namespace
