#include "contacts/C_TContactManager.h"
#include "contacts/C_TContactServer.h"
#include "file/C_TDropfile.h"
#include "global/UIActionIds.h"
#include "manager/BackendFakes.h"
#include "manager/C_TDataHolder.h"
#include "manager/C_TMain.h"
#include "manager/C_TRoomConnector.h"
#include "manager/CoreFixture.h"
#include "manager/JoinSessionFakes.h"
#include "manager/MeetingManagerFakes.h"
#include "network/C_TNetworkManager.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"

#include <functional>

namespace {

// A core with a recording window whose tick runs on the test clock. The
// backend's records are observed through the hooks, its account reads
// through a recording backend client, the package's state through a
// recording package manager.
class CoreTickTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        if (HasFatalFailure())
            return;
        C_TMain::S_TComponentHooks hooks;
        hooks.backendLogInfo = [this](const QString& key, const QString& value, bool, bool, bool) {
            m_backend << key + QStringLiteral("=") + value;
        };
        m_core->SetComponentHooks(hooks);
        m_login = RecordingLogin::Install(m_calls);
        m_account = RecordingBackendClient::Install(m_calls);
        m_account->m_daysToConfirm = 0;
        m_clock.Advance(30); // the first tick comes a frame after SetupUI
        m_core->SetupUI(&m_gui, nullptr, true, false, true);
        m_gui.m_messages.clear();
    }

    // Online without a network: the backend is marked unplugged.
    void GoOnline()
    {
        m_core->SetBOUnplugged(true);
        m_core->m_online = true;
    }

    void TickAfter(int ms)
    {
        m_clock.Advance(static_cast<unsigned long long>(ms));
        m_core->Update();
    }

    void TearDown() override
    {
        C_TVorlBE::Destroy();
        C_TLoginManager::Destroy();
        CoreFixture::TearDown();
    }

    TestClock m_clock;
    RecordingGUI m_gui;
    QStringList m_backend;
    QStringList m_calls;
    C_TLoginManager* m_login = nullptr;
    RecordingBackendClient* m_account = nullptr;
};

TEST_F(CoreTickTest, WriteTicksAreMoreThan40MsApart)
{
    m_core->Update();
    EXPECT_EQ(m_core->Tick().frameDeltaMs, 0) << "the first tick measures no frame";
    EXPECT_EQ(m_core->Tick().lastSlowStepMs, 30) << "the first tick writes";

    QList<bool> writes;
    for (int i = 0; i < 6; ++i) {
        const long long before = m_core->Tick().lastSlowStepMs;
        TickAfter(30);
        writes << (m_core->Tick().lastSlowStepMs != before);
        EXPECT_EQ(m_core->Tick().frameDeltaMs, 30);
    }
    EXPECT_EQ(writes, (QList<bool>{false, true, false, true, false, true}));
}

TEST_F(CoreTickTest, DelayedDisconnectBecomesAnEndOfTableAfter2000Ms)
{
    m_core->Update();
    m_core->m_tableScriptStarted = true;
    m_core->m_endTableAskedMs = m_core->Tick().lastSlowStepMs;
    TickAfter(2000);
    EXPECT_EQ(m_core->m_endTableReason, C_TMain::ENDTABLE_NONE) << "2000 ms is not yet due";
    TickAfter(1);
    EXPECT_EQ(m_core->m_endTableReason, C_TMain::ENDTABLE_NONE) << "measured at write ticks";
    TickAfter(40);
    EXPECT_EQ(static_cast<int>(m_core->m_endTableReason), 4);
    EXPECT_EQ(m_core->m_endTableAskedMs, 0);
}

TEST_F(CoreTickTest, OfflineTicksRecheckTheNetworkOnlyAfterAnHour)
{
    m_core->Update();
    const long long since = m_core->Tick().offlineSinceMs;
    ASSERT_NE(since, 0);
    TickAfter(3600000);
    EXPECT_EQ(m_core->Tick().offlineSinceMs, since) << "3600000 ms exactly is not yet due";
    TickAfter(1);
    EXPECT_EQ(m_core->Tick().offlineSinceMs, since + 3600001);
}

// Offline in a meeting, the video stops once, however long the network
// stays away; it stops again after the network came back and went again.
TEST_F(CoreTickTest, OfflineInAMeetingStopsTheVideoOnce)
{
    QStringList calls;
    MeetingManagers::Video video(calls);
    m_core->m_videoManager = &video;
    m_core->Update();
    EXPECT_TRUE(calls.isEmpty()) << "outside a meeting the video is left alone";
    m_core->m_inAMeeting = true;
    for (int i = 0; i < 5; ++i)
        TickAfter(30);
    EXPECT_EQ(calls, QStringList{QStringLiteral("video:stop")});
    EXPECT_TRUE(m_core->m_videoStoppedOffline);

    GoOnline();
    TickAfter(30);
    EXPECT_FALSE(m_core->m_videoStoppedOffline);
    m_core->SetBOUnplugged(false);
    TickAfter(30);
    EXPECT_EQ(calls, QStringList({QStringLiteral("video:stop"), QStringLiteral("video:stop")}));
    m_core->m_inAMeeting = false;
    m_core->m_videoManager = nullptr;
}

// Maintenance ends on the offline tick once its countdown runs out while
// the backend is not reached: the window hears it (message 49 with 0), the
// countdowns are whole seconds and the update check that maintenance held
// back comes within nine seconds.
TEST_F(CoreTickTest, MaintenanceEndsThroughTheWindowAndChecksForUpdatesSoon)
{
    m_core->Update();
    for (int round = 0; round < 20; ++round) {
        m_core->SetMaintenanceMode(true);
        EXPECT_EQ(m_core->Tick().maintenanceCountdownMs % 1000, 0);
        EXPECT_GE(m_core->Tick().maintenanceCountdownMs, 0);
        EXPECT_LT(m_core->Tick().maintenanceCountdownMs, 900000);
    }
    EXPECT_EQ(m_core->Tick().upgradeCheckCountdownMs, 900000) << "entering leaves the update check alone";
    m_gui.m_messages.clear();

    const int countdown = m_core->Tick().maintenanceCountdownMs;
    TickAfter(countdown);
    EXPECT_TRUE(m_core->m_maintenanceMode) << "not below zero yet";
    TickAfter(1);
    ASSERT_FALSE(m_core->m_maintenanceMode);
    EXPECT_EQ(m_gui.m_messages, QStringList{QStringLiteral("49/0/")});
    const int check = m_core->Tick().upgradeCheckCountdownMs;
    EXPECT_EQ(check % 10, 0);
    EXPECT_GE(check, 0);
    EXPECT_LE(check, 8990);

    GoOnline();
    m_core->Tick().accountRefreshCountdownMs = 1 << 30; // keeps the account step quiet
    TickAfter(30);
    TickAfter(9000);
    EXPECT_EQ(m_account->m_updateChecks, 1);
}

TEST_F(CoreTickTest, AccountRefreshPeriodsGrowEveryThreeRefreshes)
{
    GoOnline();
    m_account->m_daysToConfirm = 3;
    m_core->Update();
    QList<long long> readAt;
    long long elapsed = 0;
    while (readAt.size() < 7 && elapsed < 2000000) {
        const int before = m_account->m_accountReads;
        TickAfter(1000);
        elapsed += 1000;
        if (m_account->m_accountReads != before)
            readAt << elapsed;
    }
    // The countdown fires once it is below zero: one tick after each period.
    EXPECT_EQ(readAt, (QList<long long>{101000, 202000, 303000, 504000, 705000, 906000, 1207000}));

    // A confirmed account is never read by this step.
    m_account->m_daysToConfirm = 0;
    const int reads = m_account->m_accountReads;
    for (int i = 0; i < 400; ++i)
        TickAfter(1000);
    EXPECT_EQ(m_account->m_accountReads, reads);
}

TEST_F(CoreTickTest, UpdateCheckEvery900000MsOutsideMeetings)
{
    GoOnline();
    m_login->SetLogged(true);
    m_core->Tick().accountRefreshCountdownMs = 1 << 30; // keeps the account step quiet
    m_core->Update();
    TickAfter(900000);
    EXPECT_EQ(m_account->m_accountReads, 0) << "not below zero yet";
    EXPECT_EQ(m_account->m_updateChecks, 0);
    TickAfter(1);
    EXPECT_EQ(m_account->m_accountReads, 1);
    EXPECT_EQ(m_account->m_updateChecks, 1);

    m_core->m_inAMeeting = true;
    TickAfter(900001);
    EXPECT_EQ(m_account->m_accountReads, 1) << "skipped in a meeting";
    EXPECT_EQ(m_account->m_updateChecks, 1);
    EXPECT_EQ(m_core->Tick().upgradeCheckCountdownMs, 900000);
}

TEST_F(CoreTickTest, AliveIsReportedOnceADayHasPassed)
{
    m_core->Tick().lastAliveMs = static_cast<long long>(m_clock.Now());
    m_clock.Advance(86400000);
    m_core->Update();
    EXPECT_FALSE(m_backend.join(' ').contains(QStringLiteral("ALIVE")));
    m_clock.Advance(1);
    m_core->Update();
    ASSERT_EQ(m_backend.filter(QStringLiteral("ALIVE")).size(), 1);
    EXPECT_TRUE(m_backend.filter(QStringLiteral("ALIVE")).first().endsWith(QStringLiteral(" hours")));
}

TEST_F(CoreTickTest, WindowShowsOnTheFirstOfflineTick)
{
    m_core->Update();
    EXPECT_EQ(m_gui.m_messages, QStringList{QStringLiteral("show/0")});
    TickAfter(30);
    EXPECT_EQ(m_gui.m_messages.size(), 1) << "shown once";
}

TEST_F(CoreTickTest, WindowShowsOnTheThirdHomeScriptTick)
{
    RecordingPackages* packages = RecordingPackages::Install();
    GoOnline();
    ASSERT_TRUE(packages->Load(QStringLiteral("Board")));
    m_core->Update();
    EXPECT_TRUE(m_gui.m_messages.isEmpty()) << "the home script does not run yet";
    ASSERT_TRUE(packages->Load(QStringLiteral("Main")));
    TickAfter(30);
    TickAfter(30);
    EXPECT_TRUE(m_gui.m_messages.isEmpty());
    TickAfter(30);
    EXPECT_EQ(m_gui.m_messages, QStringList{QStringLiteral("show/0")});
    TickAfter(30);
    EXPECT_EQ(m_gui.m_messages.size(), 1);
    I_TPackageManager::Destroy();
}

// The table's script hears each pause and each resume once, however many
// ticks pass in between.
TEST_F(CoreTickTest, PausesAndResumesReachTheTableScriptOnceEach)
{
    RecordingPackages* packages = RecordingPackages::Install();
    ASSERT_TRUE(packages->Load(QStringLiteral("Board")));
    const QStringList& calls = packages->Current()->m_bridge.m_platformCalls;
    GoOnline();
    m_core->Update();
    TickAfter(30);
    EXPECT_EQ(calls, QStringList{QStringLiteral("INACTIVITY:2")}) << "a client starts paused";
    m_core->PauseScript(false);
    TickAfter(30);
    TickAfter(30);
    m_core->PauseScript(true);
    TickAfter(30);
    EXPECT_EQ(calls, (QStringList{QStringLiteral("INACTIVITY:2"), QStringLiteral("INACTIVITY:0"),
                                  QStringLiteral("INACTIVITY:2")}));
    I_TPackageManager::Destroy();
}

TEST_F(CoreTickTest, BusyMainMutexSkipsTheRestOfTheTick)
{
    ASSERT_TRUE(m_core->MutexLock());
    EXPECT_FALSE(m_core->MutexLock()) << "never waits, never nests";
    LogCapture log;
    m_core->Update();
    EXPECT_TRUE(log.Contains(QStringLiteral("MAIN MUTEX LOCKED !!")));
    m_core->MutexUnlock();
    log.Clear();
    TickAfter(30);
    EXPECT_FALSE(log.Contains(QStringLiteral("MAIN MUTEX LOCKED !!")));
}

TEST_F(CoreTickTest, NestedTickLeavesTheQueuesAndTimersToTheOuterOne)
{
    GoOnline();
    m_core->Update();
    // A UI action that runs a tick inside itself, as a pumped event loop would.
    struct NestingDrops : C_TDropfile
    {
        std::function<void()> validate;
        void ScreenShotValidate() override { validate(); }
    } drops;
    int nestedActions = 0;
    drops.validate = [&] {
        m_core->AddUIAction(C_TByteArray(2, '\0')); // action 0 would quit: left for the outer drain
        const int countdown = m_core->Tick().upgradeCheckCountdownMs;
        TickAfter(30);
        nestedActions = m_core->m_uiActions.size();
        EXPECT_EQ(m_core->Tick().upgradeCheckCountdownMs, countdown) << "timers wait for the outer tick";
    };
    C_TDropfile* previousDrops = m_core->m_dropManager;
    m_core->m_dropManager = &drops;
    C_TByteArray screenShot(2, '\0');
    screenShot.SetData(0, static_cast<unsigned short>(UIACTION_SCREENSHOT_VALIDATE));
    m_core->AddUIAction(screenShot);
    TickAfter(30);
    m_core->m_dropManager = previousDrops;
    EXPECT_EQ(nestedActions, 1) << "the nested tick did not drain the queue";
}

// The window asks for the home outside any tick: at a meeting's end (its
// Reset), or from its pages. The home package's files are written while the
// window's events run, ticks among them; those are inner ones, so the code
// the join panel hands over meanwhile and the queued actions wait for the
// tick after the load: a join started inside it would unload the package
// being loaded and reset the core under the meeting's end.
TEST_F(CoreTickTest, TicksInsideTheHomesLoadLeaveTheJoinAndTheActionsToTheNextTick)
{
    // Without a backend the join ends at its first step.
    C_TVorlBE::Destroy();
    m_account = nullptr;
    m_login->SetLogged(true);
    GoOnline();
    m_core->Update();
    const struct
    {
        const char* entry;
        std::function<void()> askHome;
    } entries[] = {
        {"a meeting's end",
         [this] {
             m_core->m_inAMeeting = true;
             m_core->Reset();
         }},
        {"the home page", [this] { m_core->RunMainLua(); }},
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.entry);
        RecordingPackages* packages = RecordingPackages::Install();
        delete m_core->m_roomConnector;
        m_core->m_roomConnector = nullptr;
        QString codeInside;
        int actionsInside = -1;
        bool joinedInside = true;
        packages->m_whileLoading = [&](const QString& name) {
            EXPECT_EQ(name, QStringLiteral("Main"));
            m_core->m_codeToJoin = QStringLiteral("ROOM42");
            C_TByteArray action(2, '\0');
            action.SetData(0, static_cast<unsigned short>(UIACTION_AUDIO_TEST_STOP));
            m_core->AddUIAction(action);
            TickAfter(30);
            codeInside = m_core->m_codeToJoin;
            actionsInside = m_core->m_uiActions.size();
            joinedInside = m_core->m_roomConnector != nullptr;
        };
        entry.askHome();
        packages->m_whileLoading = {};
        EXPECT_EQ(packages->m_loads, QStringList{QStringLiteral("Main")});
        EXPECT_EQ(codeInside, QStringLiteral("ROOM42")) << "the join was taken inside the load";
        EXPECT_FALSE(joinedInside);
        EXPECT_EQ(actionsInside, 1) << "an action ran inside the load";

        TickAfter(30);
        EXPECT_TRUE(m_core->m_uiActions.isEmpty());
        EXPECT_TRUE(m_core->m_codeToJoin.isEmpty());
        ASSERT_NE(m_core->m_roomConnector, nullptr) << "the join waits beyond the next tick";
        EXPECT_EQ(m_core->m_roomConnector->GetCode(), QStringLiteral("ROOM42"));
        delete m_core->m_roomConnector;
        m_core->m_roomConnector = nullptr;
        I_TPackageManager::Destroy();
    }
}

TEST(FrameCounter, RateOverAWindowOfJustOverOneSecond)
{
    TestClock clock;
    C_TDataHolder::Create();
    C_TDataHolder* frames = C_TDataHolder::getInstance();
    ASSERT_NE(frames, nullptr);
    C_TDataHolder::Create();
    EXPECT_EQ(C_TDataHolder::getInstance(), frames) << "one instance";
    for (int i = 0; i < 50; ++i) {
        clock.Advance(20);
        frames->Update();
    }
    EXPECT_DOUBLE_EQ(frames->m_framesPerSecond, 50.0);
    clock.Advance(1);
    frames->Update();
    EXPECT_EQ(frames->m_frameCount, 0u) << "1001 ms restart the window";
    clock.Advance(10);
    frames->Update();
    EXPECT_DOUBLE_EQ(frames->m_framesPerSecond, 100.0);
    C_TDataHolder::Destroy();
    EXPECT_EQ(C_TDataHolder::getInstance(), nullptr);
}

// A contact link found down on a write tick puts every confirmed contact
// offline for the window, and the core joins the contact server again.
TEST_F(CoreTickTest, ALostContactLinkSetsEveryContactOffline)
{
    C_TContactManager table;
    m_core->m_contactManager = &table;
    s_TContactInfo cid;
    cid.uid = 0xc3;
    cid.pending = false;
    cid.status = 3;
    table.Append(QStringLiteral("cid@x.org"), cid);
    s_TContactInfo bob; // pending: already shown as not confirmed
    bob.uid = 0xb2;
    table.Append(QStringLiteral("bob@x.org"), bob);
    // The network up and the backend reachable: the tick watches the link.
    C_TNetworkManager::SetConfigurationSource([] {
        return QList<C_TNetworkManager::S_TNetworkConf>{{QStringLiteral("eth0"), true}};
    });
    C_TNetworkManager network;
    network.ResetOK();
    m_core->m_networkManager = &network;
    m_core->m_online = true;
    // A link that never connected: its socket reports it down.
    C_TContactServer::CreateMyContactServer(QStringLiteral("ann@x.org"), 0x7f000001, C_TList<unsigned short>());
    m_core->ContactServer().joined = true;
    m_gui.m_messages.clear();
    TickAfter(50);
    EXPECT_EQ(table.GetContactStatus(QStringLiteral("cid@x.org")), 2);
    EXPECT_TRUE(m_gui.m_messages.contains(QStringLiteral("40/2/cid@x.org")))
        << m_gui.m_messages.join(' ').toStdString();
    EXPECT_FALSE(m_gui.m_messages.contains(QStringLiteral("40/2/bob@x.org")));
    EXPECT_TRUE(m_gui.m_messages.contains(QStringLiteral("9/0/")));
    EXPECT_FALSE(m_core->ContactServer().joined);
    C_TContactServer::DestroyAll();
    m_core->m_contactManager = nullptr;
    m_core->m_networkManager = nullptr;
    C_TNetworkManager::SetConfigurationSource({});
}

} // namespace
