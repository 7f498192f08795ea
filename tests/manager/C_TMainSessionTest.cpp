/*
 * Drives the core through the life of a meeting on a clock the tests move by hand: joining, table
 * start, auto-save, end of table, rating and logout. The fixture replaces the window, the servers,
 * the packages and the audio with recorders, and a test calls the core, lets time pass with
 * TickAfter and compares the recorded strings. RunningTable brings the core to a started table and
 * empties the window and media records, so later expectations hold just what the test itself
 * caused. Much of the work happens in the tick, so many checks need one more TickAfter before the
 * effect shows. Reset leaves the meeting and lets one test run several in a row.
 */
#include "global/S_TSessionDescription.h"
#include "items/C_TItemManager.h"
#include "manager/C_TAutoSave.h"
#include "manager/C_TMain.h"
#include "manager/C_TRoom.h"
#include "manager/C_TSave.h"
#include "manager/C_TSaveManager.h"
#include "manager/CoreFixture.h"
#include "manager/JoinSessionFakes.h"
#include "manager/RecordingAudioManager.h"
#include "resources/C_TResourceManager.h"
#include "support/TestClock.h"
#include "support/WaitUntil.h"

#include <QDate>
#include <QFileInfo>

namespace {

// A core on the test clock with a recording window, server manager and
// package manager and a save manager; the audio hooks are recorded.
class SessionTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // A fatal failure inside the base SetUp returns from that function alone, so it has to be
        // asked for here before m_core is used.
        if (HasFatalFailure())
            return;
        m_servers = RecordingServers::Install();
        m_packages = RecordingPackages::Install();
        // The core gets a heap manager that TearDown deletes through m_core->m_saveManager, so a
        // test that swaps in another one must put this one back before it ends.
        m_core->m_saveManager = new C_TSaveManager;
        m_core->m_audioManager = &m_audio;
        C_TMain::S_TComponentHooks hooks = m_core->GetComponentHooks();
        hooks.backendLogInfo = [this](const QString& key, const QString& value, bool, bool, bool) {
            m_backend << key + QStringLiteral("=") + value;
        };
        m_core->SetComponentHooks(hooks);
        // Microphone on and speaker off differ on purpose: a start that follows the settings gives
        // mic:1 and speaker:0, so mixing up the two settings would show.
        m_core->SetConf(C_TMain::MICRO_ENABLE, 1, false);
        m_core->SetConf(C_TMain::SOUND_ENABLE, 0, false);
        m_clock.Advance(30);
        m_core->SetupUI(&m_gui, nullptr, false, false, true);
        // Messages sent while the window was set up are dropped, so that a test can compare the
        // whole list.
        m_gui.m_messages.clear();
    }

    void TearDown() override
    {
        delete m_core->m_saveManager;
        m_core->m_saveManager = nullptr;
        m_core->m_audioManager = nullptr;
        I_TPackageManager::Destroy();
        I_TServersManager::Destroy();
        CoreFixture::TearDown();
    }

    // Window messages read id/number/text. The slash belongs to the prefix compared, so id 7 does
    // not also pick up 73/0/. The order of arrival is kept among the messages found.
    QStringList Messages(int id) const
    {
        QStringList found;
        for (const QString& message : m_gui.m_messages)
            if (message.startsWith(QString::number(id) + QLatin1Char('/')))
                found << message;
        return found;
    }

    // Builds the messages for the steps from the first number up to, but not including, the
    // second: Progress(45, 48) gives 44/45/, 44/46/ and 44/47/. Equal or falling bounds give an
    // empty list.
    static QStringList Progress(int from, int to)
    {
        QStringList steps;
        for (int step = from; step < to; ++step)
            steps << QStringLiteral("44/%1/").arg(step);
        return steps;
    }

    // A meeting whose table runs: the table package is loaded and both start events came.
    void RunningTable()
    {
        // The package has to be loaded before the two start events, and the table counts as
        // started after the second of them. The records of m_servers and m_packages are not
        // cleared here, so a test that counts those clears them itself.
        m_core->SetInAMeeting();
        ASSERT_TRUE(m_core->StartScript(QStringLiteral("Table")));
        m_core->TableStarted_TableCreated();
        m_core->TableStarted_MeCreated();
        ASSERT_TRUE(m_core->m_tableStarted);
        m_gui.m_messages.clear();
        m_media.clear();
    }

    // Moves the clock and runs exactly one tick, however long the step: TickAfter(3600000) is a
    // single Update that finds an hour gone, not an hour of ticks.
    void TickAfter(int ms)
    {
        m_clock.Advance(static_cast<unsigned long long>(ms));
        m_core->Update();
    }

    TestClock m_clock;
    RecordingGUI m_gui;
    RecordingServers* m_servers = nullptr;
    RecordingPackages* m_packages = nullptr;
    QStringList m_media;
    // Members are built in the order they are declared, so m_audio has to stay below m_media, the
    // list it is given to record into.
    RecordingAudioManager m_audio{m_media};
    QStringList m_backend;
};

TEST_F(SessionTest, ProgressSendsEveryStepBelowTheTarget)
{
    struct S_TCase
    {
        const char* name;
        int from;
        int target;
        QStringList sent;
        int stored;
    };
    const S_TCase cases[] = {
        {"95 to 100 sends 95 to 99, never the target", 95, 100, Progress(95, 100), 100},
        {"a first report from 0", 0, 10, Progress(0, 10), 10},
        {"zero resets", 40, 0, {}, 0},
        {"a negative value resets", 40, -3, {}, 0},
        {"a lower target sends nothing and is stored", 95, 90, {}, 90},
    };
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row sets the last progress by hand, so the rows do not depend on each other. From
        // 95 to 100 the window gets 44/95/ to 44/99/, while 100 is stored without being sent.
        m_core->m_lastJoinProgress = c.from;
        m_gui.m_messages.clear();
        m_core->ConnectToRoomProgress(c.target);
        EXPECT_EQ(m_gui.m_messages, c.sent);
        EXPECT_EQ(m_core->m_lastJoinProgress, c.stored);
    }
}

TEST_F(SessionTest, TheTableStartsWhenTableAndOwnUserHaveBothArrivedInEitherOrder)
{
    for (const bool tableFirst : {true, false}) {
        SCOPED_TRACE(tableFirst ? "table first" : "own user first");
        m_core->Reset();
        m_core->m_lastJoinProgress = 45;
        ASSERT_TRUE(m_core->StartScript(QStringLiteral("Table")));
        m_gui.m_messages.clear();
        // Cleared after StartScript, so the single start expected below comes from the table start
        // and not from loading the package.
        m_servers->m_calls.clear();
        if (tableFirst) {
            m_core->TableStarted_TableCreated();
            EXPECT_FALSE(m_core->m_tableStarted);
            EXPECT_EQ(m_gui.m_messages, Progress(45, 90));
            // The own user raises the target from 90 to 95, which sends 90 to 94. As the table is
            // there already, the start follows within the same call and sends 95 to 99.
            m_core->TableStarted_MeCreated();
            EXPECT_EQ(m_gui.m_messages, Progress(45, 90) + Progress(90, 95) + Progress(95, 100));
        } else {
            // Without the table the own user goes straight to 95, so 45 to 94 are sent in one run
            // and the table does not start yet.
            m_core->TableStarted_MeCreated();
            EXPECT_FALSE(m_core->m_tableStarted);
            m_core->TableStarted_TableCreated();
            // The table step lowers the count to 90 without a message; the start sends 90 to 99 again.
            EXPECT_EQ(m_gui.m_messages, Progress(45, 95) + Progress(90, 100));
        }
        EXPECT_TRUE(m_core->m_tableStarted);
        EXPECT_EQ(m_core->m_lastJoinProgress, 100);
        EXPECT_EQ(m_servers->m_calls, QStringList{QStringLiteral("start")});
        EXPECT_EQ(m_packages->Current()->m_starts, 1);
        EXPECT_EQ(m_media, (QStringList{QStringLiteral("mic:1"), QStringLiteral("speaker:0")}))
            << "the media start as the settings say when the own user arrives";
        m_media.clear();
    }
}

TEST_F(SessionTest, ATableNotYetOnEveryServerWaitsForALaterDescription)
{
    ASSERT_TRUE(m_core->StartScript(QStringLiteral("Table")));
    // The fake servers now report that the table is not on every server, so both arrivals together
    // are not enough to start it.
    m_servers->m_tabled = false;
    m_core->TableStarted_MeCreated();
    m_core->TableStarted_TableCreated();
    m_core->TableStarted_TestForallServerConnected();
    EXPECT_FALSE(m_core->m_tableStarted);
    // The table step stays unhandled while a server is behind. That is what lets the later call
    // take it up again; once handled, a further call sends no second start.
    EXPECT_FALSE(m_core->m_tableCreatedHandled);

    m_servers->m_tabled = true;
    m_core->TableStarted_TestForallServerConnected();
    EXPECT_TRUE(m_core->m_tableStarted);
    m_core->TableStarted_TestForallServerConnected();
    EXPECT_EQ(m_servers->m_calls.count(QStringLiteral("start")), 1) << "the table step completes once";
}

TEST_F(SessionTest, OnlyAProjectSaveGetsTheAutoSaveWorkerStartedWithTheRoom)
{
    for (const bool project : {false, true}) {
        SCOPED_TRACE(project ? "project" : "plain save");
        m_core->Reset();
        auto save = std::make_unique<C_TSave>();
        save->SetID(1);
        save->SetProject(project);
        // Hands out the prepared save as the current one, so the project flag can be set directly
        // without creating a save on disk. It holds a plain pointer, and the save is declared
        // first so that it outlives this object.
        struct ProjectSaves : C_TSaveManager
        {
            C_TSave* save = nullptr;
            C_TSave* GetCurrentSave() override { return save; }
        };
        auto projectSaves = std::make_unique<ProjectSaves>();
        projectSaves->save = save.get();
        C_TSaveManager* kept = m_core->m_saveManager;
        m_core->m_saveManager = projectSaves.get();

        m_core->SetInAMeeting();
        ASSERT_TRUE(m_core->StartScript(QStringLiteral("Table")));
        // Called directly, without the two arrival events, because the row is about what the start
        // itself creates: an auto-save worker for a project and none for a plain save.
        m_core->TableStarted();
        EXPECT_EQ(m_core->m_autoSave != nullptr, project);

        // The tick starts the room once the package owns its items.
        m_core->SetBOUnplugged(true);
        m_core->m_online = true;
        m_servers->SetSessionName(QStringLiteral("sess-1"));
        TickAfter(30);
        EXPECT_TRUE(Messages(15).isEmpty()) << "the package does not own its items yet";
        m_packages->Current()->m_itemsLocked = true;
        TickAfter(30);
        // The second tick shows that the room starts once: there is still one message 15 and one
        // start call on the bridge.
        TickAfter(30);
        EXPECT_EQ(Messages(15), QStringList{QStringLiteral("15/0/sess-1")});
        EXPECT_EQ(m_packages->Current()->m_bridge.m_calls, QStringList{QStringLiteral("start")});
        EXPECT_FALSE(m_core->m_scriptPaused);
        if (project) {
            EXPECT_TRUE(m_core->m_autoSave->IsRunning());
        }

        // The reset runs while the replaced manager and its save are still alive, and it must
        // remove the worker. The fixture's manager goes back afterwards, before projectSaves is
        // destroyed at the end of the round.
        m_core->Reset();
        EXPECT_EQ(m_core->m_autoSave, nullptr);
        m_core->m_saveManager = kept;
        m_gui.m_messages.clear();
    }
}

// The live item table, counting the copies the tick makes of it.
class CountedItems : public C_TItemManager
{
public:
    using C_TItemManager::C_TItemManager;
    // The counter is mutable because Clone is const. The real copy is still made, so the worker
    // has a complete table to write.
    C_TItemManager* Clone(I_TResourceManager* resources) const override
    {
        ++m_copies;
        return C_TItemManager::Clone(resources);
    }
    mutable int m_copies = 0;
};

TEST_F(SessionTest, TheTickHandsAProjectToTheAutoSaveAfter37SecondsWithSomeoneAtTheTable)
{
    C_TSaveManager* saves = m_core->m_saveManager;
    ASSERT_TRUE(saves->CreateNewProject(0x600d, QStringLiteral("Project")));
    saves->GetCurrentSave()->SetPackageID(QStringLiteral("Sample"));
    ASSERT_TRUE(saves->ProcessSaveCurrentToFileInfo(false));
    const QString folder = saves->GetCurrentSave()->GetPath();

    // The room and the live tables the tick copies from: this item table
    // counts the copies.
    C_TRoom room;
    C_TResourceManager resources;
    CountedItems items(&resources, nullptr);
    m_core->m_room = &room;
    m_core->m_resourceManager = &resources;
    m_core->m_itemManager = &items;
    // Declared after the room and the tables, so it is destroyed before them, also when an ASSERT
    // leaves the test early. The core then holds no pointer to a local that is gone.
    struct S_TPutBack
    {
        C_TMain* core;
        ~S_TPutBack()
        {
            // The worker is gone before the tables it may be writing from.
            delete core->m_autoSave;
            core->m_autoSave = nullptr;
            core->m_itemManager = nullptr;
            core->m_resourceManager = nullptr;
            core->m_room = nullptr;
        }
    } putBack{m_core};

    m_core->SetBOUnplugged(true);
    m_core->m_online = true;
    RunningTable(); // the worker's period starts here
    ASSERT_NE(m_core->m_autoSave, nullptr);
    m_packages->Current()->m_itemsLocked = true;
    TickAfter(30);
    ASSERT_TRUE(m_core->m_autoSave->IsRunning()) << "the room started";
    // The number of people at the table reaches the room through a session description, so the
    // helper sends one and confirms the count. It does not move the clock, which keeps the sums
    // below exact.
    const auto seated = [this](unsigned short users) {
        S_TSessionDescription session;
        session.room_id = 77;
        session.max_user = 10;
        session.nb_user = users;
        m_core->m_room->SessionDescription(&session);
        ASSERT_EQ(m_core->m_room->GetNbConnectedUser(), users);
    };

    seated(1);
    // 30 ms have passed since the table started, so this tick falls at 36999 ms. That counts as 36
    // whole seconds, and the next one at 37000 ms is the first that may copy.
    TickAfter(36999 - 30);
    EXPECT_EQ(items.m_copies, 0) << "36 whole seconds";
    TickAfter(1);
    EXPECT_EQ(items.m_copies, 1) << "37 seconds";
    TickAfter(30);
    EXPECT_EQ(items.m_copies, 1) << "one hand-over at a time";
    // The worker runs on its own and not on the test clock, so this waits up to 5000 ms of real
    // time before its files are looked at.
    ASSERT_TRUE(WaitUntil([&] { return !m_core->m_autoSave->IsBusy(); }, 5000));
    for (const char* name : {"item.vorl", "res.vorl", "hashfile.lst", "Backup/AutoSave/save.vrso"})
        EXPECT_TRUE(QFileInfo::exists(folder + name)) << name;

    // Nobody at the table: no copy, however long the wait; the period
    // counts again from the last save.
    seated(0);
    TickAfter(37000);
    TickAfter(3600000);
    EXPECT_EQ(items.m_copies, 1) << "nobody at the table";
    seated(1);
    // The period ran out long ago while the table was empty, so the first tick with someone seated
    // copies at once instead of waiting another 37 seconds.
    TickAfter(30);
    EXPECT_EQ(items.m_copies, 2) << "someone is back";
    ASSERT_TRUE(WaitUntil([&] { return !m_core->m_autoSave->IsBusy(); }, 5000));
}

TEST_F(SessionTest, EndOfTableStates)
{
    // Each row acts on a running table, then checks the pending reason, the
    // announcement state, whether the table still runs and the window's messages.
    struct S_TCase
    {
        const char* name;
        std::function<void(C_TMain*)> act;
        int reason;
        bool inProgress;
        bool tableStarted;
        QStringList messages;
    };
    const S_TCase cases[] = {
        {"an immediate reason is pending",
         [](C_TMain* c) { c->SetEndTable(C_TMain::ENDTABLE_END_BY_OWNER, true); },
         2,
         false,
         true,
         {}},
        {"a not immediate disconnection is deferred",
         [](C_TMain* c) { c->SetEndTable(C_TMain::ENDTABLE_DISCONNECT, false); },
         0,
         false,
         true,
         {}},
        {"the tick announces a pending reason",
         [this](C_TMain* c) {
             // Not immediate still means the next tick for this reason; among the rows here, the
             // disconnection is the one held back longer. Once announced, the pending reason
             // returns to 0 and the progress flag takes over.
             c->SetEndTable(C_TMain::ENDTABLE_END_BY_OWNER, false);
             TickAfter(30);
         },
         0,
         true,
         true,
         {QStringLiteral("21/2/")}},
        {"a cancel withdraws the announcement",
         [this](C_TMain* c) {
             c->SetEndTable(C_TMain::ENDTABLE_TIMEOUT, false);
             TickAfter(30);
             // The message 21/5/ has already gone out and stays in the record; the cancel clears
             // the flag and leaves the table running.
             c->CancelEndTable();
         },
         0,
         false,
         true,
         {QStringLiteral("21/5/")}},
        {"an announced end drops further reasons",
         [this](C_TMain* c) {
             c->SetEndTable(C_TMain::ENDTABLE_TIMEOUT, false);
             TickAfter(30);
             // This reason arrives while the timeout is already announced. It is neither kept
             // pending nor announced by the next tick, so the window sees 21/5/ alone.
             c->SetEndTable(C_TMain::ENDTABLE_END_BY_OWNER, false);
             TickAfter(30);
         },
         0,
         true,
         true,
         {QStringLiteral("21/5/")}},
        {"the confirmation tears down",
         [](C_TMain* c) {
             c->SetEndTable(C_TMain::ENDTABLE_SELF_QUIT, true);
             // With false the table is torn down without message 21. The progress flag stays set
             // until a cancel or a reset clears it.
             c->EndTable(false);
         },
         0,
         true,
         false,
         {}},
        {"a kick is told at once and tears down",
         [](C_TMain* c) {
             c->SetEndTable(C_TMain::ENDTABLE_KICK_BY_OWNER, true);
             c->EndTable(true);
         },
         0,
         true,
         false,
         {QStringLiteral("21/3/")}},
        {"a reset leaves the meeting",
         [](C_TMain* c) {
             c->SetEndTable(C_TMain::ENDTABLE_END_BY_OWNER, true);
             c->EndTable(false);
             c->Reset();
         },
         0,
         false,
         false,
         {QStringLiteral("16/0/"), QStringLiteral("17/6/")}},
    };
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset ends what the row before left behind. Its own messages do not reach the
        // comparison, because RunningTable clears the window afterwards.
        m_core->Reset();
        m_core->m_online = true;
        m_core->SetBOUnplugged(true);
        RunningTable();
        c.act(m_core);
        EXPECT_EQ(static_cast<int>(m_core->m_endTableReason), c.reason);
        EXPECT_EQ(m_core->m_endTableInProgress.load(), c.inProgress);
        EXPECT_EQ(m_core->m_tableStarted.load(), c.tableStarted);
        // The three lists are joined by id, 21 then 16 then 17, so a row states which messages
        // came and not their order across ids.
        EXPECT_EQ(Messages(21) + Messages(16) + Messages(17), c.messages);
    }
}

TEST_F(SessionTest, DisconnectionsMoveTheDeferredEndForward)
{
    m_core->m_online = true;
    m_core->SetBOUnplugged(true);
    RunningTable();
    TickAfter(30);
    m_core->SetEndTable(C_TMain::ENDTABLE_DISCONNECT, false);
    TickAfter(1500);
    m_core->SetEndTable(C_TMain::ENDTABLE_DISCONNECT, false);
    // The second request replaces the time of the first, and the wait is measured from here.
    const long long second = m_core->m_endTableAskedMs;
    EXPECT_EQ(m_backend.filter(QStringLiteral("END_TABLE")).size(), 0);
    // 3500 ms after the first request and 2000 ms after the second, nothing is announced. This
    // shows both that the wait started again and that 2000 ms exactly is not enough.
    TickAfter(2000);
    EXPECT_TRUE(Messages(21).isEmpty()) << "2000 ms after the second is not yet due";
    TickAfter(41);
    // The slow step of the tick has run at 2041 ms, past the wait, and makes the reason pending;
    // the tick after it announces the end.
    EXPECT_EQ(m_core->Tick().lastSlowStepMs - second, 2041);
    TickAfter(30);
    EXPECT_EQ(Messages(21), QStringList{QStringLiteral("21/4/")});
    EXPECT_EQ(m_media, (QStringList{QStringLiteral("mic:0"), QStringLiteral("speaker:0")}))
        << "a disconnection pauses the media at the announcement";
    EXPECT_EQ(m_backend.filter(QStringLiteral("END_TABLE")), QStringList{QStringLiteral("END_TABLE= Disconnect")});
}

// A table that lost its link (a bad table, a dropped server) waits for the
// person's answer under "You were disconnected.": its script heard the end
// and runs no more frames, until the person cancels or the core resets.
TEST_F(SessionTest, ADisconnectedTablesScriptRunsNoMoreFrames)
{
    m_core->m_online = true;
    m_core->SetBOUnplugged(true);
    RunningTable();
    // An update recorded with the ending /0 means the script runs and /1 means it is paused, so
    // the script has to be released first for the change to show.
    m_core->PauseScript(false); // the session started: its script runs
    TickAfter(30);
    ASSERT_FALSE(m_packages->m_updates.isEmpty());
    EXPECT_TRUE(m_packages->m_updates.last().endsWith(QStringLiteral("/0"))) << "the script runs";

    m_core->SetEndTable(C_TMain::ENDTABLE_DISCONNECT, true);
    TickAfter(30);
    ASSERT_EQ(Messages(21), QStringList{QStringLiteral("21/4/")});
    m_packages->m_updates.clear();
    for (int tick = 0; tick < 5; ++tick)
        TickAfter(30);
    // Without this check the loop below would also pass when the ticks sent no updates at all.
    ASSERT_FALSE(m_packages->m_updates.isEmpty()) << "items and resources still go out";
    for (const QString& update : m_packages->m_updates)
        EXPECT_TRUE(update.endsWith(QStringLiteral("/1"))) << update.toStdString();

    m_core->CancelEndTable();
    TickAfter(30);
    EXPECT_TRUE(m_packages->m_updates.last().endsWith(QStringLiteral("/0"))) << "a cancelled end runs it again";
}

TEST_F(SessionTest, ASelfQuitAnnouncementKeepsTheMediaAndTheScriptHearsEveryEnd)
{
    RunningTable();
    m_core->SetEndTable(C_TMain::ENDTABLE_SELF_QUIT, true);
    // EndTable(true) announces by itself, without a tick. Reason 1 goes to the window as 21/1/ and
    // to the script as error:101, and the media list stays empty because nothing was paused.
    m_core->EndTable(true);
    EXPECT_TRUE(m_media.isEmpty());
    EXPECT_EQ(Messages(21), QStringList{QStringLiteral("21/1/")});
    EXPECT_EQ(m_packages->Current()->m_bridge.m_calls, QStringList{QStringLiteral("error:101")});
    EXPECT_EQ(m_core->m_lastEndTableReason, 1);
}

TEST_F(SessionTest, AfterTenDisconnectedMeetingsTheHomeScriptStartsAgain)
{
    QList<bool> homeStarted;
    for (int meeting = 1; meeting <= 11; ++meeting) {
        RunningTable();
        m_core->SetEndTable(C_TMain::ENDTABLE_DISCONNECT, true);
        m_core->EndTable(false);
        // Cleared right before Reset, so a load of Main found afterwards was made by that reset
        // and not by the meeting.
        m_packages->m_loads.clear();
        m_core->Reset();
        homeStarted << m_packages->m_loads.contains(QStringLiteral("Main"));
    }
    QList<bool> expected;
    // The first ten resets leave the home script alone and the eleventh loads it, which also sets
    // the count of disconnections back to 0.
    for (int meeting = 1; meeting <= 11; ++meeting)
        expected << (meeting == 11);
    EXPECT_EQ(homeStarted, expected);
    EXPECT_EQ(m_core->m_endReason4Count, 0);
}

TEST_F(SessionTest, TheRatingIsAskedOnTheFirstAndFifthMeetingAndAfterThirtyDays)
{
    struct S_TCase
    {
        // The fifth meeting asks although the last rating is one day old, and the third asks
        // because 30 days have passed; 29 days on the fourth are not enough.
        const char* name;
        int meetingsBefore;
        int daysSinceRating; // -1: never rated
        const char* rate;
    };
    const S_TCase cases[] = {
        {"first meeting", 0, -1, "true"}, {"second", 1, 2, "false"},      {"fourth", 3, 29, "false"},
        {"fifth", 4, 1, "true"},          {"30 days old", 2, 30, "true"},
    };
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored version has to match the one the core compares with. Otherwise the count
        // would start again at 1 and the check for meetingsBefore + 1 would fail.
        m_core->SetConf(QStringLiteral("RateVersion"), QStringLiteral("1.6.8.5680"), false);
        m_core->SetConf(C_TMain::NB_MEETINGS, c.meetingsBefore, false);
        // A row with -1 removes the date, so that one left by an earlier row cannot count as a
        // rating.
        if (c.daysSinceRating < 0)
            m_core->RemoveConf(QStringLiteral("RateDate"));
        else
            m_core->SetConf(QStringLiteral("RateDate"),
                            QDate::currentDate().addDays(-c.daysSinceRating).toString(Qt::TextDate), false);
        RunningTable();
        m_core->SetEndTable(C_TMain::ENDTABLE_END_BY_OWNER, true);
        m_core->EndTable(false);
        m_core->Reset();
        EXPECT_EQ(m_core->GetConf(QStringLiteral("RateMeeting")), QLatin1String(c.rate));
        EXPECT_EQ(m_core->GetConf(C_TMain::NB_MEETINGS), c.meetingsBefore + 1);
    }
    // Another version starts the count again.
    m_core->SetConf(QStringLiteral("RateVersion"), QStringLiteral("1.0"), false);
    m_core->SetConf(C_TMain::NB_MEETINGS, 7, false);
    // The call counts a meeting itself: the stored 7 is dropped for the other version and the
    // result is 1, a first meeting again, which asks for the rating.
    m_core->ComputeNewMeetingRating();
    EXPECT_EQ(m_core->GetConf(C_TMain::NB_MEETINGS), 1);
    EXPECT_EQ(m_core->GetConf(QStringLiteral("RateMeeting")), QStringLiteral("true"));
}

TEST_F(SessionTest, ALogoutDuringATableWaitsForTheReset)
{
    m_core->SetConf(QStringLiteral("Login"), QStringLiteral("ann"), false);
    m_core->SetConf(C_TMain::REMEMBER_PASSWD, 1, false);
    RunningTable();
    // During a table the window gets message 20 instead of 73, and the login stays stored, because
    // the participant is still in the meeting until the reset.
    m_core->Logout(false);
    EXPECT_EQ(m_gui.m_messages, QStringList{QStringLiteral("20/0/")});
    EXPECT_EQ(m_core->GetConf(QStringLiteral("Login")), QStringLiteral("ann"));
    EXPECT_EQ(m_gui.m_restarts, 0);

    m_core->SetEndTable(C_TMain::ENDTABLE_SELF_QUIT, true);
    m_core->EndTable(false);
    m_core->Reset();
    EXPECT_EQ(Messages(73), QStringList{QStringLiteral("73/0/")});
    EXPECT_EQ(m_core->GetConf(QStringLiteral("Login")), QString());
    EXPECT_EQ(m_core->GetConf(C_TMain::REMEMBER_PASSWD), 0);
    // The flag has to be cleared once the sign-out is done, or the next reset would sign out and
    // restart again.
    EXPECT_FALSE(m_core->m_loggedOut);
    EXPECT_EQ(m_gui.m_restarts, 1);

    // Keeping the login neither forgets it nor restarts.
    m_core->SetConf(QStringLiteral("Login"), QStringLiteral("bob"), false);
    m_gui.m_messages.clear();
    m_core->Logout(true);
    EXPECT_EQ(m_core->GetConf(QStringLiteral("Login")), QStringLiteral("bob"));
    EXPECT_TRUE(Messages(73).isEmpty());
    EXPECT_EQ(m_gui.m_restarts, 1);
}

// Away from a table the sign-out happens at once: the window hears it, the
// stored login is forgotten and the application starts again.
TEST_F(SessionTest, ALogoutAwayFromATableForgetsTheLoginAndRestartsAtOnce)
{
    m_core->SetConf(QStringLiteral("Login"), QStringLiteral("ann"), false);
    m_core->SetConf(C_TMain::REMEMBER_PASSWD, 1, false);
    m_core->Logout(false);
    EXPECT_EQ(m_gui.m_messages, QStringList{QStringLiteral("73/0/")});
    EXPECT_EQ(m_core->GetConf(QStringLiteral("Login")), QString());
    EXPECT_EQ(m_core->GetConf(C_TMain::REMEMBER_PASSWD), 0);
    EXPECT_EQ(m_gui.m_restarts, 1);
}

// A table whose end is called off keeps its participant signed in: the
// sign-out asked during it is dropped, and the next reset does not sign out.
TEST_F(SessionTest, ACancelledEndOfTableDropsThePendingLogout)
{
    m_core->SetConf(QStringLiteral("Login"), QStringLiteral("ann"), false);
    RunningTable();
    m_core->Logout(false);
    ASSERT_TRUE(m_core->m_loggedOut);
    // No end was announced here; the cancel drops the pending sign-out all the same.
    m_core->CancelEndTable();
    EXPECT_FALSE(m_core->m_loggedOut);

    m_core->SetEndTable(C_TMain::ENDTABLE_END_BY_OWNER, true);
    m_core->EndTable(false);
    // A complete end and reset follow, since the reset is where a sign-out still pending would be
    // carried out.
    m_core->Reset();
    EXPECT_TRUE(Messages(73).isEmpty());
    EXPECT_EQ(m_core->GetConf(QStringLiteral("Login")), QStringLiteral("ann"));
    EXPECT_EQ(m_gui.m_restarts, 0);
}

// Only the value 1 switches a stream on: 2 (a pause of its own) leaves it paused.
TEST_F(SessionTest, OnlyTheValueOneStartsTheMicrophoneAndTheSpeaker)
{
    // Each row expects a call for both streams, the microphone first. A stream that stays off is
    // told so with 0 instead of being left out, as the row 2 and 1 shows with mic:0 and speaker:1.
    const struct
    {
        int micro;
        int sound;
        QStringList calls;
    } rows[] = {
        {1, 1, {"mic:1", "speaker:1"}},
        {2, 1, {"mic:0", "speaker:1"}},
        {1, 2, {"mic:1", "speaker:0"}},
        {0, 0, {"mic:0", "speaker:0"}},
    };
    for (const auto& row : rows) {
        m_core->SetConf(C_TMain::MICRO_ENABLE, row.micro, false);
        m_core->SetConf(C_TMain::SOUND_ENABLE, row.sound, false);
        m_media.clear();
        m_core->EnableAudioStream(true);
        EXPECT_EQ(m_media, row.calls) << row.micro << "/" << row.sound;
    }
}

} // namespace
