#include "manager/C_TRoomConnector.h"
#include "manager/C_TSaveManager.h"
#include "manager/CoreFixture.h"
#include "manager/JoinSessionFakes.h"
#include "network/C_TNetworkManager.h"
#include "support/TestClock.h"

#include <QFile>

#include <memory>

namespace {

// Records what the home page's save check asks of the save manager; the save
// it adds gets id 7.
class RecordingSaves : public C_TSaveManager
{
public:
    int AddCustomSaveToSaveList(const QString& folder, bool storeId) override
    {
        m_calls << QStringLiteral("add:") + folder;
        if (storeId)
            C_TMain::getInstance()->m_saveToLoadId = 7;
        return 7;
    }
    bool LoadSave(unsigned long long id, bool /*copy*/) override
    {
        m_calls << QStringLiteral("load:%1").arg(id);
        return true;
    }
    bool NeedToJoin(QString& room) override
    {
        room = m_room;
        return !m_room.isEmpty();
    }
    QStringList m_calls;
    QString m_room;
};

// The join targets of the core, with a recording window and package manager
// on the test clock.
class JoinTargetsTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_packages = RecordingPackages::Install();
        m_saves = new RecordingSaves;
        m_core->m_saveManager = m_saves;
        m_core->SetupUI(&m_gui, nullptr, false, false, false);
        m_gui.m_messages.clear();
    }

    void TearDown() override
    {
        delete m_core->m_roomConnector;
        m_core->m_roomConnector = nullptr;
        m_core->m_networkManager = nullptr;
        m_network.reset();
        C_TNetworkManager::SetConfigurationSource({});
        delete m_core->m_saveManager;
        m_core->m_saveManager = nullptr;
        I_TPackageManager::Destroy();
        CoreFixture::TearDown();
    }

    QStringList Messages(int id) const
    {
        QStringList found;
        for (const QString& message : m_gui.m_messages)
            if (message.startsWith(QString::number(id) + QLatin1Char('/')))
                found << message;
        return found;
    }
    QString LockPath() const { return m_user.File(QStringLiteral("toLoad.lock")); }
    void WriteLock(const QByteArray& bytes) const
    {
        QFile lock(LockPath());
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lock.write(bytes);
    }
    // A connectivity checker that reports the network up.
    void NetworkUp()
    {
        C_TNetworkManager::SetConfigurationSource([] {
            return QList<C_TNetworkManager::S_TNetworkConf>{{QStringLiteral("eth0"), true}};
        });
        m_network = std::make_unique<C_TNetworkManager>();
        m_network->ResetOK();
        m_core->m_networkManager = m_network.get();
    }

    TestClock m_clock;
    RecordingGUI m_gui;
    RecordingPackages* m_packages = nullptr;
    RecordingSaves* m_saves = nullptr;
    std::unique_ptr<C_TNetworkManager> m_network;
};

TEST_F(JoinTargetsTest, LinksDuringAMeetingAreDroppedWithOneNoticePerQuietSecond)
{
    m_core->m_inAMeeting = true;
    for (int i = 0; i < 3; ++i) {
        m_core->SetLinkToJoin(QStringLiteral("corvale://?code=%1").arg(i), QString());
        m_clock.Advance(400);
    }
    EXPECT_EQ(Messages(94), QStringList{QStringLiteral("94/0/")}) << "each link moves the next notice on";
    EXPECT_TRUE(m_core->m_linkToJoin.isEmpty());

    m_clock.Advance(1001 - 400);
    m_core->SetLinkToJoin(QStringLiteral("corvale://?code=9"), QString());
    EXPECT_EQ(Messages(94).size(), 2);

    // Outside a meeting a link waits for the join check, its password with it.
    m_core->m_inAMeeting = false;
    m_core->m_scriptInitArgument = QStringLiteral("option");
    m_core->SetLinkToJoin(QStringLiteral("corvale://?code=10"), QStringLiteral("pw"));
    EXPECT_EQ(m_core->m_linkToJoin, QStringLiteral("corvale://?code=10"));
    EXPECT_EQ(m_core->m_joinArgument, QStringLiteral("pw"));
    EXPECT_TRUE(m_core->m_scriptInitArgument.isEmpty());
}

// A session opened on another device waits for the meeting's end, then
// joins by its code with no password, even with a link's password pending
// beside it; its parameter is the one the table's TInitLocal receives.
TEST_F(JoinTargetsTest, ADeviceJoinWaitsForTheMeetingsEndAndJoinsByItsCodeWithItsParameter)
{
    m_core->m_scriptInitArgument = QStringLiteral("earlier");
    m_core->m_inAMeeting = true;
    m_core->SetDeviceJoinSession(QStringLiteral("DEV42"), QStringLiteral("owner-key"), QStringLiteral("seat=3"));
    EXPECT_EQ(m_core->GetChosenPackageParameter(), QStringLiteral("seat=3"));
    m_core->m_joinArgument = QStringLiteral("a link's password");
    m_core->CheckRoomToJoin();
    EXPECT_EQ(m_core->m_roomConnector, nullptr) << "nothing joins during a meeting";

    m_core->m_inAMeeting = false;
    m_core->CheckRoomToJoin();
    ASSERT_NE(m_core->m_roomConnector, nullptr);
    EXPECT_EQ(m_core->m_roomConnector->GetCode(), QStringLiteral("DEV42"));
    EXPECT_TRUE(m_core->m_deviceJoinCode.isEmpty()) << "joined once";
    EXPECT_EQ(m_core->m_joinArgument, QStringLiteral("a link's password")) << "not the device join's";
    EXPECT_EQ(m_core->GetChosenPackageParameter(), QStringLiteral("seat=3"));

    // A later link forgets the device join's parameter.
    m_core->SetLinkToJoin(QStringLiteral("corvale://?code=10"), QString());
    EXPECT_TRUE(m_core->GetChosenPackageParameter().isEmpty());
}

TEST_F(JoinTargetsTest, ARoomTargetTakesTheCustomPackageOnlyForAnOrdinaryRoomInDeveloperMode)
{
    struct S_TCase
    {
        const char* name;
        int kind;
        int devMode;
        int custom;
        bool stored; // whether "CurrentPackagECustom" exists
        QString package;
    };
    const S_TCase cases[] = {
        {"ordinary room, developer mode, custom package", 0, 1, 1, true, QStringLiteral("MyDev")},
        {"no stored custom package", 0, 1, 1, false, QString()},
        {"a room of kind 3 keeps the given package", 3, 1, 1, true, QStringLiteral("Quiz")},
        {"no developer mode", 0, 0, 1, true, QStringLiteral("Quiz")},
        {"no custom package selected", 0, 1, 0, true, QStringLiteral("Quiz")},
    };
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_core->SetConf(C_TMain::DEV_MODE, c.devMode, false);
        m_core->SetConf(C_TMain::PACKAGE_CUSTOM, c.custom, false);
        m_core->RemoveConf(QStringLiteral("CurrentPackagECustom"));
        if (c.stored)
            m_core->SetConf(QStringLiteral("CurrentPackagECustom"), QStringLiteral("MyDev"), false);
        S_TRooms room;
        room.m_id = QStringLiteral("42");
        room.m_kind = c.kind;
        m_core->SetRoomToJoin(room, QStringLiteral("Quiz"), QStringLiteral("pw"));
        EXPECT_EQ(m_core->m_roomToJoin.m_id, QStringLiteral("42"));
        EXPECT_EQ(m_core->m_roomToJoinPackage, c.package);
        EXPECT_EQ(m_core->m_joinArgument, QStringLiteral("pw"));
    }
}

TEST_F(JoinTargetsTest, OnlyTheExactReconnectTextRejoinsAndTwoFailuresLeadHome)
{
    // Without a backend every join of this connector fails.
    m_core->m_roomConnector = C_TRoomConnector::ConnectByCode(QStringLiteral("C0DE"));

    m_core->JoinAMeeting(QStringLiteral("#ROOM_reconnect#"), QString());
    EXPECT_TRUE(Messages(13).isEmpty());
    EXPECT_TRUE(m_packages->m_loads.isEmpty());

    struct S_TCase
    {
        const char* name;
        bool network;
        int attempts;
    };
    const S_TCase cases[] = {
        {"on a disconnected network one attempt", false, 1},
        {"on a connected network a second attempt", true, 2},
    };
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.network)
            NetworkUp();
        m_gui.m_messages.clear();
        m_packages->m_loads.clear();
        m_packages->Shut();
        m_core->JoinAMeeting(QStringLiteral("#room_reconnect#"), QString());
        EXPECT_EQ(Messages(13).size(), c.attempts);
        EXPECT_EQ(m_packages->m_loads, QStringList{QStringLiteral("Main")}) << "back to the home script";
    }

    // In a meeting nothing is rejoined.
    m_gui.m_messages.clear();
    m_core->m_inAMeeting = true;
    m_core->JoinAMeeting(QStringLiteral("#room_reconnect#"), QString());
    EXPECT_TRUE(Messages(13).isEmpty());
}

TEST_F(JoinTargetsTest, OnlyALowerCaseSaveExtensionIsRememberedInTheLockFile)
{
    m_core->SetArgsSaveToLoad(QStringLiteral("/home/ann/table.VRSO"));
    EXPECT_TRUE(m_core->m_saveToLoad.isEmpty());
    EXPECT_FALSE(QFile::exists(LockPath()));
    m_core->SetArgsSaveToLoad(QString());
    EXPECT_FALSE(QFile::exists(LockPath()));

    const QString path = QStringLiteral("/home/ann/tablé.vrso");
    m_core->SetArgsSaveToLoad(path);
    EXPECT_EQ(m_core->m_saveToLoad, path);
    QFile lock(LockPath());
    ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
    EXPECT_EQ(lock.readAll(), path.toUtf8()) << "UTF-8, no terminator, no line end";
}

TEST_F(JoinTargetsTest, TheHomePageOpensTheSaveTheLockFileNames)
{
    struct S_TCase
    {
        const char* name;
        QByteArray lock; // null: no file
        QStringList calls;
    };
    const S_TCase cases[] = {
        {"a save path", "/s/a.vrso", {QStringLiteral("add:/s/a.vrso"), QStringLiteral("load:7")}},
        {"read up to the first zero byte",
         QByteArray("/s/b.vrso\0/etc/passwd", 21),
         {QStringLiteral("add:/s/b.vrso"), QStringLiteral("load:7")}},
        {"an empty file", "", {}},
        {"no file", QByteArray(), {}},
    };
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_saves->m_calls.clear();
        if (!c.lock.isNull())
            WriteLock(c.lock);
        EXPECT_TRUE(m_core->CheckLoadSaveAtHome().isEmpty());
        EXPECT_EQ(m_saves->m_calls, c.calls);
        EXPECT_FALSE(QFile::exists(LockPath())) << "the lock file is read once";
        EXPECT_TRUE(m_core->m_saveToLoad.isEmpty());
        EXPECT_EQ(m_core->m_saveToLoadId, 0);
    }

    // The save's room is handed to the window to join; in a meeting the file waits.
    m_saves->m_room = QStringLiteral("room-7");
    WriteLock("/s/c.vrso");
    EXPECT_EQ(m_core->CheckLoadSaveAtHome(), QStringLiteral("room-7"));
    WriteLock("/s/d.vrso");
    m_core->m_inAMeeting = true;
    m_saves->m_calls.clear();
    EXPECT_TRUE(m_core->CheckLoadSaveAtHome().isEmpty());
    EXPECT_TRUE(m_saves->m_calls.isEmpty());
    EXPECT_TRUE(QFile::exists(LockPath()));
}

TEST_F(JoinTargetsTest, ThePrivateMeetingOfAPackageIsFoundOrCreated)
{
    const auto meeting = [](const char* package, const char* code) {
        S_TRooms room;
        room.m_packageKey = QString::fromLatin1(package);
        room.m_meetingCode = QString::fromLatin1(code);
        return room;
    };
    struct S_TCase
    {
        const char* name;
        QList<S_TRooms> before;
        QList<S_TRooms> after; // the list once the meeting is created
        int createResult;
        QString code;
        int creations;
    };
    const S_TCase cases[] = {
        {"the package's own meeting, letter case aside",
         {meeting("Other", "m-1"), meeting("QUIZ", "m-2")},
         {},
         0,
         QStringLiteral("m-2"),
         0},
        {"else any meeting that is not the contact one",
         {meeting("contact", "m-c"), meeting("Other", "m-1")},
         {},
         0,
         QStringLiteral("m-1"),
         0},
        {"a contact-only list creates a meeting",
         {meeting("CONTACT", "m-c")},
         {meeting("CONTACT", "m-c"), meeting("Quiz", "m-new")},
         0,
         QStringLiteral("m-new"),
         1},
        {"a refused creation answers empty", {meeting("CONTACT", "m-c")}, {}, 215, QString(), 1},
        {"a created meeting missing from the new list answers empty, never a stale code",
         {meeting("CONTACT", "m-c")},
         {meeting("CONTACT", "m-c")},
         0,
         QString(),
         1},
    };
    const C_TMain::S_TComponentHooks kept = m_core->GetComponentHooks();
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        QList<S_TRooms> list = c.before;
        int creations = 0;
        m_core->m_rarezizIdarForPackage = meeting("Old", "m-stale");
        C_TMain::S_TComponentHooks hooks = m_core->GetComponentHooks();
        hooks.privateMeetings = [&list] { return list; };
        hooks.createMeeting = [&](const QString& package) {
            EXPECT_EQ(package, QStringLiteral("Quiz"));
            ++creations;
            if (c.createResult == 0)
                list = c.after;
            return c.createResult;
        };
        m_core->SetComponentHooks(hooks);
        EXPECT_EQ(m_core->RarezizIdarForPackage(QStringLiteral("Quiz")), c.code);
        EXPECT_EQ(creations, c.creations);
        m_core->SetComponentHooks(kept);
    }
}

} // namespace

// The backend's session key and room id name folders: only letters, digits,
// "_" and "-", with nothing after them.
TEST(SafeFolderNameTest, OnlyPlainNamesNameAFolder)
{
    const struct
    {
        QString name;
        bool safe;
    } rows[] = {
        {QStringLiteral("room-42_a"), true},
        {QStringLiteral("ABCdef0123456789"), true},
        {QString(), false},
        {QStringLiteral("room\n"), false},
        {QStringLiteral("\nroom"), false},
        {QStringLiteral("room\r\n"), false},
        {QString::fromLatin1("ro\0om", 5), false},
        {QStringLiteral("room "), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("été"), false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(C_TMain::IsSafeFolderName(row.name), row.safe) << row.name.toStdString();
}
