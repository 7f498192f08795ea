#include "manager/C_TMain.h"
#include "global/CoreMessageIds.h"
#include "manager/CoreWiring.h"
#include "manager/RecordingAudioManager.h"

#include "core_specific/C_TAppInterface.h"
#include "core_specific/I_AppCallbacks.h"
#include "manager/BackendFakes.h"
#include "manager/CoreFixture.h"
#include "network/C_TBandwitdthManager.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"
#include "utils/C_TDatetime.h"
#include "utils/C_TLogFile.h"
#include "video/C_TVideoManager.h"
#include "video/I_TVideoCaptureDevice.h"
#include "zek/C_TEventManager.h"
#include "zek/I_TScriptServices.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <climits>
#include <thread>
#include <vector>

namespace {

using CoreObjectTest = CoreFixture;

TEST_F(CoreObjectTest, SingletonLifecycle)
{
    EXPECT_EQ(C_TMain::getInstance(), m_core);
    // A second Create has to keep the existing instance, not replace it.
    C_TMain::Create();
    EXPECT_EQ(C_TMain::getInstance(), m_core);
    EXPECT_NE(C_TPathManager::getInstance(), nullptr);

    // The core refers to the main window without owning it.
    RecordingGUI gui;
    m_core->m_adminGUI = &gui;
    // Marks this instance with a value other than the starting 900000. The check after the next
    // Create can then tell a new object from the old one, even if it lands at the same address.
    m_core->Tick().upgradeCheckCountdownMs = 1;
    C_TMain::Destroy();
    EXPECT_EQ(C_TMain::getInstance(), nullptr);
    // With no instance left, a repeated Destroy has to do nothing.
    C_TMain::Destroy();
    // Uses the window after the core is gone; had the core deleted it, this call would touch a
    // dead object.
    gui.ReceiveCoreMessage(CORE_MSG_END_APPLICATION, 0, QString());

    C_TMain::Create();
    // The fixture's pointer still refers to the destroyed instance and must be renewed before
    // anything uses it.
    m_core = C_TMain::getInstance();
    ASSERT_NE(m_core, nullptr);
    EXPECT_EQ(m_core->Tick().upgradeCheckCountdownMs, 900000);
    EXPECT_EQ(m_core->m_adminGUI, nullptr);
}

TEST_F(CoreObjectTest, InitialValues)
{
    const C_TMain& c = *m_core;
    EXPECT_EQ(c.Tick().upgradeCheckCountdownMs, 900000);
    EXPECT_EQ(c.Tick().accountRefreshCountdownMs, 100000);
    EXPECT_EQ(c.ContactServer().statusCountdown, 5);
    EXPECT_EQ(c.Tick().showWindowCountdown, 3);
    // 536870912 is 512 * 1024 * 1024.
    EXPECT_EQ(c.m_imageMemoryLimit, 536870912ULL);
    for (bool flag : {c.m_scriptPaused, c.ContactServer().firstConnect, c.m_saveMeetingEnabled, c.m_quitPopupEnabled,
                      c.m_endTableArmed})
        EXPECT_TRUE(flag);
    // The elements of a braced list must share one type for the loop to deduce it, hence load() on
    // the atomic flags here and the casts to const void* for the pointers below.
    for (bool flag : {c.m_showAtStart,
                      c.m_maximizedAtStart,
                      c.m_uiReady,
                      c.m_restartAsked,
                      c.m_scriptRunning,
                      c.m_exportMeetingAllowed,
                      c.m_boxMode,
                      c.m_adminMode,
                      c.m_externalGuest,
                      c.m_online,
                      c.m_upgradeChecked,
                      c.m_tableStarted.load(),
                      c.m_meCreated,
                      c.m_tableCreated,
                      c.m_tableCreatedHandled,
                      c.m_boUnplugged.load(),
                      c.m_loggedOut,
                      c.m_logoutFlag,
                      c.m_stopAsked.load(),
                      c.m_deleteAsked,
                      c.m_componentsDeleted,
                      c.m_pauseEventSent,
                      c.m_resumeEventSent,
                      c.ContactServer().joined,
                      c.ContactServer().rejoin,
                      c.m_inAMeeting.load(),
                      c.m_endTableInProgress.load(),
                      c.m_tableScriptStarted,
                      c.m_maintenanceMode,
                      c.m_videoStoppedOffline,
                      c.m_memoryHighMode,
                      c.m_freshStart})
        EXPECT_FALSE(flag);
    for (const void* slot : {static_cast<const void*>(c.m_myWebcamRenderer),
                             static_cast<const void*>(c.m_my2ndWebcamRenderer),
                             static_cast<const void*>(c.m_devTools),
                             static_cast<const void*>(c.m_adminGUI),
                             static_cast<const void*>(c.m_splashScreen),
                             static_cast<const void*>(c.m_rendererType1),
                             static_cast<const void*>(c.m_rendererType2),
                             static_cast<const void*>(c.m_tableChatManager),
                             static_cast<const void*>(c.m_saveManager),
                             static_cast<const void*>(c.m_dropManager),
                             static_cast<const void*>(c.m_audioManager),
                             static_cast<const void*>(c.m_videoManager),
                             static_cast<const void*>(c.m_bitmapStreamManager),
                             static_cast<const void*>(c.m_networkManager),
                             static_cast<const void*>(c.m_networkState),
                             static_cast<const void*>(c.m_eventManager),
                             static_cast<const void*>(c.m_chatManager),
                             static_cast<const void*>(c.m_custoManager),
                             static_cast<const void*>(c.m_autoSave),
                             static_cast<const void*>(c.m_saveAndExport),
                             static_cast<const void*>(c.m_itemManager),
                             static_cast<const void*>(c.m_resourceManager),
                             static_cast<const void*>(c.m_themesManager),
                             static_cast<const void*>(c.m_room),
                             static_cast<const void*>(c.m_proxyManager),
                             static_cast<const void*>(c.m_bandwidthStatusManager),
                             static_cast<const void*>(c.m_externalHttp),
                             static_cast<const void*>(c.m_appInterface),
                             static_cast<const void*>(c.m_contactManager),
                             static_cast<const void*>(c.m_roomConnector)})
        EXPECT_EQ(slot, nullptr);
    for (int counter :
         {c.m_endReason4Count, c.Tick().frameDeltaMs, c.Tick().accountRefreshCount, c.Tick().maintenanceCountdownMs,
          c.m_lastJoinProgress, c.m_lastEndTableReason, c.ContactServer().joinDelay, c.ContactServer().joinAttempts,
          c.m_projectToLoad, static_cast<int>(c.m_endTableReason)})
        EXPECT_EQ(counter, 0);
    for (long long time : {c.Tick().lastSlowStepMs, c.Tick().lastTickMs, c.m_endTableAskedMs, c.m_lastLinkNoticeMs})
        EXPECT_EQ(time, 0);
    // QString tells null from empty, and isEmpty is true for both. This member starts empty but
    // not null, while the two after it start null.
    EXPECT_FALSE(c.m_userChosenExcelFile.isNull());
    EXPECT_TRUE(c.m_userChosenExcelFile.isEmpty());
    EXPECT_TRUE(c.m_contactRoom.isNull());
    EXPECT_TRUE(c.m_codeToJoin.isNull());
    EXPECT_FALSE(c.m_clock.isValid());
    EXPECT_EQ(c.ContactServer().joinTimeMs, 0);
    EXPECT_TRUE(c.m_uiActions.isEmpty());
    EXPECT_TRUE(c.m_conf.GetKeys().isEmpty());
    EXPECT_TRUE(c.m_conf.GetFileName().isEmpty());
    EXPECT_TRUE(c.m_commonConf.GetKeys().isEmpty());
    // A static value that outlives the core: it is already set once a core has been constructed.
    EXPECT_NE(C_TDatetime::m_startMs, 0ULL);
}

TEST_F(CoreObjectTest, ConstructorLeavesTheProcessStartAlone)
{
    C_TMain::Destroy();
    // Destroy leaves the static value standing, so the second constructor meets a start time that
    // is not zero and has to keep it.
    const unsigned long long start = C_TDatetime::m_startMs;
    ASSERT_NE(start, 0ULL);
    C_TMain::Create();
    m_core = C_TMain::getInstance();
    EXPECT_EQ(C_TDatetime::m_startMs, start);
}

// Integer settings read their text as an unsigned 64-bit number cut to 32 bits.
TEST_F(CoreObjectTest, IntegerSettingsReadTheirText)
{
    // An integer setting that was never written reads as 0, the same as a stored 0; only
    // ConfExists tells the two apart.
    EXPECT_EQ(m_core->GetConf(10), 0);
    EXPECT_EQ(m_core->GetConf(QStringLiteral("fade_cords")), QString());
    EXPECT_FALSE(m_core->ConfExists(10));

    // The whole text must be digits: a sign, a space or a letter gives 0. Larger numbers keep
    // their low 32 bits, so 4294967297 (2^32 + 1) reads as 1, 4294967295 as -1 and 2147483648
    // (2^31) as INT_MIN. 18446744073709551616 is 2^64, one more than 64 bits hold, and gives 0.
    const struct
    {
        const char* stored;
        int read;
    } rows[] = {{"42", 42},
                {"007", 7},
                {"-1", 0},
                {"", 0},
                {"abc", 0},
                {" 5", 0},
                {"5 ", 0},
                {"+5", 0},
                {"4294967297", 1},
                {"4294967295", -1},
                {"2147483648", INT_MIN},
                {"18446744073709551615", -1},
                {"18446744073709551616", 0},
                {"99999999999999999999999", 0}};
    for (const auto& row : rows) {
        // Written through the text key "#10#" because the integer overload could not store texts
        // such as "abc"; key 10 reads the same entry.
        m_core->SetConf(QStringLiteral("#10#"), QString::fromLatin1(row.stored), false);
        EXPECT_EQ(m_core->GetConf(10), row.read) << row.stored;
    }

    // Writing and reading are not symmetrical for negative numbers: -1 is stored as the text "-1",
    // whose sign makes the integer read give 0.
    m_core->SetConf(7, -1, false);
    EXPECT_EQ(m_core->GetConf(QStringLiteral("#7#")), QStringLiteral("-1"));
    EXPECT_EQ(m_core->GetConf(7), 0);
}

TEST_F(CoreObjectTest, KeyNamesAndMachineWideKeys)
{
    EXPECT_EQ(C_TMain::ConfValue(30), QStringLiteral("#30#"));
    // The spelling of each name is pinned exactly as the core returns it. Numbers without a name
    // share one error text, among them 53 and 54, although the core does store redirected values
    // under those two keys.
    const struct
    {
        int key;
        const char* name;
    } rows[] = {{1, "MICRO_ENABLE"},         {18, "DEV_MODE"},
                {20, "THEME_CUSTOM"},        {38, "REMEBER_HELP_VISIO"},
                {44, "ROOM_PASWD_KEEP"},     {48, "START_TCONF_MICRO_DEVICE_COUNTESSION_MIC"},
                {52, "TCONF_ENABLE_VAD"},    {0, "!Error_Unknwon_Key!"},
                {-1, "!Error_Unknwon_Key!"}, {19, "!Error_Unknwon_Key!"},
                {53, "!Error_Unknwon_Key!"}, {54, "!Error_Unknwon_Key!"}};
    for (const auto& row : rows)
        EXPECT_EQ(m_core->ConfKeyInString(row.key), QString::fromLatin1(row.name)) << row.key;

    // The match is on the exact text: "proxyhost" fails on case, and "#030#" fails although its
    // number equals that of "#30#".
    for (const char* key : {"#15#", "#16#", "#17#", "#30#", "#42#", "ProxyHost", "ProxyUser", "ProxyPswd"})
        EXPECT_TRUE(m_core->IsCommonConf(QString::fromLatin1(key))) << key;
    for (const char* key : {"#14#", "#3#", "proxyhost", "Pswd", "#030#"})
        EXPECT_FALSE(m_core->IsCommonConf(QString::fromLatin1(key))) << key;
}

// Records what writing a setting asks of the components.
// The user's webcam, noting each start ("webcam:1") and stop ("webcam:0").
class RecordingWebcam : public I_TVideoCaptureDevice
{
public:
    explicit RecordingWebcam(QStringList& calls)
        : m_calls(calls)
    {
    }
    void SetSourceID(unsigned int) override {}
    void StartCapture(unsigned int, int, int) override { m_calls << QStringLiteral("webcam:1"); }
    void StopCapture() override { m_calls << QStringLiteral("webcam:0"); }
    // Constant, whatever was started before: code that asks first will always find the camera
    // idle.
    bool IsCapturing() const override { return false; }
    void refreshRenderer() override {}
    void SetNextKeyFrameCpt(int) override {}
    void Update() override {}
    QString GetDeviceUniqueID() const override { return QStringLiteral("cam-1"); }

private:
    // A reference to the list of the test's recorder, which therefore has to outlive the webcam.
    QStringList& m_calls;
};

// Bundles the call list with an audio manager that writes to it and a switch for the microphone's
// held state. A test can flip m_micHeld after installing the hooks, since the hook reads it on
// each call.
class ComponentRecorder
{
public:
    C_TMain::S_TComponentHooks Hooks()
    {
        C_TMain::S_TComponentHooks h;
        // Captures this, so the recorder must stay alive and in place for as long as the core may
        // call the hook.
        h.microphoneHeld = [this] { return m_micHeld; };
        return h;
    }
    // Declared before m_audio on purpose: members are built in declaration order, and m_audio
    // receives this list.
    QStringList m_calls;
    RecordingAudioManager m_audio{m_calls};
    bool m_micHeld = false;
};

// The script events queued through the core, noted as "event:<type>:<id>".
class JournalEvents : public C_TEventManager
{
public:
    explicit JournalEvents(QStringList& journal)
        : m_journal(journal)
    {
    }
    // Does not call the base class, so an event is noted but never queued or run.
    void AddEvent(const S_TEvent& event) override
    {
        m_journal << QStringLiteral("event:%1:%2").arg(static_cast<int>(event.m_type)).arg(event.m_ID32);
    }

private:
    QStringList& m_journal;
};

// A module library's callbacks, noting the language it hears as "modules:<language>".
class JournalModule : public dllcommon::I_AppCallbacks
{
public:
    explicit JournalModule(QStringList& journal)
        : m_journal(journal)
    {
    }
    void OnProxyConf(const QString&, int, const QString&, const QString&) override {}
    void OnLanguageChanged(const QString& language) override { m_journal << QStringLiteral("modules:") + language; }
    void OnLuaMessage(int, const QString&) override {}

private:
    QStringList& m_journal;
};

TEST_F(CoreObjectTest, IntegerWriteSideEffects)
{
    // One row is one write: the key and value, whether a table has started, whether microphone or
    // camera is held, then the expected key, calls and message. Example: key 1 set to 1 at a table
    // reaches the audio manager as "mic:1" and sends the message. With the microphone held, the
    // same write lands in "#54#" with no call and no message. Key 5 goes to "#53#" in the same way
    // while the camera is held.
    const struct
    {
        int key;
        int value;
        bool table;
        bool micHeld;
        bool camHeld;
        const char* storedKey;
        QStringList calls;
        bool message71;
    } rows[] = {
        {1, 0, false, false, false, "#1#", {}, true},
        {1, 1, true, false, false, "#1#", {"mic:1"}, true},
        {1, 1, true, true, false, "#54#", {}, false},
        {1, 1, false, true, false, "#1#", {}, true},
        {2, 55, false, false, false, "#2#", {"recorderVolume:55"}, false},
        {3, 0, true, false, false, "#3#", {"speaker:0"}, true},
        {3, 1, false, false, false, "#3#", {}, true},
        {4, 30, true, false, false, "#4#", {"playerVolume:30"}, false},
        {5, 1, true, false, false, "#5#", {"webcam:1"}, true},
        {5, 0, true, false, true, "#53#", {}, false},
        {5, 0, false, false, true, "#5#", {}, true},
        {12, 2, false, false, false, "#12#", {"recorderDevice:2"}, false},
        {13, 3, true, false, false, "#13#", {"playDevice:3"}, false},
        {36, 1, false, false, false, "#36#", {"agc:1"}, false},
        {52, 0, true, false, false, "#52#", {"vad:0"}, false},
        {7, 5, true, true, true, "#7#", {}, false},
    };
    // The camera's held flag lives in this singleton, so it has to exist before the loop sets the
    // flag.
    C_TBandwitdthManager::Create();
    C_TBandwitdthManager* bandwidth = C_TBandwitdthManager::getInstance();
    for (const auto& row : rows) {
        SCOPED_TRACE(
            QStringLiteral("key %1 value %2 table %3").arg(row.key).arg(row.value).arg(row.table).toStdString());
        ComponentRecorder recorder;
        recorder.m_micHeld = row.micHeld;
        // The two held states reach the core by different routes: this one through the bandwidth
        // manager, the microphone's through the hook.
        bandwidth->m_webcam_stopped_cpu = row.camHeld;
        RecordingGUI gui;
        m_core->SetComponentHooks(recorder.Hooks());
        m_core->m_audioManager = &recorder.m_audio;
        m_core->m_adminGUI = &gui;
        C_TVideoManager videos;
        // The video manager owns the webcam, which refers to recorder.m_calls. The recorder is
        // declared earlier and so is destroyed later.
        videos.SetSource(C_TVideoManager::kWebcamSource, std::make_unique<RecordingWebcam>(recorder.m_calls));
        m_core->m_videoManager = &videos;
        m_core->m_tableStarted = row.table;
        m_core->ResetConf();
        // Gives the key a value that no row writes, so the write under test is a real change. This
        // write may cause calls and messages itself, so both records are cleared after it.
        m_core->SetConf(row.key, 9, false);
        recorder.m_calls.clear();
        gui.m_messages.clear();
        // True only for the two redirected rows, "#54#" and "#53#": the key itself then holds
        // nothing when the write under test is made.
        if (QString::fromLatin1(row.storedKey) != C_TMain::ConfValue(row.key))
            m_core->RemoveConf(row.key);

        m_core->SetConf(row.key, row.value, false);

        EXPECT_EQ(recorder.m_calls, row.calls);
        EXPECT_EQ(m_core->GetConf(QString::fromLatin1(row.storedKey)), QString::number(row.value));
        EXPECT_EQ(gui.m_messages, row.message71 ? QStringList{QStringLiteral("71/0/")} : QStringList());
        // The window, video manager and recorder end with this pass of the loop, so the core must
        // let go of them first.
        m_core->m_adminGUI = nullptr;
        m_core->m_videoManager = nullptr;
        m_core->m_audioManager = nullptr;
    }
    C_TBandwitdthManager::Destroy();
}

// The interface size setting rescales the main window's interface (the scale
// file that the next start reads).
TEST_F(CoreObjectTest, TheInterfaceSizeSettingRescalesTheWindow)
{
    LogCapture log;
    RecordingGUI gui;
    QWidget window;
    gui.m_mainWidget = &window;
    m_core->m_adminGUI = &gui;
    m_core->SetConf(C_TMain::GUI_SCALE, 2, false);
    m_core->m_adminGUI = nullptr;
    // The log line is the evidence that the rescaling ran, so the capture has to be in place
    // before the write.
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TMain::SetGuiScale(2)")));
    EXPECT_EQ(m_core->GetConf(QStringLiteral("#29#")), QStringLiteral("2"));
}

TEST_F(CoreObjectTest, RedirectedWriteLeavesTheMediumAlone)
{
    ComponentRecorder recorder;
    recorder.m_micHeld = true;
    m_core->SetComponentHooks(recorder.Hooks());
    m_core->m_audioManager = &recorder.m_audio;
    // No table has started yet, so this write lands in key 1 although the microphone is held. The
    // next one, at a table, goes to key 54 and leaves the 0 here untouched.
    m_core->SetConf(1, 0, false);
    m_core->m_tableStarted = true;
    m_core->SetConf(1, 1, false);
    m_core->m_audioManager = nullptr;
    EXPECT_EQ(m_core->GetConf(1), 0);
    EXPECT_EQ(m_core->GetConf(54), 1);
    EXPECT_TRUE(recorder.m_calls.isEmpty());
}

TEST_F(CoreObjectTest, WritesWithoutComponentsDoNothingElse)
{
    m_core->m_tableStarted = true;
    // Sweeps past both ends of the named keys, so unknown and negative numbers are written as
    // well. No component was planted, so each side effect has to cope with an empty pointer.
    for (int key = -2; key <= 56; ++key)
        m_core->SetConf(key, 1, false);
    m_core->SetConf(QStringLiteral("Video_Type1"), QStringLiteral("1"), false);
    // Set before the language write, because only while online does that write go on to the
    // account and the modules.
    m_core->m_online = true;
    m_core->SetConf(QStringLiteral("Language"), QStringLiteral("de"), false);
    EXPECT_EQ(m_core->GetConf(5), 1);
}

TEST_F(CoreObjectTest, ForgettingThePasswordEmptiesIt)
{
    m_core->SetConf(QStringLiteral("Pswd"), QStringLiteral("hunter22"), false);
    m_core->SetConf(8, 1, false);
    EXPECT_EQ(m_core->GetConf(QStringLiteral("Pswd")), QStringLiteral("hunter22"));
    // Only the value 0 clears the stored password; the earlier write of 1 left it alone. The flag
    // itself is still stored, as "0".
    m_core->SetConf(8, 0, false);
    EXPECT_EQ(m_core->GetConf(QStringLiteral("Pswd")), QString());
    EXPECT_EQ(m_core->GetConf(QStringLiteral("#8#")), QStringLiteral("0"));
}

TEST_F(CoreObjectTest, SavingAndTheMachineWideMirror)
{
    m_core->DefaultConf();
    m_core->InitCommonConf();
    RecordingGUI gui;
    m_core->m_adminGUI = &gui;

    m_core->SetConf(1, 0, true);
    EXPECT_EQ(ReadConf(UserConfPath())[QStringLiteral("#1#")], QStringLiteral("0"));
    EXPECT_EQ(gui.m_messages, QStringList{QStringLiteral("71/0/")});
    // Key 1 is not one of the machine-wide keys, so saving it must not even create the common
    // file.
    EXPECT_FALSE(QFile::exists(CommonConfPath()));

    // Key 30 is machine-wide, so one saved write has to show up in both files.
    m_core->SetConf(30, 443, true);
    EXPECT_EQ(ReadConf(UserConfPath())[QStringLiteral("#30#")], QStringLiteral("443"));
    EXPECT_EQ(ReadConf(CommonConfPath())[QStringLiteral("#30#")], QStringLiteral("443"));

    // Removal touches the user's settings only. The machine-wide copy stays, in memory and, after
    // the save below, in its file.
    m_core->RemoveConf(30);
    EXPECT_FALSE(m_core->ConfExists(30));
    EXPECT_TRUE(m_core->m_commonConf.Exists(QStringLiteral("#30#")));
    m_core->SaveConf();
    EXPECT_FALSE(ReadConf(UserConfPath()).Exists(QStringLiteral("#30#")));
    EXPECT_TRUE(ReadConf(CommonConfPath()).Exists(QStringLiteral("#30#")));

    // Nothing reaches a file without saving.
    m_core->SetConf(QStringLiteral("ProxyHost"), QStringLiteral("proxy.example"), false);
    EXPECT_FALSE(ReadConf(CommonConfPath()).Exists(QStringLiteral("ProxyHost")));
    // The mirror in memory follows at once even though neither file was written.
    EXPECT_EQ(m_core->m_commonConf[QStringLiteral("ProxyHost")], QStringLiteral("proxy.example"));
    m_core->m_adminGUI = nullptr;
}

TEST_F(CoreObjectTest, AScriptsValueNeverBecomesASetting)
{
    // A value holding a line feed once read back as developer mode.
    m_core->DefaultConf();
    I_TScriptServices* services = I_TScriptServices::Get();
    // Each value tries another line ending before a text that looks like a stored line for key 18.
    // The last one is put together from pieces because a C string literal would end at the null
    // character.
    const QString values[] = {"x\n#18#:=1", "x\r\n#18#:=1", "x\r#18#:=1", QString("x") + QChar(0) + "\n#18#:=1"};
    TestClock clock;
    for (const QString& value : values) {
        services->SetConf(QStringLiteral("Note"), value);
        // A script's settings reach the file at a tick, spaced by the gap.
        clock.Advance(C_TMain::kScriptConfSaveGapMs);
        // This call does the saving, so the clock must be moved past the gap first; otherwise the
        // file could still hold the previous value.
        m_core->Update();
        C_TConfFile stored = ReadConf(UserConfPath());
        EXPECT_EQ(stored[QStringLiteral("Note")], value);
        EXPECT_NE(stored[QStringLiteral("#18#")], QStringLiteral("1"));
    }
    // Empties the settings in memory so that the values checked next can only come from InitConf,
    // not from the writes above. The last value written was values[3].
    m_core->m_conf.Clear();
    m_core->InitConf();
    EXPECT_EQ(m_core->GetConf(18), 0);
    EXPECT_EQ(m_core->GetConf(QStringLiteral("Note")), values[3]);
}

TEST_F(CoreObjectTest, UnwritableFileKeepsValuesInMemory)
{
    m_core->DefaultConf();
    ASSERT_TRUE(QDir().mkpath(UserConfPath())); // a folder where the file should be
    LogCapture log;
    // The save fails because a folder has the file's name. The failure is logged with the path,
    // and the new value still counts for the running core.
    m_core->SetConf(QStringLiteral("Login"), QStringLiteral("ann"), true);
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TConfFile ") + UserConfPath())) << log.Text().toStdString();
    EXPECT_EQ(m_core->GetConf(QStringLiteral("Login")), QStringLiteral("ann"));
}

TEST_F(CoreObjectTest, StringWriteSideEffects)
{
    ComponentRecorder recorder;
    m_core->SetComponentHooks(recorder.Hooks());
    JournalEvents events(recorder.m_calls);
    m_core->m_eventManager = &events;
    JournalModule module(recorder.m_calls);
    C_TAppInterface modules;
    modules.RegisterCallBack(QStringLiteral("Journal"), &module);
    m_core->m_appInterface = &modules;
    C_TLoginManager* login = RecordingLogin::Install(recorder.m_calls);
    // The account hears of a language change only while someone is logged in, which the part after
    // Logout relies on.
    login->SetLogged(true);
    RecordingBackendClient::Install(recorder.m_calls);
    // The digits after "Video_Type" become the event's ID and the value picks its type: 1 gives
    // 57, 0 gives 58, and 2 gives no event. Text that is not a number counts as 0 in both places,
    // so "Video_Typex" yields ID 0 and the value "abc" yields type 58. The prefix is
    // case-sensitive.
    const struct
    {
        const char* name;
        const char* value;
        QStringList calls;
    } rows[] = {
        {"Video_Type3", "1", {"event:57:3"}},     {"Video_Type3", "2", {}}, {"Video_Typex", "0", {"event:58:0"}},
        {"Video_Type12", "abc", {"event:58:12"}}, {"video_Type3", "1", {}}, {"Video_DID3", "1", {}}};
    for (const auto& row : rows) {
        recorder.m_calls.clear();
        m_core->SetConf(QString::fromLatin1(row.name), QString::fromLatin1(row.value), false);
        EXPECT_EQ(recorder.m_calls, row.calls) << row.name << "=" << row.value;
    }

    // The language reaches the account and the modules only while online.
    recorder.m_calls.clear();
    // The core is still offline: the value is stored, but nobody is told.
    m_core->SetConf(QStringLiteral("Language"), QStringLiteral("de"), false);
    EXPECT_TRUE(recorder.m_calls.isEmpty());
    EXPECT_EQ(m_core->GetConf(QStringLiteral("Language")), QStringLiteral("de"));
    m_core->m_online = true;
    m_core->SetConf(QStringLiteral("Language"), QStringLiteral("fr"), false);
    // The order matters too: the account is told before the modules.
    EXPECT_EQ(recorder.m_calls, (QStringList{QStringLiteral("account:language=fr"), QStringLiteral("modules:fr")}));
    login->Logout();
    // Cleared after Logout, so that anything the logout itself noted does not count towards the
    // language write.
    recorder.m_calls.clear();
    m_core->SetConf(QStringLiteral("Language"), QStringLiteral("en"), false);
    EXPECT_EQ(recorder.m_calls, QStringList{QStringLiteral("modules:en")});

    // Both singletons were installed with a reference to recorder.m_calls, so they have to go
    // before the recorder does.
    C_TVorlBE::Destroy();
    C_TLoginManager::Destroy();
    m_core->m_appInterface = nullptr;
    m_core->m_eventManager = nullptr;
}

TEST_F(CoreObjectTest, DateTimeTexts)
{
    // Every field but the year needs padding, so a dropped zero would show: 10 milliseconds must
    // print as "010".
    const QDateTime moment(QDate(2024, 3, 5), QTime(7, 8, 9, 10), Qt::LocalTime);
    EXPECT_EQ(DateTimeToString(moment, true), QStringLiteral("2024.03.05 07:08:09.010"));
    EXPECT_EQ(DateTimeToString(moment, false), QStringLiteral("2024.03.05 07:08:09"));
    EXPECT_EQ(StringToDateTime(QStringLiteral("2024.03.05 07:08:09.010"), true), moment);
    // Text without milliseconds reads back as a full second, 10 ms before the original moment.
    EXPECT_EQ(StringToDateTime(QStringLiteral("2024.03.05 07:08:09"), false), moment.addMSecs(-10));
    // The text has to fit the chosen format entirely: missing milliseconds or other separators
    // give an invalid date, not a partial one.
    EXPECT_FALSE(StringToDateTime(QStringLiteral("2024.03.05 07:08:09"), true).isValid());
    EXPECT_FALSE(StringToDateTime(QStringLiteral("2024-03-05 07:08:09"), false).isValid());
}

TEST_F(CoreObjectTest, RemoteLogQueueAndTheLogHook)
{
    m_core->LogInfo(QStringLiteral("LOAD_TABLE"), QStringLiteral("1"));
    m_core->LogInfo(QStringLiteral("LOAD_TABLE"), QStringLiteral("2"));
    // Entries are kept by name, so the second LOAD_TABLE replaced the first.
    EXPECT_EQ(m_core->m_logInfos.value(QStringLiteral("LOAD_TABLE")), QStringLiteral("2"));

    // Entries of threads that meet a held queue lock wait for it: none is lost.
    {
        std::vector<std::thread> writers;
        std::atomic<int> started{0};
        // Taken before any writer starts, so that their first LogInfo calls run into a held lock.
        m_core->m_logInfosMutex.lock();
        for (int i = 0; i < 4; ++i)
            writers.emplace_back([this, i, &started] {
                ++started;
                for (int n = 0; n < 200; ++n)
                    m_core->LogInfo(QStringLiteral("T%1_%2").arg(i).arg(n), QString::number(n));
            });
        QElapsedTimer bound;
        bound.start();
        // Waits until all four threads are running, but for 2 seconds at most, so a thread that
        // starts late cannot hang the test. The count rises just before a thread's first LogInfo
        // call.
        while (started < 4 && bound.elapsed() < 2000)
            QThread::yieldCurrentThread();
        m_core->m_logInfosMutex.unlock();
        for (std::thread& writer : writers)
            writer.join();
    }
    // 801 entries: the one LOAD_TABLE plus 200 for each of four threads. Thread and step numbers
    // make every name unique, so no entry can replace another. The writers have been joined, so no
    // lock is needed here.
    EXPECT_EQ(m_core->m_logInfos.size(), 1 + 4 * 200);

    // A log with the core's hooks hands its first errors to the queue.
    m_core->m_logInfos.clear();
    C_TLogFile log;
    InstallLogHooks(&log);
    log.Error(QStringLiteral("CoreObjectTest > boom"), QStringLiteral("test#1"));
    EXPECT_TRUE(m_core->m_logInfos.contains(QStringLiteral("ERROR_LOG")));
    EXPECT_TRUE(m_core->m_logInfos.value(QStringLiteral("ERROR_LOG")).contains(QStringLiteral("boom")));
}

// The video decoders read the webcam frame rate from their own threads while
// the GUI thread writes settings (run under the sanitizer build).
TEST_F(CoreObjectTest, FrameRateReadFromAnotherThreadWhileWriting)
{
    // Stores a frame rate before the reader starts. The reader accepts 30 and 15 only, so this
    // default has to be one of them.
    m_core->DefaultConf();
    std::atomic<bool> stop{false};
    std::atomic<long long> reads{0};
    std::atomic<bool> badValue{false};
    // The thread only sets atomics; the expectations are checked on the test's own thread after it
    // has finished.
    QThread* reader = QThread::create([&] {
        while (!stop.load()) {
            // The check and the read are two separate calls. That works here because the writer
            // only ever removes "Key…" entries, so the frame rate cannot vanish in between.
            if (m_core->ConfExists(C_TMain::WEBCAM_RENDERER_FPS)) {
                const int fps = m_core->GetConf(C_TMain::WEBCAM_RENDERER_FPS);
                if (fps != 30 && fps != 15)
                    badValue = true;
            }
            ++reads;
        }
    });
    reader->start();
    // The writes go on until the reader has read meanwhile, however late a
    // loaded machine lets its thread start.
    QElapsedTimer writing;
    writing.start();
    // Runs at least 3000 rounds, then goes on only while the reader has not read once, and for no
    // more than 60 seconds in total.
    for (int i = 0; i < 3000 || (reads.load() == 0 && writing.elapsed() < 60000); ++i) {
        // Alternates between the two accepted values and saves on every 500th round, so file
        // writes also overlap with the reads.
        m_core->SetConf(C_TMain::WEBCAM_RENDERER_FPS, i % 2 ? 15 : 30, i % 500 == 0);
        // Changes other entries meanwhile: 40 names are reused in turn, and every 100th round
        // removes the one just written, so the set of keys grows and shrinks under the reader.
        m_core->SetConf(QStringLiteral("Key%1").arg(i % 40), QString::number(i), false);
        if (i % 100 == 0)
            m_core->RemoveConf(QStringLiteral("Key%1").arg(i % 40));
    }
    stop = true;
    // The lambda uses this function's locals by reference, and a running QThread must not be
    // deleted, so the thread has to finish first.
    reader->wait();
    delete reader;
    EXPECT_FALSE(badValue.load());
    // Guards against an empty pass: without a single read, badValue would be false for no reason.
    EXPECT_GT(reads.load(), 0);
}

} // namespace
