#include "global/CoreMessageIds.h"
#include "global/UIActionIds.h"
#include "manager/BackendFakes.h"
#include "manager/C_TMain.h"
#include "manager/C_TSaveAndExport.h"
#include "manager/CoreFixture.h"
#include "manager/JoinSessionFakes.h"
#include "network/C_TNetworkManager.h"
#include "renderer/C_TRenderer2DQt.h"
#include "renderer/C_TRenderer2DQtSoft.h"
#include "renderer/C_TRendererView2DM.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"
#include "utils/C_TDatetime.h"
#include "utils/MachineInfo.h"
#include "video/C_TBitmapStreamManager.h"
#include "video/C_TDllBitmapStream.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QWidget>

#include <memory>
#include <thread>

namespace {

// Builds a UI action: the u16 id, then the fields in the codec's widths.
class ActionBuilder
{
public:
    explicit ActionBuilder(unsigned short id) { U16(id); }
    ActionBuilder& U8(unsigned char value) { return Fixed(value); }
    ActionBuilder& Bool(bool value) { return Fixed<unsigned char>(value ? 1 : 0); }
    ActionBuilder& U16(unsigned short value) { return Fixed(value); }
    ActionBuilder& U64(unsigned long long value) { return Fixed(value); }
    ActionBuilder& Text(const QString& text) { return Bytes(text.toUtf8()); }
    ActionBuilder& Bytes(const QByteArray& bytes)
    {
        U16(static_cast<unsigned short>(bytes.size()));
        m_bytes.append(bytes);
        return *this;
    }
    C_TByteArray Build() const { return C_TByteArray(m_bytes.constData(), m_bytes.size()); }
    // The action without its last bytes.
    C_TByteArray Cut(int count) const { return C_TByteArray(m_bytes.constData(), m_bytes.size() - count); }

private:
    template <typename T>
    ActionBuilder& Fixed(T value)
    {
        for (unsigned int i = 0; i < sizeof(T); ++i)
            m_bytes.append(static_cast<char>((static_cast<unsigned long long>(value) >> (8 * i)) & 0xFF));
        return *this;
    }
    QByteArray m_bytes;
};

// The meeting's save worker, noting each request as "save:<save><export>".
class RecordingSaveAndExport : public C_TSaveAndExport
{
public:
    explicit RecordingSaveAndExport(QStringList& journal)
        : m_journal(journal)
    {
    }
    void Start(bool save, bool exportMeeting) override
    {
        m_journal << QStringLiteral("save:%1%2").arg(save).arg(exportMeeting);
        C_TSaveAndExport::Start(save, exportMeeting);
    }

private:
    QStringList& m_journal;
};

// Records the calls the core makes into its neighbours and the process.
class LifecycleTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        if (HasFatalFailure())
            return;
        C_TMain::S_TComponentHooks hooks;
        hooks.backendLogInfo = [this](const QString& key, const QString& value, bool f1, bool f2, bool f3) {
            m_calls << QStringLiteral("log:%1=%2:%3%4%5").arg(key, value).arg(f1).arg(f2).arg(f3);
        };
        hooks.contactAdd = [this](const QString& contact) { m_calls << QStringLiteral("contactAdd:") + contact; };
        hooks.contactSetNick = [this](const QString& contact, const QString& nick) {
            m_calls << QStringLiteral("nick:%1:%2").arg(contact, nick);
        };
        m_core->SetComponentHooks(hooks);
        RecordingLogin::Install(m_calls);
        m_core->m_saveAndExport = new RecordingSaveAndExport(m_calls); // the core's to delete

        C_TMain::S_TProcessControl control;
        control.exit = [this](int code) { m_calls << QStringLiteral("exit:%1").arg(code); };
        control.kill = [this] { m_calls << QStringLiteral("kill"); };
        control.startDetached = [this](const QStringList& arguments) {
            m_calls << QStringLiteral("start:") + arguments.join(QLatin1Char(' '));
            return true;
        };
        C_TMain::SetProcessControl(control);
        m_core->m_adminGUI = &m_gui;
    }

    void TearDown() override
    {
        C_TMain::SetProcessControl(C_TMain::DefaultProcessControl());
        delete m_core->m_saveAndExport;
        m_core->m_saveAndExport = nullptr;
        I_TPackageManager::Destroy();
        C_TVorlBE::Destroy();
        C_TLoginManager::Destroy();
        CoreFixture::TearDown();
    }

    void Run(const C_TByteArray& action)
    {
        m_core->AddUIAction(action);
        m_core->ManageUIActions();
    }

    RecordingGUI m_gui;
    QStringList m_calls;
};

TEST_F(LifecycleTest, UIActionsReachTheirTargets)
{
    RecordingBackendClient::Install(m_calls)->m_code = 7;
    const struct
    {
        C_TByteArray action;
        QStringList calls;
        QStringList messages;
    } rows[] = {
        {ActionBuilder(UIACTION_LOGIN).Text(QStringLiteral("a@b.c")).Text(QStringLiteral("pw")).Bool(true).Build(),
         {QStringLiteral("requestLogin:a@b.c:pw")},
         {}},
        {ActionBuilder(UIACTION_FEEDBACK).U16(4).Text(QString()).Build(),
         {QStringLiteral("log:FEEDBACK_GLOBAL=4:110")},
         {}},
        {ActionBuilder(UIACTION_FEEDBACK).U16(5).Text(QStringLiteral("more")).Build(),
         {QStringLiteral("log:FEEDBACK_GLOBAL=5:110"), QStringLiteral("log:FEEDBACK_SUGGEST=more:110")},
         {}},
        {ActionBuilder(UIACTION_ADD_CONTACT).Text(QString()).Build(), {}, {}},
        {ActionBuilder(UIACTION_ADD_CONTACT).Text(QStringLiteral("x@y.z")).Build(),
         {QStringLiteral("contactAdd:x@y.z")},
         {}},
        {ActionBuilder(UIACTION_CONTACT_NICK).Text(QStringLiteral("Bob")).Text(QStringLiteral("c1")).Build(),
         {QStringLiteral("nick:c1:Bob")},
         {QStringLiteral("33/0/c1#|:|~Bob")}},
        {ActionBuilder(UIACTION_UPDATE_ACCOUNT)
             .Text(QStringLiteral("n"))
             .Text(QStringLiteral("f"))
             .Text(QStringLiteral("l"))
             .Text(QStringLiteral("c"))
             .Text(QStringLiteral("p"))
             .Build(),
         {QStringLiteral("account:nickname=n,phone=p,firstName=f,lastName=l,company=c")},
         {QStringLiteral("35/7/")}},
        {ActionBuilder(UIACTION_DELETE_CONTACT).Text(QString()).Build(), {}, {}},
        {ActionBuilder(UIACTION_ENSURE_CHAT_VISIBLE).Bool(false).U64(0).Build(), {}, {QStringLiteral("72/0/")}},
        {ActionBuilder(UIACTION_ENSURE_CHAT_VISIBLE).Bool(true).U64(255).Build(), {}, {QStringLiteral("72/1/ff")}},
        {ActionBuilder(UIACTION_SAVE_AND_EXPORT).Bool(true).Bool(false).Build(), {QStringLiteral("save:10")}, {}},
        // Not actions of the main window: dropped.
        {ActionBuilder(2).Build(), {}, {}},
        {ActionBuilder(89).Build(), {}, {}},
        {ActionBuilder(91).Build(), {}, {}},
    };
    for (const auto& row : rows) {
        unsigned short id = 0;
        row.action.GetData(0, id);
        SCOPED_TRACE(id);
        m_calls.clear();
        m_gui.m_messages.clear();
        Run(row.action);
        EXPECT_EQ(m_calls, row.calls);
        EXPECT_EQ(m_gui.m_messages, row.messages);
    }
    EXPECT_EQ(m_core->GetConf(C_TMain::REMEMBER_PASSWD), 1) << "action 5 stores its remember flag";
    EXPECT_EQ(m_core->GetConf(QStringLiteral("CONTACT_PSEUDO_c1")), QStringLiteral("Bob"));
}

// A projector turned on stops the screen share; turned off it leaves it.
TEST_F(LifecycleTest, ProjectorOnStopsTheScreenShare)
{
    class Share : public C_TDllBitmapStream
    {
    public:
        void Stop() override { ++m_stops; }
        int m_stops = 0;
    };
    class Streams : public C_TBitmapStreamManager
    {
    public:
        I_TBitmapStream* GetBitmapSource(unsigned int id) override
        {
            return id == SOURCE_SCREEN_SHARE ? &m_share : nullptr;
        }
        Share m_share;
    } streams;
    m_core->m_bitmapStreamManager = &streams;
    Run(ActionBuilder(UIACTION_PROJECTOR_UPDATE).U16(800).U16(600).Bool(false).Build());
    EXPECT_EQ(streams.m_share.m_stops, 0);
    Run(ActionBuilder(UIACTION_PROJECTOR_UPDATE).U16(800).U16(600).Bool(true).Build());
    EXPECT_EQ(streams.m_share.m_stops, 1);
    m_core->m_bitmapStreamManager = nullptr;
}

TEST_F(LifecycleTest, ShortActionIsDroppedWithAnErrorAndTheNextStillRuns)
{
    LogCapture log;
    const ActionBuilder nick =
        ActionBuilder(UIACTION_CONTACT_NICK).Text(QStringLiteral("Bob")).Text(QStringLiteral("c1"));
    m_core->AddUIAction(nick.Cut(1));
    m_core->AddUIAction(ActionBuilder(UIACTION_ENSURE_CHAT_VISIBLE).Bool(true).U64(16).Build());
    m_core->ManageUIActions();
    EXPECT_TRUE(m_calls.isEmpty());
    EXPECT_EQ(m_gui.m_messages, QStringList{QStringLiteral("72/1/10")});
    EXPECT_TRUE(log.Contains(QStringLiteral("action 33 shorter than its fields")));
    EXPECT_FALSE(m_core->ConfExists(QStringLiteral("CONTACT_PSEUDO_c1")));
    EXPECT_TRUE(m_core->m_uiActions.isEmpty());
}

// Every action that carries fields reads them all before it acts: one byte
// short, it is dropped with an error and nothing reaches a component, the
// window or the settings.
TEST_F(LifecycleTest, EveryActionOneByteShortChangesNothing)
{
    m_core->DefaultConf();
    const QString text = QStringLiteral("t");
    const ActionBuilder actions[] = {
        ActionBuilder(UIACTION_LOGIN).Text(text).Text(text).Bool(true),
        ActionBuilder(UIACTION_CREATE_ACCOUNT)
            .Text(text)
            .Text(text)
            .Text(text)
            .Text(text)
            .Text(text)
            .Text(text)
            .Text(text)
            .Text(text),
        ActionBuilder(UIACTION_JOIN_MEETING).Text(text).Text(text),
        ActionBuilder(UIACTION_ALLOW_USER).U64(7).Bool(true),
        ActionBuilder(UIACTION_SEND_LOG).Text(text),
        ActionBuilder(UIACTION_SETTINGS)
            .U16(1)
            .U16(2)
            .Bool(true)
            .Bool(true)
            .Bool(true)
            .Bool(true)
            .Bool(true)
            .Bool(true)
            .Bool(true)
            .Text(text),
        ActionBuilder(UIACTION_PROXY).Text(text).U16(3128).Text(text).Text(text).U8(1).Bool(true).U16(443),
        ActionBuilder(UIACTION_FEEDBACK).U16(4).Text(text),
        ActionBuilder(UIACTION_RESET_PASSWORD).Text(text),
        ActionBuilder(UIACTION_ADD_CONTACT).Text(text),
        ActionBuilder(UIACTION_CONFIRM_CONTACT).Text(text),
        ActionBuilder(UIACTION_REFUSE_CONTACT).Text(text),
        ActionBuilder(UIACTION_CONTACT_NICK).Text(text).Text(text),
        ActionBuilder(UIACTION_UPDATE_ACCOUNT).Text(text).Text(text).Text(text).Text(text).Text(text),
        ActionBuilder(UIACTION_DELETE_CONTACT).Text(text),
        ActionBuilder(UIACTION_INVITE).Text(text).Text(text),
        ActionBuilder(UIACTION_PROJECTOR_UPDATE).U16(800).U16(600).Bool(true),
        ActionBuilder(UIACTION_SEND_CRASH).Bool(true),
        ActionBuilder(UIACTION_ENSURE_CHAT_VISIBLE).Bool(true).U64(16),
        ActionBuilder(UIACTION_EDIT_TEXT_CHANGED).Text(text),
        ActionBuilder(UIACTION_SAVE_AND_EXPORT).Bool(true).Bool(true),
        ActionBuilder(UIACTION_ROOM_PASSWORD).Bytes(QByteArrayLiteral("pw")),
    };
    const QList<int> settings = {C_TMain::REMEMBER_PASSWD, C_TMain::MICRO_VOLUME, C_TMain::PROXY_ENABLE,
                                 C_TMain::SERVER_PORT, C_TMain::MAXIMISED_AT_STARTUP};
    QList<int> before;
    for (const int key : settings)
        before << m_core->GetConf(key);
    for (const ActionBuilder& action : actions) {
        unsigned short id = 0;
        const C_TByteArray bytes = action.Cut(1);
        bytes.GetData(0, id);
        SCOPED_TRACE(id);
        m_gui.m_messages.clear();
        LogCapture log;
        Run(bytes);
        EXPECT_TRUE(log.Contains(QStringLiteral("action %1 shorter than its fields").arg(id)));
        EXPECT_TRUE(m_calls.isEmpty()) << m_calls.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(m_gui.m_messages.isEmpty());
    }
    for (int i = 0; i < settings.size(); ++i)
        EXPECT_EQ(m_core->GetConf(settings.at(i)), before.at(i)) << settings.at(i);
}

TEST_F(LifecycleTest, SettingsActionStoresEveryField)
{
    m_core->DefaultConf();
    Run(ActionBuilder(UIACTION_SETTINGS)
            .U16(40)
            .U16(60)
            .Bool(false)
            .Bool(true)
            .Bool(false)
            .Bool(true)
            .Bool(false)
            .Bool(true)
            .Bool(true)
            .Text(QString())
            .Build());
    const QList<QPair<int, int>> expected = {{2, 40}, {4, 60}, {8, 0},  {21, 1}, {23, 0},
                                             {24, 1}, {25, 0}, {33, 1}, {26, 1}};
    for (const auto& entry : expected)
        EXPECT_EQ(m_core->GetConf(entry.first), entry.second) << entry.first;
    EXPECT_EQ(ReadConf(UserConfPath())[C_TMain::ConfValue(26)], QStringLiteral("1")) << "saved";
}

TEST_F(LifecycleTest, SendInitOnAnEmptyStore)
{
    m_core->SendInit();
    ASSERT_EQ(m_gui.m_messages.size(), 1);
    const QString message = m_gui.m_messages.first();
    ASSERT_TRUE(message.startsWith(QStringLiteral("1/0/")));
    const QString text = message.mid(4);
    EXPECT_TRUE(text.endsWith(QStringLiteral("#|:|~")));
    const QStringList fields = text.split(QStringLiteral("#|:|~"));
    ASSERT_EQ(fields.size(), 25);
    EXPECT_TRUE(fields.at(4).isEmpty());
    for (const int integer : {5, 6, 7, 8, 9, 11, 12, 13, 15, 18, 19, 20, 21, 22, 23})
        EXPECT_EQ(fields.at(integer), QStringLiteral("0")) << integer;
    for (const int string : {0, 1, 2, 3, 10, 14, 16, 17})
        EXPECT_TRUE(fields.at(string).isEmpty()) << string;
}

TEST_F(LifecycleTest, ResetPopupsForgetsOnlyThePopupChoices)
{
    m_core->DefaultConf();
    for (const char* key : {"Show_help", "show_keep", "ShowCodeDialog", "ShowCodeDialogMore", "followReminder"})
        m_core->SetConf(QString::fromLatin1(key), QStringLiteral("1"), false);
    m_core->SaveConf();
    m_core->resetPopups();
    EXPECT_FALSE(m_core->ConfExists(QStringLiteral("Show_help")));
    EXPECT_FALSE(m_core->ConfExists(QStringLiteral("ShowCodeDialog")));
    EXPECT_FALSE(m_core->ConfExists(QStringLiteral("followReminder")));
    EXPECT_TRUE(m_core->ConfExists(QStringLiteral("show_keep")));
    EXPECT_TRUE(m_core->ConfExists(QStringLiteral("ShowCodeDialogMore")));
}

TEST_F(LifecycleTest, OnlineStartReportsTheClientInOrder)
{
    m_core->m_freshStart = false;
    m_core->OnlineStart();
    const QStringList expected = {QStringLiteral("log:VERSION=corvale1.6.8.5680:010"),
                                  QStringLiteral("log:OS=") + GetDeviceOSVersionString() + QStringLiteral(":110"),
                                  QStringLiteral("log:DEALER=Orbanique:110"),
                                  QStringLiteral("log:RENDERER=Soft:110"),
                                  QStringLiteral("log:USER=Not admin not box:110"),
                                  QStringLiteral("login"),
                                  QStringLiteral("log:DEVICEID=:010")};
    EXPECT_EQ(m_calls, expected);
    EXPECT_EQ(m_gui.m_messages, QStringList{QStringLiteral("2/1/")});
    EXPECT_FALSE(m_core->m_online) << "no network";

    m_calls.clear();
    m_core->SetConf(QStringLiteral("Touch_Enabled"), QString(), false);
    m_core->OnlineStart();
    EXPECT_EQ(m_calls.last(), QStringLiteral("log:TOUCH_ENABLED=:110"));
}

// With the network up, the update check counts as done and the client goes
// online even though the backend answered nothing: the login is the
// backend's own affair, retried by its client.
TEST_F(LifecycleTest, OnlineStartGoesOnlineWhenTheNetworkIsUpWhateverTheBackendSays)
{
    C_TNetworkManager::SetConfigurationSource([] {
        return QList<C_TNetworkManager::S_TNetworkConf>{{QStringLiteral("eth0"), true}};
    });
    C_TNetworkManager network;
    network.ResetOK();
    C_TNetworkManager* const own = m_core->m_networkManager;
    m_core->m_networkManager = &network;

    m_core->OnlineStart();
    EXPECT_TRUE(m_calls.contains(QStringLiteral("login")));
    EXPECT_TRUE(m_core->m_upgradeChecked);
    EXPECT_TRUE(m_core->m_online);

    m_core->m_networkManager = own;
    C_TNetworkManager::SetConfigurationSource({});
}

// The window hears message 2 twice: from the online start (1), then from
// Start itself, 1 after a restart and 0 on a fresh start.
TEST_F(LifecycleTest, StartTellsTheWindowWhetherItRestarted)
{
    const struct
    {
        bool freshStart;
        QStringList messages;
    } rows[] = {
        {false, {QStringLiteral("2/1/"), QStringLiteral("2/1/")}},
        {true, {QStringLiteral("2/1/"), QStringLiteral("2/0/")}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.freshStart);
        m_gui.m_messages.clear();
        m_core->m_freshStart = row.freshStart;
        LogCapture log;
        m_core->Start();
        EXPECT_EQ(m_gui.m_messages.filter(QRegularExpression(QStringLiteral("^2/"))), row.messages);
        EXPECT_TRUE(log.Contains(QStringLiteral("C_TMain::Start() End")));
        EXPECT_FALSE(m_core->m_scriptPaused);
    }
}

TEST_F(LifecycleTest, ExitSavesTheCleanEndBeforeAskingTheWindow)
{
    m_core->DefaultConf();
    m_gui.m_messages.clear();
    m_core->Exit();
    EXPECT_EQ(m_gui.m_messages, QStringList{QStringLiteral("0/0/")});
    EXPECT_EQ(ReadConf(UserConfPath())[C_TMain::ConfValue(9)], QStringLiteral("1"));

    // In a table: the script decides, or the window in developer mode.
    m_gui.m_messages.clear();
    m_core->m_tableStarted = true;
    RecordingPackages* packages = RecordingPackages::Install();
    ASSERT_TRUE(packages->Load(QStringLiteral("Board")));
    m_core->Exit();
    EXPECT_EQ(packages->Current()->m_bridge.m_calls, QStringList{QStringLiteral("quit:1")});
    EXPECT_TRUE(m_gui.m_messages.isEmpty());
    m_core->SetConf(C_TMain::DEV_MODE, 1, false);
    m_core->Exit();
    EXPECT_EQ(m_gui.m_messages, QStringList{QStringLiteral("20/0/")});
}

TEST_F(LifecycleTest, StopReportsTheUptimeOnlyWithANetwork)
{
    EXPECT_EQ(C_TMain::UptimeText((3600 + 2 * 60 + 5) * 1000ULL), QStringLiteral("01h02m05s"));
    EXPECT_EQ(C_TMain::UptimeText(0), QStringLiteral("00h00m00s"));
    // 64-bit uptime: 50 days do not wrap at 2^32 ms.
    EXPECT_EQ(C_TMain::UptimeText(50ULL * 24 * 3600000), QStringLiteral("1200h00m00s"));

    m_core->Stop();
    EXPECT_TRUE(m_calls.filter(QStringLiteral("STOP")).isEmpty()) << "no network";
    EXPECT_TRUE(m_core->m_deleteAsked);
    EXPECT_FALSE(m_core->m_scriptRunning);
}

TEST_F(LifecycleTest, ShutRelaunchesOnceThenTheFallbackTicksEndTheProcess)
{
    m_core->m_restartAsked = true;
    m_core->Shut();
    EXPECT_EQ(m_calls, (QStringList{QStringLiteral("start:/restart"), QStringLiteral("kill")}));
    EXPECT_TRUE(m_core->m_stopAsked);

    // The process survived the kill: Stop, DeleteComponents, then the exit.
    m_calls.clear();
    m_core->Update();
    EXPECT_TRUE(m_core->m_deleteAsked);
    m_core->Update();
    EXPECT_TRUE(m_core->m_componentsDeleted);
    EXPECT_TRUE(m_gui.m_messages.contains(QStringLiteral("stop")));
    m_core->Update();
    EXPECT_EQ(m_calls.filter(QStringLiteral("start:")).size(), 0) << "one relaunch per process";
    EXPECT_EQ(m_calls.last(), QStringLiteral("exit:0"));
}

// The window that gives the OpenGL board its parent.
class ParentingGUI : public RecordingGUI
{
public:
    QWidget* GetParentForRenderer() override { return m_parent.get(); }
    std::unique_ptr<QWidget> m_parent = std::make_unique<QWidget>();
};

// Start makes the one board widget of the renderer the OpenGL probe chose
// and opens the view's scenes; the board is the table widget until the
// widget goes, even when its window takes it along.
TEST_F(LifecycleTest, StartMakesTheBoardOfTheChosenRenderer)
{
    const bool savedOpenGL = C_TMain::openGLOK;
    for (const bool openGL : {false, true}) {
        SCOPED_TRACE(openGL);
        C_TMain::openGLOK = openGL;
        ParentingGUI gui;
        m_core->m_adminGUI = &gui;
        C_TRendererView2DM::Create();
        EXPECT_EQ(m_core->GetTableWidget(), nullptr);

        m_core->Start();
        QWidget* board = m_core->GetTableWidget();
        ASSERT_NE(board, nullptr);
        QWidget* const openGLBoard = C_TRenderer2DQt::getInstance();
        QWidget* const softBoard = C_TRenderer2DQtSoft::getInstance();
        EXPECT_EQ(board, openGL ? openGLBoard : softBoard);
        EXPECT_EQ(openGL ? softBoard : openGLBoard, nullptr) << "exactly one renderer";
        EXPECT_EQ(board->parentWidget(), openGL ? gui.m_parent.get() : nullptr);
        EXPECT_NE(C_TRendererView2DM::getInstance()->GetScene(0), nullptr) << "the view's scenes are open";

        // The window's page takes the board along when it goes.
        auto page = std::make_unique<QWidget>();
        board->setParent(page.get());
        page.reset();
        EXPECT_EQ(m_core->GetTableWidget(), nullptr);
        EXPECT_EQ(C_TRenderer2DQt::getInstance(), nullptr);
        EXPECT_EQ(C_TRenderer2DQtSoft::getInstance(), nullptr);

        C_TRendererView2DM::Destroy();
        m_core->m_adminGUI = &m_gui;
    }
    C_TMain::openGLOK = savedOpenGL;
}

TEST_F(LifecycleTest, StartDoesNothingAfterShut)
{
    m_core->Shut();
    m_calls.clear();
    m_core->Start();
    EXPECT_TRUE(m_calls.isEmpty());
    EXPECT_TRUE(m_gui.m_messages.isEmpty());
}

TEST_F(LifecycleTest, CoreMessagesFromOtherThreadsArriveInOrderOnTheGuiThread)
{
    std::thread sender([this] {
        for (int i = 0; i < 20; ++i)
            m_core->CoreCallToGUI(CORE_MSG_JOIN_PROGRESS, i, QString());
    });
    sender.join();
    EXPECT_TRUE(m_gui.m_messages.isEmpty()) << "queued, not called on the sender's thread";
    QCoreApplication::processEvents();
    ASSERT_EQ(m_gui.m_messages.size(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(m_gui.m_messages.at(i), QStringLiteral("44/%1/").arg(i));
}

TEST(ImageMemory, AFourthAndTwentiethOfTheMachinesMemory)
{
    EXPECT_EQ(ImageMemoryLimit(17179869184ULL), 715827882ULL);
    EXPECT_EQ(ImageMemoryLimit(0), 536870912ULL) << "unknown memory keeps the default";
}

} // namespace
