#include "network/LoginFixture.h"

#include "global/CoreMessageIds.h"
#include "support/LogCapture.h"
#include "utils/C_TByteArray.h"

namespace {

const QByteArray kThreeRooms = R"({"rooms":[
    {"id":"r1","name":"One","logo_sha":"sha-1"},
    {"id":"r2","name":"Two","logo_sha":"sha-2"},
    {"id":"r3","name":"Three","logo_sha":"sha-3"}]})";
const QByteArray kCatalog = R"({"catalog":{"packages":[{"id":"1","package_key":"pk","name":"Board"}]}})";

class LoginManagerTest : public LoginFixture
{
protected:
    // A backend that accepts the account and serves rooms, logos and the catalogue.
    void ScriptHappyBackend(const QByteArray& rooms = kThreeRooms)
    {
        Script("POST", "users/login", 200, LoginAnswer("tok-1"));
        Script("POST", "rooms/list", 200, rooms);
        Script("POST", "rooms/getroomlogo", 200, Png());
        Script("GET", "catalogs/VorlFree", 200, kCatalog);
        Script("GET", "users/readaccount", 200, LoginAnswer("ignored"));
    }
};

TEST_F(LoginManagerTest, ASuccessfulLoginReportsEveryStepCachesTheLogosAndSendsTheSummary)
{
    ScriptHappyBackend();
    m_login->StartConnect(nullptr); // the manager itself is told of the end
    m_gui.Clear();
    m_events.m_events.clear();

    m_login->RequestLogin(QStringLiteral("ann@example.org"), QStringLiteral("secret1"));

    EXPECT_EQ(Progress(), (QList<int>{0, 12, 25, 33, 41, 50, 60, 70, 80, 80, 85, 90, 100}));
    EXPECT_EQ(m_events.m_events, (QStringList{QStringLiteral("send:66:4"), QStringLiteral("add:66:1")}));
    EXPECT_TRUE(m_login->IsLogged());
    for (const char* id : {"r1", "r2", "r3"})
        EXPECT_EQ(m_cache->GetRoomLogoHash(QLatin1String(id)), QStringLiteral("sha-") + QLatin1String(id).mid(1));
    EXPECT_EQ(Count("rooms/getroomlogo"), 3);
    EXPECT_EQ(Count("users/readaccount"), 1) << "the core's post-login step reads the account";
    ASSERT_EQ(m_client->m_packages.size(), 1);
    EXPECT_EQ(m_client->m_packages.at(0).m_packageKey, QStringLiteral("pk"));
    EXPECT_EQ(m_gui.WithId(CORE_MSG_LOGIN_RESULT),
              (QStringList{QStringLiteral(
                  "5/0/cr-1#|:|~ann@example.org#|:|~Ann#|:|~Ann#|:|~Lee#|:|~Acme#|:|~0102030405#|:|~-1")}));

    // Unchanged hashes cost no download the next time.
    Backend().ClearRequests();
    m_gui.Clear();
    m_login->RequestLogin(QStringLiteral("ann@example.org"), QStringLiteral("secret1"));
    EXPECT_EQ(Count("rooms/getroomlogo"), 0);
    EXPECT_EQ(Progress(), (QList<int>{0, 12, 25, 33, 41, 50, 60, 70, 80, 80, 85, 90, 100}));
}

// Which step fails decides the result code, how far the sequence goes and
// whether the core's post-login step runs.
TEST_F(LoginManagerTest, FailingStepsEndTheSequenceWithTheirCode)
{
    struct S_TCase
    {
        const char* name;
        QList<int> login;
        QList<int> rooms;
        QList<int> catalog;
        int code;
        int logins;
        int listings;
        int catalogs;
    };
    const S_TCase cases[] = {
        // A password the backend refused is not sent a second time.
        {"credentials refused", {401, 200}, {200}, {200}, 100, 1, 0, 0},
        {"directory failing three times", {200}, {500}, {200}, 2, 1, 3, 0},
        {"directory failing twice", {200}, {500, 500, 200}, {200}, 0, 1, 3, 1},
        {"catalogue failing twice", {200}, {200}, {500}, 2, 1, 1, 2},
        {"catalogue failing once", {200}, {200}, {500, 200}, 0, 1, 1, 2},
    };
    m_login->StartConnect(nullptr); // nothing stored: only sets the manager as its own callback
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptStatuses("POST", "users/login", c.login, LoginAnswer("tok-1"));
        ScriptStatuses("POST", "rooms/list", c.rooms, R"({"rooms":[]})");
        ScriptStatuses("GET", "catalogs/VorlFree", c.catalog, kCatalog);
        Script("GET", "users/readaccount", 200, LoginAnswer("ignored"));
        Backend().ClearRequests();
        m_gui.Clear();
        m_events.m_events.clear();

        m_login->RequestLogin(QStringLiteral("ann@example.org"), QStringLiteral("secret1"));

        EXPECT_EQ(m_login->IsLogged(), c.code == 0);
        EXPECT_EQ(m_login->LastError(), c.code);
        EXPECT_EQ(Count("users/login"), c.logins);
        EXPECT_EQ(Count("rooms/list"), c.listings);
        EXPECT_EQ(Count("catalogs/VorlFree"), c.catalogs);
        EXPECT_EQ(Count("users/readaccount"), c.code == 0 ? 1 : 0);
        const QStringList ends = m_gui.WithId(CORE_MSG_LOGIN_RESULT);
        ASSERT_EQ(ends.size(), 1);
        EXPECT_TRUE(ends.at(0).startsWith(QStringLiteral("5/%1/").arg(c.code))) << ends.at(0).toStdString();
        EXPECT_EQ(m_events.m_events.last(), c.code == 0 ? QStringLiteral("add:66:1") : QStringLiteral("add:66:0"));
    }
}

TEST_F(LoginManagerTest, AnEmptyDirectoryJumpsFromFiftyToEighty)
{
    ScriptHappyBackend(R"({"rooms":[]})");
    m_login->RequestLogin(QStringLiteral("ann@example.org"), QStringLiteral("secret1"));
    EXPECT_EQ(Progress(), (QList<int>{0, 12, 25, 33, 41, 50, 80, 85, 90, 100}));
}

TEST_F(LoginManagerTest, ALogoThatCannotBeFetchedKeepsTheCachedOneAndTheSequenceGoesOn)
{
    ScriptHappyBackend(R"({"rooms":[{"id":"r1","logo_sha":"new"},{"id":"r2","logo_sha":"b"}]})");
    ASSERT_TRUE(m_cache->AddRoomLogo(QStringLiteral("r1"), Png(Qt::blue), QStringLiteral("old")));
    Script("POST", "rooms/getroomlogo", 200, "not a picture");

    m_login->RequestLogin(QStringLiteral("ann@example.org"), QStringLiteral("secret1"));

    EXPECT_TRUE(m_login->IsLogged());
    EXPECT_EQ(m_cache->GetRoomLogoHash(QStringLiteral("r1")), QStringLiteral("old"));
    EXPECT_EQ(m_cache->GetRoomLogoHash(QStringLiteral("r2")), QString());
}

TEST_F(LoginManagerTest, StartConnectUsesTheStoredCredentialsOrAsksForThem)
{
    ScriptHappyBackend(R"({"rooms":[]})");

    // Nothing stored: the login form is asked for, nothing is sent.
    m_core->SetConf(QStringLiteral("Login"), QStringLiteral("ann@example.org"), false);
    m_login->StartConnect(nullptr);
    EXPECT_EQ(m_gui.WithId(CORE_MSG_LOGIN_STARTED), (QStringList{QStringLiteral("4/0/")}));
    EXPECT_EQ(m_events.m_events, (QStringList{QStringLiteral("add:67:0"), QStringLiteral("add:66:2")}))
        << "the plugged mode is told to the script first";
    EXPECT_EQ(Backend().RequestCount(), 0);

    // The password kept from an earlier login of this run stands in for "Pswd".
    m_client->m_password = QStringLiteral("kept-pw1");
    m_core->SetBOUnplugged(true);
    m_login->StartConnect(nullptr);
    EXPECT_FALSE(m_core->IsBOUnplugged());
    EXPECT_TRUE(m_login->IsLogged());
    EXPECT_EQ(LastBody("users/login").value(QStringLiteral("_user_password")), QStringLiteral("kept-pw1"));
}

TEST_F(LoginManagerTest, WithoutNetworkNothingIsSentAndTheEndCarries777)
{
    m_core->SetConf(QStringLiteral("Login"), QStringLiteral("ann@example.org"), false);
    m_core->SetConf(QStringLiteral("Pswd"), QStringLiteral("secret1"), false);
    m_core->m_networkManager = nullptr;

    m_login->StartConnect(nullptr);

    EXPECT_EQ(m_gui.WithId(CORE_MSG_LOGIN_RESULT), (QStringList{QStringLiteral("5/777/")}));
    EXPECT_EQ(m_events.m_events, (QStringList{QStringLiteral("add:66:0")}));
    EXPECT_EQ(Backend().RequestCount(), 0);
}

TEST_F(LoginManagerTest, InUseElsewhereEndsTheTableAndLogsOutByForce)
{
    ScriptHappyBackend(R"({"rooms":[]})");
    m_login->RequestLogin(QStringLiteral("ann@example.org"), QStringLiteral("secret1"));
    ASSERT_TRUE(m_login->IsLogged());
    m_core->m_inAMeeting = true;
    m_core->m_tableStarted = true;
    m_core->SetConf(QStringLiteral("Login"), QStringLiteral("ann@example.org"), false);
    m_gui.Clear();
    m_events.m_events.clear();

    m_login->ConnectSomewhereElse();

    EXPECT_FALSE(m_login->IsLogged());
    EXPECT_TRUE(m_core->m_endTableInProgress) << "the end of the table is announced";
    EXPECT_EQ(m_events.m_events, (QStringList{QStringLiteral("add:66:3"), QStringLiteral("add:66:0")}));
    EXPECT_EQ(m_gui.WithId(CORE_MSG_CONNECT_SOMEWHERE_ELSE), (QStringList{QStringLiteral("3/0/")}));
    EXPECT_TRUE(m_client->m_authToken.isEmpty());
    EXPECT_EQ(m_core->GetConf(QStringLiteral("Login")), QStringLiteral("ann@example.org"))
        << "a forced logout keeps the stored credentials";

    // Not logged: nothing at all.
    m_gui.Clear();
    m_events.m_events.clear();
    m_login->ConnectSomewhereElse();
    EXPECT_TRUE(m_gui.Messages().isEmpty());
    EXPECT_TRUE(m_events.m_events.isEmpty());
}

// 401 on a backend call other than the login signs the user out everywhere;
// on the login itself it only refuses the credentials.
TEST_F(LoginManagerTest, Status401SignsOutOnlyAfterTheLogin)
{
    ScriptHappyBackend();
    Script("POST", "rooms/list", 401);
    m_login->RequestLogin(QStringLiteral("ann@example.org"), QStringLiteral("secret1"));
    EXPECT_EQ(m_gui.WithId(CORE_MSG_CONNECT_SOMEWHERE_ELSE).size(), 1);
    EXPECT_EQ(m_login->LastError(), 2);
    EXPECT_EQ(Count("rooms/list"), 3);

    m_gui.Clear();
    Script("POST", "users/login", 401);
    EXPECT_EQ(m_client->Login(QStringLiteral("ann@example.org"), QStringLiteral("secret1")), 100);
    EXPECT_TRUE(m_gui.WithId(CORE_MSG_CONNECT_SOMEWHERE_ELSE).isEmpty());

    // A logged user whose directory call is refused: 106.
    m_login->SetLogged(true);
    m_gui.Clear();
    EXPECT_EQ(m_client->RoomsList(), 106);
    EXPECT_EQ(m_gui.WithId(CORE_MSG_CONNECT_SOMEWHERE_ELSE).size(), 1);
    EXPECT_FALSE(m_login->IsLogged());
}

TEST_F(LoginManagerTest, AccountCreationReportsItsCodeAndNeverLogsIn)
{
    m_login->RequestCreateAccount(QStringLiteral("ann@example.org"), QStringLiteral("Ann"), QString(), QString(),
                                  QString(), QString(), QStringLiteral("abcd1234"), QStringLiteral("abcd1235"));
    EXPECT_EQ(m_gui.WithId(CORE_MSG_ACCOUNT_CREATION_RESULT), (QStringList{QStringLiteral("6/104/")}));
    EXPECT_EQ(m_events.m_events, (QStringList{QStringLiteral("add:66:5")}));
    EXPECT_EQ(Backend().RequestCount(), 0);

    Script("POST", "users", 201, R"({"user":{"id":"u-2","key":"1f","auth_token":"tok-new"}})");
    m_gui.Clear();
    m_events.m_events.clear();
    m_login->RequestCreateAccount(QStringLiteral("ann@example.org"), QStringLiteral("Ann"), QString(), QString(),
                                  QString(), QString(), QStringLiteral("abcd1234"), QStringLiteral("abcd1234"));
    EXPECT_EQ(m_gui.WithId(CORE_MSG_ACCOUNT_CREATION_RESULT), (QStringList{QStringLiteral("6/0/")}));
    EXPECT_TRUE(m_events.m_events.isEmpty());
    EXPECT_FALSE(m_login->IsLogged());
    EXPECT_EQ(m_client->m_authToken, QStringLiteral("tok-new"));
    EXPECT_EQ(m_client->m_userKey, 31u);
}

TEST_F(LoginManagerTest, SetLoggedFalseRunsThePostLoginStepAndEndsTheLogin)
{
    Script("GET", "users/readaccount", 200, LoginAnswer("x"));
    m_login->StartConnect(nullptr);
    m_gui.Clear();
    m_events.m_events.clear();

    m_login->SetLogged(false);

    EXPECT_EQ(Count("users/readaccount"), 1);
    EXPECT_EQ(m_events.m_events, (QStringList{QStringLiteral("add:66:0")}));
    EXPECT_EQ(m_gui.WithId(CORE_MSG_LOGIN_RESULT).size(), 1);
}

// The login form's action reaches the login manager through the core.
TEST_F(LoginManagerTest, TheCoreStartsTheLoginOfTheForm)
{
    ScriptHappyBackend(R"({"rooms":[]})");
    // UI action 5: login and password (u16 length, UTF-8), then the remember flag.
    QByteArray action;
    const auto u16 = [&action](int value) {
        action.append(static_cast<char>(value & 0xFF));
        action.append(static_cast<char>((value >> 8) & 0xFF));
    };
    u16(5);
    for (const QString& text : {QStringLiteral("ann@example.org"), QStringLiteral("secret1")}) {
        const QByteArray bytes = text.toUtf8();
        u16(bytes.size());
        action.append(bytes);
    }
    action.append('\0');
    m_core->AddUIAction(C_TByteArray(action.constData(), action.size()));
    m_core->ManageUIActions();
    EXPECT_TRUE(m_login->IsLogged());
    EXPECT_EQ(m_core->m_contactRoom, QStringLiteral("cr-1"));
}

} // namespace
