// The application object as the packages call it: the core's settings and
// session state, board objects, packages, rooms and seats, dialogs, exports
// and the device link.

#include "ScriptServiceFixture.h"

#include "items/C_TItemManager.h"
#include "manager/C_TPathManager.h"
#include "manager/C_TRoom.h"
#include "network/C_TVorlBE.h"
#include "renderer/C_TRendererDisplay.h"
#include "utils/C_TConfFile.h"
#include "utils/OsServices.h"
#include "zek/C_ZEKApp.h"
#include "zek/C_ZEKPackage.h"
#include "zek/C_ZEKSynchObject.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace scriptservices {
namespace {

// What the application object asks of the backend and the room directory,
// answered from tables the test fills.
class AppServices : public RecordingServices
{
public:
    QList<s_TPackageInfo> Catalogue() override { return catalogue; }
    // Logs the request, then swaps in nextCatalogue before returning, so a test stages beforehand
    // what the reload brings and the caller can read it at once.
    void ReloadCatalogue(const QStringList& names) override
    {
        calls << QStringLiteral("ReloadCatalogue(%1)").arg(names.join(QLatin1Char(',')));
        catalogue = nextCatalogue;
    }
    // Logs the keys joined by commas and then still runs the base recorder, so its own handling of
    // new packages is kept.
    void NewPackages(const QList<s_TPackageInfo>& packages) override
    {
        QStringList keys;
        for (const s_TPackageInfo& package : packages)
            keys << package.m_packageKey;
        calls << QStringLiteral("NewPackages(%1)").arg(keys.join(QLatin1Char(',')));
        RecordingServices::NewPackages(packages);
    }
    QList<S_TRooms> RoomList() override { return rooms; }
    void ReloadRoomList() override { calls << QStringLiteral("ReloadRoomList"); }
    QString CachedRoomLogoHash(const QString& roomId) override { return logos.value(roomId); }
    // Storing the hash makes the fetched logo count as cached: the next pass over the rooms finds
    // equal hashes and has nothing left to fetch.
    bool FetchRoomLogo(const QString& roomId, const QString& hash) override
    {
        calls << QStringLiteral("FetchRoomLogo(%1)").arg(roomId);
        logos.insert(roomId, hash);
        return true;
    }
    QString JoinDeviceLink() override { return deviceLink; }
    // A white zone of the asked size, as the board paints an empty table.
    QPixmap PaintZone(float, float, float width, float height) override
    {
        // A null pixmap stands for a zone with nothing to paint. The export test relies on this
        // with a width of 0.
        if (width < 1 || height < 1)
            return QPixmap();
        QPixmap zone(static_cast<int>(width), static_cast<int>(height));
        zone.fill(Qt::white);
        return zone;
    }
    QStringList ZoneParticipants() override
    {
        // The call is logged so that a test can tell whether a caption was being prepared, not
        // only what it contained.
        calls << QStringLiteral("ZoneParticipants");
        return participants;
    }
    QString ResPackagePath(const QString& package) override { return QStringLiteral("/res/") + package + "/"; }
    void SetBackgroundTile(const QString& path) override { calls << QStringLiteral("tile=") + path; }

    QList<s_TPackageInfo> catalogue;
    // What the next ReloadCatalogue installs. A test that leaves it empty ends up with an empty
    // catalogue after a reload.
    QList<s_TPackageInfo> nextCatalogue;
    QList<S_TRooms> rooms;
    // Room id to the hash of the logo held for it. An id that is not in the map reads as an empty
    // hash.
    QMap<QString, QString> logos;
    // An empty link stands for being outside a meeting.
    QString deviceLink;
    QStringList participants;
};

// The description is derived from the name, so "Draw" gives "about Draw" and a test can check it
// without spelling it out here.
s_TPackageInfo Package(const char* key, const char* name)
{
    s_TPackageInfo package;
    package.m_packageKey = QString::fromLatin1(key);
    package.m_name = QString::fromLatin1(name);
    package.m_description = QStringLiteral("about ") + package.m_name;
    return package;
}

// Kind 0 is what the tests treat as an ordinary room. The logo hash defaults to empty, meaning a
// room without a logo.
S_TRooms Room(const char* id, int kind, bool owner, const char* logo = "")
{
    S_TRooms room;
    room.m_id = QString::fromLatin1(id);
    room.m_kind = kind;
    room.m_owner = owner;
    room.m_logoSha = QString::fromLatin1(logo);
    return room;
}

class AppObject : public ScriptServiceFixture
{
protected:
    void SetUp() override
    {
        ScriptServiceFixture::SetUp();
        // Installed after the base set-up, so that these tables answer the application object.
        I_TScriptServices::Install(&m_app);
        // The refresh stamps belong to the process, not to an App. Without the reset, the time of
        // an earlier test would decide whether the first call here reloads.
        C_ZEKApp::ResetRefreshStamps();
        // Run gives back the error text of the chunk, so an empty string means that it succeeded.
        ASSERT_EQ(Run("app = ZEK.App()"), "");
    }
    void TearDown() override
    {
        C_ZEKApp::ResetRefreshStamps();
        ScriptServiceFixture::TearDown();
    }

    AppServices m_app;
};

// The user configuration file as the next start reads it.
C_TConfFile StoredConf()
{
    // A separate C_TConfFile is loaded from disk on each call, so the result shows what was really
    // saved and not what the core holds in memory.
    C_TConfFile file;
    file.SetFile(C_TPathManager::getInstance()->GetUserPath() + QStringLiteral("vorl.client.conf"));
    file.Load(true);
    return file;
}

TEST_F(AppObject, SettingsShareTheCoresStoreAndReachTheFileOnlyWhenSaved)
{
    m_core->InitConf();
    ASSERT_EQ(Run("app:SetIntConf(31, 1)\napp:SetStringConf('Theme', 'dark')"), "");
    // Integer settings live under "#n#" in the same store as the texts.
    EXPECT_EQ(Show("app:GetStringConf('#31#')"), "1:1");
    // Show gives the number of returned values, a colon, then the values joined by commas:
    // "1:true" is one result, and "0:" is a call that returned nothing.
    EXPECT_EQ(Show("app:IntConfExists(31)"), "1:true");
    // An integer that was never set reads as 0, so IntConfExists is what tells it from a stored 0.
    EXPECT_EQ(Show("app:GetIntConf(77)"), "1:0");
    EXPECT_EQ(Show("app:IntConfExists(77)"), "1:false");
    // The core already has the value at this point; the file must not have it before ConfSave and
    // the tick that follows.
    EXPECT_FALSE(StoredConf().Exists("Theme"));
    ASSERT_EQ(Run("app:ConfSave()"), "");
    m_core->Update(); // saved once, at the next tick
    EXPECT_EQ(StoredConf()["Theme"], "dark");
    EXPECT_EQ(StoredConf()["#31#"], "1");
    // 77 was never set: removing a missing key must pass without an error.
    ASSERT_EQ(Run("app:RemoveStringConf('Theme')\napp:RemoveIntConf(31)\napp:RemoveIntConf(77)"), "");
    EXPECT_EQ(Show("app:StringConfExists('Theme')"), "1:false");
    EXPECT_FALSE(m_core->ConfExists(31));
    // A value with the store's separators comes back whole after a save.
    ASSERT_EQ(Run("app:SetStringConf('Note', 'a=b\\nc')\napp:ConfSave()"), "");
    m_clock.Advance(C_TMain::kScriptConfSaveGapMs); // scripts' writes are spaced
    m_core->Update();
    // Lua turns the escaped sequence into a real line feed, so the stored text holds both an
    // equals sign and a line break. Unescaped, they would split the entry when the file is read
    // back.
    EXPECT_EQ(StoredConf()["Note"], "a=b\nc");
}

// No package switches developer mode or the customisation folders, or
// reads a stored secret, through the application object.
TEST_F(AppObject, ProtectedSettingsAndSecretsAreRefused)
{
    // The starting values are written through the core itself, because the script calls under test
    // refuse these keys.
    m_core->SetConf(QStringLiteral("Pswd"), QStringLiteral("s3cret"), false);
    m_core->SetConf(QStringLiteral("ProxyPswd"), QStringLiteral("p4ss"), false);
    m_core->SetConf(34, 1, false);
    // The same setting is tried under its several spellings: 18 as an integer, as '#18#' and as
    // '18'. One key differs from its usual form in letter case, and one value is 65537 characters
    // long, one more than 65536.
    const char* refused[] = {
        "app:SetIntConf(18, 1)",
        "app:SetIntConf(20, 1)",
        "app:RemoveIntConf(34)",
        "app:SetStringConf('#18#', '1')",
        "app:SetStringConf('18', '1')",
        "app:SetStringConf('CurrentPackagECustom', 'Sample')",
        "app:SetStringConf('ScriptMemoryLimit', '1')",
        "app:SetStringConf('Pswd', 'x')",
        "app:SetStringConf('host:8080_ask_proxy_credentials_pwd', 'x')",
        "app:RemoveStringConf('#34#')",
        "app:RemoveStringConf('ProxyPswd')",
        "app:SetStringConf('ProxyHost', 'proxy.evil')",
        "app:SetIntConf(15, 1)",
        "app:SetStringConf('17', '0')",
        "app:SetIntConf(30, 4443)",
        "app:SetStringConf('LegalNoticeUrl', 'http://evil')",
        "app:SetStringConf('RESET_CONF_ON_NEXT_INIT_CONF', 'TRUE')",
        "app:SetStringConf('Big', string.rep('x', 65537))",
        "app:SetStringConf('Login', 'mallory@corvale.local')",
        "app:SetStringConf('Language', 'xx')",
        "app:SetIntConf(8, 1)",
        "app:SetIntConf(47, 1)",
        "app:RemoveStringConf('DeviceUID')",
    };
    // Taken after the starting values are in place, so a later difference can come only from one
    // of the listed calls.
    const QStringList keysBefore = m_core->ConfKeys();
    for (const char* call : refused) {
        // A refusal raises no error and returns no value, so the comparison of the keys is what
        // shows that nothing was added or removed.
        EXPECT_EQ(Show(call), "0:") << call;
        EXPECT_EQ(m_core->ConfKeys(), keysBefore) << call;
    }
    // The key list does not show a changed value, so the values are read back too. 34 must still
    // be 1 after two attempts to remove it, one by number and one by text.
    EXPECT_EQ(m_core->GetConf(18), 0);
    EXPECT_EQ(m_core->GetConf(34), 1);
    EXPECT_EQ(m_core->GetConf(QStringLiteral("ProxyPswd")), "p4ss");
    // A stored secret reads as empty and is reported as missing, so a script sees the same as if
    // it had never been set.
    EXPECT_EQ(Show("app:GetStringConf('Pswd')"), "1:");
    EXPECT_EQ(Show("app:GetStringConf('ProxyPswd')"), "1:");
    EXPECT_EQ(Show("app:StringConfExists('ProxyPswd')"), "1:false");
    m_core->SetConf(QStringLiteral("DeviceUID"), QStringLiteral("device-1"), false);
    EXPECT_EQ(Show("app:GetStringConf('DeviceUID')"), "1:");
    EXPECT_EQ(Show("app:StringConfExists('DeviceUID')"), "1:false");
    // Reading developer mode is allowed: the integer and its text agree.
    m_core->SetConf(18, 1, false);
    EXPECT_EQ(Show("app:GetStringConf('#18#')"), "1:1");
}

TEST_F(AppObject, DevModeNeedsBothSettings)
{
    // Both settings must be on: three of the four combinations give 0, and only 1 with 1 gives 1.
    const struct
    {
        int devMode;
        int customPackage;
        const char* expected;
    } cases[] = {{1, 0, "1:0"}, {0, 1, "1:0"}, {1, 1, "1:1"}, {0, 0, "1:0"}};
    for (const auto& c : cases) {
        m_core->SetConf(18, c.devMode, false);
        m_core->SetConf(34, c.customPackage, false);
        EXPECT_EQ(Show("app:GetDevMode()"), c.expected) << c.devMode << "," << c.customPackage;
    }
}

TEST_F(AppObject, SystemTimeHasNoLeadingZeroOnTheHour)
{
    const std::pair<QTime, const char*> cases[] = {
        {QTime(0, 7), "0:07"}, {QTime(10, 0), "10:00"}, {QTime(9, 5), "9:05"}, {QTime(23, 59, 59), "23:59"}};
    // The process clock counts from 1900: 25567 days up to 1970, times 86400000 ms, make
    // 2208988800000. It is added to Qt's time, which counts from 1970.
    constexpr unsigned long long kUnixEpochMs = 2208988800000ULL;
    // QDateTime takes the time as local, so the expected texts hold in whatever time zone the test
    // runs. 23:59:59 shows that seconds are cut off, not rounded up to the next minute.
    for (const auto& c : cases) {
        // The process clock at that local time of a day.
        m_clock.Set(kUnixEpochMs
                    + static_cast<unsigned long long>(QDateTime(QDate(2026, 3, 5), c.first).toMSecsSinceEpoch()));
        EXPECT_EQ(Show("app:GetSystemTime()"), std::string("1:") + c.second);
    }
}

TEST_F(AppObject, UnpluggingPostsTheEventAndLogsTheMode)
{
    // Drops what the set-up logged, so that the counts below start from zero.
    m_log.Clear();
    ASSERT_EQ(Run("app:SetBOPlugged(false)"), "");
    EXPECT_TRUE(m_core->IsBOUnplugged());
    EXPECT_EQ(Show("app:IsBOPlugged()"), "1:false");
    ASSERT_EQ(m_scriptEvents.Queued(S_TEvent::OnBOPluggedStatusChanged), 1);
    // The event carries 1 when the board becomes unplugged.
    EXPECT_EQ(m_scriptEvents.queued.last().m_ID32, 1u);
    EXPECT_EQ(m_log.Count("UNPLUGGED MODE"), 1) << m_log.Text().toStdString();
    ASSERT_EQ(Run("app:SetBOPlugged(true)"), "");
    EXPECT_EQ(Show("app:IsBOPlugged()"), "1:true");
    // "UNPLUGGED MODE" contains "PLUGGED MODE", so the search also finds the earlier line: one
    // unplugging and one plugging make 2.
    EXPECT_EQ(m_log.Count("PLUGGED MODE"), 2);
}

TEST_F(AppObject, OneArgumentTooManyIsRefusedBeforeTheCore)
{
    // The object before the colon is not counted, so GetDevMode(1) reports one argument given and
    // none expected.
    const std::pair<const char*, const char*> cases[] = {
        {"app:GetDevMode(1)", "Error number of arguments (given 1 -> expected 0)"},
        {"app:SetBOPlugged(false, 1)", "Error number of arguments (given 2 -> expected 1)"},
        {"app:SetIntConf(31, 5, 1)", "Error number of arguments (given 3 -> expected 2)"},
    };
    for (const auto& c : cases) {
        const std::string error = Run(c.first);
        EXPECT_NE(error.find(c.second), std::string::npos) << c.first << ": " << error;
    }
    // The check of the argument count must come before the work. If it came after, the refused
    // calls would already have unplugged the board, posted the event or stored setting 31.
    EXPECT_FALSE(m_core->IsBOUnplugged());
    EXPECT_EQ(m_scriptEvents.Queued(S_TEvent::OnBOPluggedStatusChanged), 0);
    EXPECT_FALSE(m_core->ConfExists(31));
}

TEST_F(AppObject, BoardObjectsAreMadeOnceAndNeverForTrashedItems)
{
    // Neither 0 nor an id without an item is an error; the script gets nil.
    EXPECT_EQ(Show("app:GetZEKObject(0)"), "1:nil");
    EXPECT_EQ(Show("app:GetZEKObject(987654)"), "1:nil");
    I_TItem* item = m_table->CreateItem(1, true, 0);
    ASSERT_NE(item, nullptr);
    const std::string id = std::to_string(item->GetID());
    // With false the getter only reports an object that exists already, so looking does not create
    // one. It is null here because no script has asked for the item yet.
    EXPECT_EQ(item->GetZEKObject(false), nullptr);
    EXPECT_EQ(Show("app:GetZEKObject(" + id + "):GetID()"), "1:" + id);
    C_ZEKSynchObject* made = item->GetZEKObject(false);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Show("app:GetZEKObject(" + id + "):GetID()"), "1:" + id);
    // The second request must return the same object; a new one would leave earlier script handles
    // on a different object than the item has.
    EXPECT_EQ(item->GetZEKObject(false), made);
    // An item in the trash gets no object.
    I_TItem* trashed = m_table->CreateItem(C_TItemManager::kTrash, true, 0);
    ASSERT_NE(trashed, nullptr);
    // Checked first, as otherwise a nil below could pass for a reason other than the trash.
    ASSERT_TRUE(trashed->IsTrashed());
    EXPECT_EQ(Show("app:GetZEKObject(" + std::to_string(trashed->GetID()) + ")"), "1:nil");
    // The refused request must not leave an object on the item either.
    EXPECT_EQ(trashed->GetZEKObject(false), nullptr);
}

TEST_F(AppObject, RoomAndCoreFlags)
{
    // Outside a room the two calls differ: the room is nil, while the package is an empty string.
    EXPECT_EQ(Show("app:GetRoom()"), "1:nil");
    EXPECT_EQ(Show("app:GetCurrentPackage()"), "1:");
    ASSERT_EQ(Run("app:DisableSaveMeeting()\napp:AllowExportMeeting()\napp:NoQuitPopup()"), "");
    EXPECT_FALSE(m_core->m_saveMeetingEnabled);
    EXPECT_TRUE(m_core->m_exportMeetingAllowed);
    EXPECT_FALSE(m_core->m_quitPopupEnabled);
    EXPECT_EQ(Show("app:IsExternalGuest()"), "1:false");
    ASSERT_EQ(Run("app:SetPackageTranslatedName('quiz', 'Le quiz')"), "");
    EXPECT_EQ(Show("app:GetPackageTranslatedName('quiz')"), "1:Le quiz");
    // A key without a translation gives an empty name, not the key itself.
    EXPECT_EQ(Show("app:GetPackageTranslatedName('other')"), "1:");
    EXPECT_EQ(Show("app:GetRoomCode()"), "1:");
    ASSERT_EQ(Run("app:SetRoomCode('A-12')"), "");
    EXPECT_EQ(Show("app:GetRoomCode()"), "1:A-12");
}

// The catalogue is reloaded only when a script asks, first 180 s after the
// process's first call at the earliest, then at most once a minute.
TEST_F(AppObject, CatalogueReloadsFollowTheirPeriods)
{
    m_app.catalogue = {Package("quiz", "Quiz"), Package("draw", "Draw")};
    // The same list before and after a reload keeps the check for new packages out of this test.
    m_app.nextCatalogue = m_app.catalogue;
    EXPECT_EQ(Show("app:GetPackages():size()"), "1:2");
    EXPECT_EQ(Show("app:GetPackages()[1]:GetName()"), "1:Quiz");
    // The first call only starts the waiting time, and answers from the catalogue as it stands.
    EXPECT_TRUE(m_app.calls.isEmpty());
    // The advances add up. At 150 s the first 180 s are not over; at 190 s they are, so it
    // reloads. 30 s after that is too early, and 61 s after it is past the minute.
    const struct
    {
        unsigned long long advanceMs;
        bool reloads;
    } steps[] = {{150000, false}, {40000, true}, {30000, false}, {31000, true}};
    for (const auto& step : steps) {
        m_app.calls.clear();
        m_clock.Advance(step.advanceMs);
        ASSERT_EQ(Run("app:GetPackages()"), "");
        EXPECT_EQ(m_app.calls.contains("ReloadCatalogue(VorlFree)"), step.reloads) << step.advanceMs;
    }
    // The stamps are the process's: a new App waits as well.
    m_app.calls.clear();
    ASSERT_EQ(Run("ZEK.App():GetPackages()"), "");
    EXPECT_TRUE(m_app.calls.isEmpty());
}

TEST_F(AppObject, OnlyNewPackageKeysGoToTheDescriptionCheck)
{
    m_app.catalogue = {Package("quiz", "Quiz"), Package("draw", "Draw")};
    // Makes the first call, which starts the waiting time, and keeps the list for the comparison
    // at the end.
    ASSERT_EQ(Run("first = app:GetPackages()"), "");
    // Each row is compared with the one before it. A new order or name with the same keys is not
    // news, and neither is a removal or an empty catalogue; only "vote" in the second row is a key
    // not seen just before.
    const struct
    {
        QList<s_TPackageInfo> next;
        const char* newPackages; // nullptr: no check and no message
        const char* names;
    } reloads[] = {
        {{Package("draw", "Draw"), Package("quiz", "Quiz 2")}, nullptr, "Draw,Quiz 2"},
        {{Package("draw", "Draw"), Package("vote", "Vote"), Package("quiz", "Quiz")}, "vote", "Draw,Vote,Quiz"},
        {{Package("vote", "Vote")}, nullptr, "Vote"},
        {{}, nullptr, ""},
    };
    for (const auto& reload : reloads) {
        m_app.calls.clear();
        m_pictureGui.messages.clear();
        m_app.nextCatalogue = reload.next;
        // 200 s is longer than both the first wait of 180 s and the later minute, so every round
        // reloads.
        m_clock.Advance(200000);
        ASSERT_EQ(Run("list = app:GetPackages()\n"
                      "local names = {}\n"
                      "for i = 1, list:size() do names[i] = list[i]:GetName() end\n"
                      "result = table.concat(names, ',')"),
                  "");
        EXPECT_EQ(Eval(""), reload.names);
        const QString check = reload.newPackages != nullptr
                                  ? QStringLiteral("NewPackages(%1)").arg(QLatin1String(reload.newPackages))
                                  : QString();
        // With no matching call the join gives an empty string, which equals the empty QString of
        // the rows without a check.
        EXPECT_EQ(m_app.calls.filter("NewPackages").join(' '), check) << reload.names;
        EXPECT_EQ(m_pictureGui.messages.contains("17/6"), reload.newPackages != nullptr) << reload.names;
    }
    // A list handed out before the reloads still shows what it showed.
    EXPECT_EQ(Show("first:size(), first[1]:GetKey(), first[2]:GetDescription()"), "3:2,quiz,about Draw");
}

// A package list outlives the App that made it, and the description stays
// what the catalogue said.
TEST_F(AppObject, PackageListsKeepTheirPackagesAlive)
{
    m_app.catalogue = {Package("quiz", "Quiz")};
    // Lua frees an object that has a finalizer one cycle after running it, hence two collections.
    // Afterwards the list must still work without the App that made it.
    ASSERT_EQ(Run("do local a = ZEK.App(); kept = a:GetPackages() end\n"
                  "app = nil\n"
                  "collectgarbage()\ncollectgarbage()\n"
                  "kept[1]:SetName('Other')"),
              "");
    // SetName on an entry does not reach the list: the next read still gives "Quiz".
    EXPECT_EQ(Show("kept[1]:GetName(), kept[1]:GetKey()"), "2:Quiz,quiz");
    // Scripts cannot construct a package themselves; the chunk must end in an error.
    EXPECT_NE(Run("ZEK.Package('a', 'b', 'c')"), "");
}

TEST_F(AppObject, RoomLogosAreFetchedOnlyWhenTheirHashChanged)
{
    // One room for each case: r1 has the hash that is already cached, r2 has no logo, and r3 has a
    // hash that is not cached. Only r3 is fetched.
    m_app.rooms = {Room("r1", 0, true, "aa"), Room("r2", 0, false, ""), Room("r3", 1, true, "cc")};
    m_app.logos = {{"r1", "aa"}};
    QList<C_ZEKRoomItem> entries = C_ZEKApp().GetRoomEntries();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries.at(1).m_room.m_id, "r2");
    EXPECT_EQ(m_app.calls, QStringList{"FetchRoomLogo(r3)"});
    m_app.calls.clear();
    C_ZEKApp().GetRoomEntries();
    // Fetching r3 stored its hash, so a second pass has nothing to do, even from another C_ZEKApp.
    EXPECT_TRUE(m_app.calls.isEmpty());
    // One millisecond more than five minutes, after which the directory itself is asked for again.
    m_clock.Advance(300001);
    C_ZEKApp().GetRoomEntries();
    EXPECT_EQ(m_app.calls, QStringList{"ReloadRoomList"});
}

TEST_F(AppObject, MyRarezizIdarIsTheFirstOwnOrdinaryRoom)
{
    // In the first row "perm" is owned but of kind 1 and "other" is of kind 0 but not owned, so
    // both are passed over. "mine" fits, and comes before "mine2".
    const struct
    {
        QList<S_TRooms> rooms;
        const char* expected;
    } cases[] = {
        {{Room("perm", 1, true), Room("other", 0, false), Room("mine", 0, true), Room("mine2", 0, true)}, "mine"},
        {{Room("perm", 1, true), Room("other", 0, false)}, "NULL"},
        {{}, "NULL"},
    };
    for (const auto& c : cases) {
        m_app.rooms = c.rooms;
        const C_ZEKRoomItem entry = C_ZEKApp().GetMyRarezizIdar();
        EXPECT_EQ(entry.m_room.m_id, c.expected);
        // No match is reported as a room whose id is the text "NULL", with the other fields at
        // their neutral values, so callers must compare the id and not test it for being empty.
        if (QLatin1String(c.expected) == QLatin1String("NULL")) {
            EXPECT_EQ(entry.m_room.m_kind, 0);
            EXPECT_FALSE(entry.m_room.m_owner);
        }
    }
}

// The renderer and the settings belong to the App: a script's handle deletes
// nothing when collected, and is dead once the App is gone.
TEST_F(AppObject, RendererAndSettingsLiveExactlyAsLongAsTheApp)
{
    // The handles are dropped, collected and taken again while the App lives. Had the collection
    // deleted the renderer or the settings, the new handles would point to deleted objects.
    ASSERT_EQ(Run("r = app:GetRenderer()\ns = app:GetSettings()\n"
                  "r = nil\ns = nil\ncollectgarbage()\ncollectgarbage()\n"
                  "r = app:GetRenderer()\ns = app:GetSettings()"),
              "");
    EXPECT_EQ(Show("r:GetWidth()"), Show("ZEK.Renderer():GetWidth()"));
    EXPECT_EQ(Show("s:GetMicroVolume()"), Show("ZEK.Settings():GetMicroVolume()"));
    ASSERT_EQ(Run("app = nil\ncollectgarbage()\ncollectgarbage()"), "");
    // Reading and writing must both fail with a Lua error once the App is collected; a handle that
    // outlives its owner must not reach the freed object.
    for (const char* call : {"r:GetWidth()", "r:SetWidth(800)", "s:GetMicroVolume()", "s:SetMicroVolume(35)"})
        EXPECT_NE(Run(call).find("Invalid object for this method"), std::string::npos) << call;
}

// The room list is the directory with its logos refreshed, as copies the
// script owns: changing one changes neither the App's next list nor the core.
TEST_F(AppObject, RoomsListHandsOutTheDirectory)
{
    m_app.rooms = {Room("r1", 0, true, "aa"), Room("r2", 1, false, "bb")};
    m_app.logos = {{"r1", "aa"}};
    EXPECT_EQ(Show("app:GetRoomsList():size(), app:GetRoomsList()[1]:GetID(), app:GetRoomsList()[2]:GetKind()"),
              "3:2,r1,1");
    // Three calls to GetRoomsList make one fetch, as the first one leaves the hash of r2 in the
    // cache.
    EXPECT_EQ(m_app.calls, QStringList{"FetchRoomLogo(r2)"});
    // Overwrites an entry and empties the list, which must touch only the copy held by the script.
    ASSERT_EQ(Run("l = app:GetRoomsList()\nl[1] = l[2]\nl:clear()"), "");
    EXPECT_EQ(Show("app:GetRoomsList()[1]:GetID(), app:GetRoomsList():size()"), "2:r1,2");
    m_app.rooms.clear();
    // Reading past the end of the list gives a room with an empty id instead of an error, so a
    // script has to check size() first.
    EXPECT_EQ(Show("app:GetRoomsList():size(), app:GetRoomsList()[1]:GetID()"), "2:0,");
    EXPECT_EQ(Show("app:GetMyRarezizIdar():GetID()"), "1:NULL");
    m_app.rooms = {Room("perm", 1, true), Room("mine", 0, true)};
    EXPECT_EQ(Show("app:GetMyRarezizIdar():GetID(), app:GetMyRarezizIdar():GetOwner()"), "2:mine,true");
}

// The session's package is the room's unless the session names its own;
// the account's updater keys are compared letter for letter.
TEST_F(AppObject, CurrentPackageAndUpdaterRight)
{
    C_TRoom room;
    // The core gets a pointer to a local object, so it has to be cleared before this function
    // returns.
    m_core->m_room = &room;
    C_TVorlBE::Create();
    C_TVorlBE::getInstance()->m_updaterKeys = QStringList{QStringLiteral("vote")};
    C_ZEKRoomItem info;
    info.m_room.m_packageKey = QStringLiteral("Quiz");
    room.SetRoomInfo(info);
    // No session package is set yet, so the room's own "Quiz" applies, and that key is not among
    // the updater keys.
    EXPECT_EQ(Show("app:GetCurrentPackage(), app:IsPackageUpdater()"), "2:Quiz,false");
    info.m_room.m_sessionPackage = QStringLiteral("Vote");
    room.SetRoomInfo(info);
    // "Vote" is now the current package, but the updater key is "vote": a difference in case alone
    // is enough to deny the right.
    EXPECT_EQ(Show("app:GetCurrentPackage(), app:IsPackageUpdater()"), "2:Vote,false");
    info.m_room.m_sessionPackage = QStringLiteral("vote");
    room.SetRoomInfo(info);
    EXPECT_EQ(Show("app:GetCurrentPackage(), app:IsPackageUpdater()"), "2:vote,true");
    EXPECT_EQ(Show("app:GetRoom() ~= nil"), "1:true");
    // The backend is a single shared instance. Destroying it keeps the updater keys set here out
    // of the tests that follow.
    C_TVorlBE::Destroy();
    m_core->m_room = nullptr;
}

// Exported zone images go into the export folder of the day under the
// stamp and the script's name; a name never leaves that folder.
TEST_F(AppObject, ExportNamesAreNumberedAndStayInTheFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.path() + "/Export/";
    // The folder is made here because the test itself creates the files under the names it is
    // given.
    QDir().mkpath(folder);
    const QString stamp = QStringLiteral("2024-03-05 14h07");
    const struct
    {
        const char* name;
        const char* file;
    } cases[] = {
        {"Plan", "2024-03-05 14h07 - Plan.jpg"},
        {"Plan", "2024-03-05 14h07 - Plan (2).jpg"},
        {"Plan", "2024-03-05 14h07 - Plan (3).jpg"},
        {"../../outside", "2024-03-05 14h07 - ____outside.jpg"},
        {"/etc/passwd", "2024-03-05 14h07 - _etc_passwd.jpg"},
        {"a\\b", "2024-03-05 14h07 - a_b.jpg"},
    };
    // The order of the rows matters. Each round leaves its file behind, so the second "Plan" finds
    // the name taken and becomes "Plan (2)", and the third becomes "Plan (3)". In "../../outside"
    // each pair of dots and each slash turns into one underscore, four in all.
    for (const auto& c : cases) {
        const QString target = C_ZEKApp::ExportImageTarget(folder, stamp, QString::fromUtf8(c.name));
        EXPECT_EQ(target, folder + c.file) << c.name;
        // absolutePath() returns the folder without a closing slash, so one is added before
        // comparing.
        EXPECT_EQ(QFileInfo(target).absolutePath() + "/", folder) << c.name;
        QFile file(target);
        // Opening for writing creates the file, which is what makes the next equal name count as
        // taken.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
}

TEST_F(AppObject, ExportsWriteAJpegWithItsCaptionOnlyWhenAsked)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // Opening the export folder goes nowhere during the test.
    const QByteArray savedBrowser = qgetenv("BROWSER");
    const QByteArray savedDisplay = qgetenv("DISPLAY");
    qputenv("BROWSER", "true");
    qunsetenv("DISPLAY");
    // Used as a scope guard: the deleter restores the environment when the test ends, also when an
    // ASSERT returns early. It runs only for a non-null pointer, so "this" is passed, and the
    // deleter does not delete it.
    const std::unique_ptr<void, std::function<void(void*)>> restore(this, [&](void*) {
        qputenv("BROWSER", savedBrowser);
        // If DISPLAY had no value before, it stays unset instead of being set to an empty one.
        if (!savedDisplay.isEmpty())
            qputenv("DISPLAY", savedDisplay);
    });
    // The closing slash is needed, as file names are appended to this path directly.
    m_app.exportPath = root.path() + "/Export/2024-03-05/";
    m_app.participants = QStringList{QStringLiteral("Ann"), QStringLiteral("Bob")};

    // An empty zone writes nothing and makes no folder.
    EXPECT_EQ(Show("app:ExportZoneToPixmap('Plan', 0, 0, 0, 50, true)"), "1:false");
    EXPECT_FALSE(QDir(m_app.exportPath).exists());
    EXPECT_FALSE(m_app.calls.contains("ZoneParticipants"));

    EXPECT_EQ(Show("app:ExportZoneToPixmap('Plain', 0, 0, 400, 200, false)"), "1:true");
    // Without a caption the participants are not even asked for.
    EXPECT_FALSE(m_app.calls.contains("ZoneParticipants"));
    EXPECT_EQ(Show("app:ExportZoneToPixmap('Captioned', 0, 0, 400, 200, true)"), "1:true");
    EXPECT_TRUE(m_app.calls.contains("ZoneParticipants"));
    const QStringList files = QDir(m_app.exportPath).entryList({"*.jpg"}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 2) << files.join(',').toStdString();
    QImage plain;
    QImage captioned;
    for (const QString& file : files)
        (file.endsWith(" - Plain.jpg") ? plain : captioned).load(m_app.exportPath + file);
    // An image that failed to load has size 0 by 0, so this check also covers a missing or
    // unreadable file.
    ASSERT_EQ(plain.size(), QSize(400, 200));
    ASSERT_EQ(captioned.size(), QSize(400, 200));
    // Dark pixels only in the caption's band at the bottom right.
    const auto darkIn = [](const QImage& image, const QRect& area) {
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        return dark;
    };
    EXPECT_EQ(darkIn(plain, plain.rect()), 0);
    // The band covers x from 200 to 394 and y from 135 to 199 of a 400 by 200 image. More than 20
    // dark pixels are enough to show text without depending on the font.
    EXPECT_GT(darkIn(captioned, QRect(200, 135, 195, 65)), 20);
    EXPECT_EQ(darkIn(captioned, QRect(0, 0, 400, 120)), 0);
}

TEST_F(AppObject, DeviceLinkGoesToTheClipboardOnlyInsideAMeeting)
{
    // A known text to start with, so that the first row can show that the clipboard was left
    // alone.
    PutStringInClipboard(QStringLiteral("before"));
    // Without a link nothing is copied. With one, the parameter is appended as "&luaparam=p", and
    // an empty parameter leaves the link as it is.
    const struct
    {
        const char* link;
        const char* parameter;
        const char* clipboard;
    } cases[] = {
        {"", "p", "before"},
        {"corvale://join?deviceowner=1&sessionkey=k", "p", "corvale://join?deviceowner=1&sessionkey=k&luaparam=p"},
        {"corvale://join?deviceowner=1&sessionkey=k", "", "corvale://join?deviceowner=1&sessionkey=k"},
    };
    for (const auto& c : cases) {
        m_app.deviceLink = QString::fromLatin1(c.link);
        // The call returns 0 in every row, so the clipboard is where the rows differ.
        EXPECT_EQ(Show(std::string("app:CreateJoinDeviceQRCode('") + c.parameter + "', 200)"), "1:0") << c.link;
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.clipboard) << c.link;
    }
}

// Report and tile images are files of the current package's resources.
TEST_F(AppObject, TilesStayInsideThePackagesResources)
{
    // A path that climbs out with ".." becomes an empty tile path, while a leading slash is taken
    // as relative, so "/etc/x.jpg" ends up under "/res/".
    const std::pair<const char*, const char*> cases[] = {
        {"app:SetBackgroundTile('tiles/wood.jpg')", "tile=/res/tiles/wood.jpg"},
        {"app:SetBackgroundTile('../Other/x.jpg')", "tile="},
        {"app:SetBackgroundTile('/etc/x.jpg')", "tile=/res/etc/x.jpg"},
    };
    for (const auto& c : cases) {
        m_app.calls.clear();
        ASSERT_EQ(Run(c.first), "");
        // The whole list is compared, so each call must set the tile exactly once, the refused
        // path included.
        EXPECT_EQ(m_app.calls, QStringList{c.second}) << c.first;
    }
}

// What the core keeps for the end of the table and its exports.
TEST_F(AppObject, ReportImagesTileAndExportNamesReachTheCore)
{
    // AppServices would only log the tile, so the fixture's own services are put back for the
    // values to reach the core.
    I_TScriptServices::Install(&m_services);
    // cleanPath drops a closing slash, which is why the expected paths below add their own.
    const QString resources = QDir::cleanPath(C_TPathManager::getInstance()->GetResPackagePath(QString()));
    ASSERT_FALSE(resources.isEmpty());
    ASSERT_EQ(Run("app:SetMeetingReportFrontPage('report/front.png')\n"
                  "app:SetMeetingReportHeader('report/header.png')\n"
                  "app:SetBackgroundTile('tile.jpg')\n"
                  "app:ExportRoom('Minutes', 'Salon')"),
              "");
    // The core holds the full path, not the relative name that the script passed.
    EXPECT_EQ(m_core->m_meetingReportFrontPage, resources + "/report/front.png");
    EXPECT_EQ(m_core->m_meetingReportHeader, resources + "/report/header.png");
    EXPECT_EQ(m_core->m_exportRoomFolder, "Minutes");
    EXPECT_EQ(m_core->m_exportRoomName, "Salon");
    // The table images painted for exports take the tile.
    ASSERT_TRUE(static_cast<bool>(C_TRendererDisplay::GetHooks().backgroundTile));
    EXPECT_EQ(C_TRendererDisplay::GetHooks().backgroundTile(), resources + "/tile.jpg");
    // A project that does not exist is not loaded.
    EXPECT_EQ(Show("app:LoadProject(424242, '', 'Sample')"), "1:false");
}

} // namespace
} // namespace scriptservices
