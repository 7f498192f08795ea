#include "network/LoginFixture.h"

#include "global/ResultCodes.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"

#include <QDateTime>

namespace {

using AccountTest = LoginFixture;

TEST_F(AccountTest, LoginWritesTheAccountSettingsAndKeepsThePasswordOnlyWhenAsked)
{
    int logins = 0;
    for (const int remember : {1, 0}) {
        SCOPED_TRACE(remember);
        m_core->SetConf(C_TMain::REMEMBER_PASSWD, remember, false);
        Script("POST", "users/login", 200, LoginAnswer("tok-1"));

        EXPECT_EQ(m_client->Login(QStringLiteral("ann@example.org"), QStringLiteral("secret1")), 0);

        const C_TStringHash<QString> body = LastBody("users/login");
        EXPECT_EQ(body.value(QStringLiteral("_user_email")), QStringLiteral("ann@example.org"));
        EXPECT_EQ(body.value(QStringLiteral("_user_password")), QStringLiteral("secret1"));
        EXPECT_EQ(m_client->m_authToken, QStringLiteral("tok-1"));
        EXPECT_EQ(m_client->m_userKey, 0xabu);
        const QPair<const char*, const char*> settings[] = {
            {"uid", "u-17"},     {"Pseudo", "Ann"},   {"Login", "ann@example.org"}, {"FirstName", "Ann"},
            {"LastName", "Lee"}, {"Company", "Acme"}, {"Phone", "0102030405"},
        };
        for (const auto& setting : settings)
            EXPECT_EQ(m_core->GetConf(QLatin1String(setting.first)), QLatin1String(setting.second)) << setting.first;
        EXPECT_EQ(m_core->GetConf(QStringLiteral("Pswd")), remember == 1 ? QStringLiteral("secret1") : QString());
        EXPECT_EQ(LogValues(QStringLiteral("LOGIN"), ++logins).last(), QStringLiteral("u-17"));
    }
}

TEST_F(AccountTest, ARefusedOrTokenlessLoginWritesNothingAndLogsTheLoginOnly)
{
    LogCapture log;
    EXPECT_EQ(m_client->Login(QStringLiteral("ann@example.org"), QStringLiteral("five5")), 103);
    EXPECT_EQ(Backend().RequestCount(), 0) << "a short password is refused before anything is sent";

    Script("POST", "users/login", 200, R"({"user":{"id":"u-17","nickname":"Ann"}})");
    EXPECT_EQ(m_client->Login(QStringLiteral("ann@example.org"), QStringLiteral("secret-pw")), 100);
    EXPECT_EQ(m_client->m_nickname, QStringLiteral("Ann")) << "the account fields are read";
    EXPECT_TRUE(m_core->GetConf(QStringLiteral("uid")).isEmpty());
    EXPECT_TRUE(m_core->GetConf(QStringLiteral("Login")).isEmpty());
    EXPECT_EQ(LogValues(QStringLiteral("LOGIN_FAILED")), (QStringList{QStringLiteral("ann@example.org")}));
    EXPECT_FALSE(log.Contains(QStringLiteral("secret-pw")));
    for (const auto& request : RequestsTo("logs")) {
        EXPECT_FALSE(request.body.contains("secret-pw"));
    }
}

TEST_F(AccountTest, AccountCreationChecksTheFormBeforeSending)
{
    Script("POST", "users", 201, R"({"user":{"id":"u-2","key":"1f","auth_token":"tok-new"}})");
    struct S_TCase
    {
        const char* nickname;
        const char* password;
        const char* confirmation;
        const char* phone;
        int code;
    };
    const S_TCase cases[] = {
        {"A", "abcd1234", "abcd1234", "", 102},     {"ABCDEFGHIJKLMNOPQ", "abcd1234", "abcd1234", "", 102},
        {"Ann", "abc1234", "abc1234", "", 103},     {"Ann", "abcdefgh", "abcdefgh", "", 103},
        {"Ann", "12345678", "12345678", "", 103},   {"Ann", "abcd1234", "abcd1235", "", 104},
        {"Ann", "abcd1234", "abcd1234", "12", 107}, {"Ann", "abcd1234", "abcd1234", "+33 (1) 02.03.04-05", 0},
        {"Ann", "abcd1234", "abcd1234", "", 0},
    };
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(std::string(c.nickname) + " " + c.password + " " + c.phone);
        Backend().ClearRequests();
        EXPECT_EQ(m_client->CreateAccount(QStringLiteral("ann@example.org"), QLatin1String(c.nickname), QString(),
                                          QString(), QString(), QLatin1String(c.phone), QLatin1String(c.password),
                                          QLatin1String(c.confirmation)),
                  c.code);
        EXPECT_EQ(Count("users"), c.code == 0 ? 1 : 0);
    }
    const C_TStringHash<QString> body = LastBody("users");
    EXPECT_EQ(body.value(QStringLiteral("dealer")), QStringLiteral("Orbanique"));
    EXPECT_EQ(body.value(QStringLiteral("password_confirmation")), QStringLiteral("abcd1234"));
    EXPECT_TRUE(m_core->GetConf(QStringLiteral("Login")).isEmpty()) << "a creation writes no setting";
}

TEST_F(AccountTest, AnUpdateSendsOnlyTheGivenFields)
{
    Script("PUT", "users", 200);
    m_client->m_authToken = QStringLiteral("tok-1");
    m_client->m_nickname = QStringLiteral("Ann");

    EXPECT_EQ(
        m_client->UpdateAccount(QString(), QString(), QStringLiteral("fr"), QString(), QString(), QString(), QString()),
        0);

    C_TStringHash<QString> expected;
    expected.insert(QStringLiteral("auth_token"), QStringLiteral("tok-1"));
    expected.insert(QStringLiteral("preferred_language"), QStringLiteral("fr"));
    EXPECT_EQ(LastBody("users"), expected);
    EXPECT_EQ(m_core->GetConf(QStringLiteral("Pseudo")), QStringLiteral("Ann"));
    EXPECT_EQ(
        m_client->UpdateAccount(QString(), QString(), QString(), QStringLiteral("12"), QString(), QString(), QString()),
        107);
}

// The days left count calendar dates up to three days after the e-mail was sent.
TEST_F(AccountTest, DaysToConfirmCountFromTheConfirmationMail)
{
    TestClock clock; // 2026-01-01 00:00:00 UTC
    const QDateTime now(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    struct S_TCase
    {
        const char* confirmedAt;
        int daysAgo;
        int expected;
    };
    const S_TCase cases[] = {
        {"", 1, 2}, {"", 4, -1}, {"", 5, -2}, {"null", 0, 3}, {"2025-12-01T10:00:00Z", 1, -1},
    };
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.daysAgo);
        const QByteArray sent = now.addDays(-c.daysAgo).toString(Qt::ISODate).toUtf8();
        Script("POST", "users/login", 200,
               R"({"user":{"auth_token":"t","confirmed_at":")" + QByteArray(c.confirmedAt)
                   + R"(","confirmation_sent_at":")" + sent + R"("}})");
        ASSERT_EQ(m_client->Login(QStringLiteral("ann@example.org"), QStringLiteral("secret1")), 0);
        EXPECT_EQ(m_client->m_daysToConfirm, c.expected);
    }
}

TEST_F(AccountTest, UpdaterKeysAreReplacedOnlyByAnUpdaterArray)
{
    Script("POST", "users/login", 200, LoginAnswer("t", R"(,"updater":[{"key":"k1"},"junk",{"key":"k2"}])"));
    ASSERT_EQ(m_client->Login(QStringLiteral("ann@example.org"), QStringLiteral("secret1")), 0);
    EXPECT_EQ(m_client->m_updaterKeys, (QStringList{QStringLiteral("k1")})) << "the walk stops at a non-object";

    Script("POST", "users/login", 200, LoginAnswer("t"));
    ASSERT_EQ(m_client->Login(QStringLiteral("ann@example.org"), QStringLiteral("secret1")), 0);
    EXPECT_EQ(m_client->m_updaterKeys, (QStringList{QStringLiteral("k1")}));

    Script("POST", "users/login", 200, LoginAnswer("t", R"(,"updater":[])"));
    ASSERT_EQ(m_client->Login(QStringLiteral("ann@example.org"), QStringLiteral("secret1")), 0);
    EXPECT_TRUE(m_client->m_updaterKeys.isEmpty());
}

// Hostile account answers: wrong kinds and junk keys leave defaults, never a crash.
TEST_F(AccountTest, AnswersOfTheWrongShapeLeaveDefaults)
{
    const QByteArray answers[] = {
        R"({"user":{"auth_token":"t","key":"zz-not-hex","dev_mode":"x","user_rights":[1],"sendlog":{}}})",
        R"({"user":"a text","auth_token":"t"})",
        R"([1,2,3])",
        "not json at all",
    };
    for (const QByteArray& answer : answers) {
        SCOPED_TRACE(answer.constData());
        Script("POST", "users/login", 200, answer);
        m_client->Login(QStringLiteral("ann@example.org"), QStringLiteral("secret1"));
        EXPECT_EQ(m_client->m_userKey, 0u);
        EXPECT_EQ(m_client->m_devMode, 0);
        EXPECT_FALSE(m_client->m_sendLog);
    }
}

// A token is a text: any other kind under its name signs nobody in, and no
// "{}" or "[]" travels on as a token.
TEST_F(AccountTest, ATokenThatIsNoTextIsRefused)
{
    const struct
    {
        const char* token;
        bool taken;
    } rows[] = {
        {R"("tok-9")", true}, {R"({"a":1})", false}, {R"({})", false},   {R"(["t"])", false},
        {R"(12345)", false},  {R"(true)", false},    {R"(null)", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.token);
        m_client->m_authToken.clear();
        Script("POST", "users/login", 200,
               QByteArray(R"({"user":{"id":"u-1","key":"1f","auth_token":)") + row.token + "}}");
        const int code = m_client->Login(QStringLiteral("ann@example.org"), QStringLiteral("secret1"));
        if (row.taken) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(m_client->m_authToken, QStringLiteral("tok-9"));
        } else {
            EXPECT_NE(code, 0);
            EXPECT_TRUE(m_client->m_authToken.isEmpty()) << m_client->m_authToken.toStdString();
        }
    }
}

// The token travels as one query value whatever it holds; an ordinary one
// gives the same request as before.
TEST_F(AccountTest, ReadAccountEncodesItsTokenAndRewritesTheLogin)
{
    Script("GET", "users/readaccount", 200, LoginAnswer("ignored"));
    const QPair<const char*, QByteArray> tokens[] = {
        {"abc123", "auth_token=abc123"},
        {"a+b&c=d", "auth_token=a%2Bb%26c%3Dd"},
    };
    for (const auto& token : tokens) {
        m_client->m_authToken = QLatin1String(token.first);
        EXPECT_EQ(m_client->ReadAccount(), 0);
        EXPECT_EQ(RequestsTo("users/readaccount").last().query, token.second);
    }
    EXPECT_EQ(m_core->GetConf(QStringLiteral("Login")), QStringLiteral("ann@example.org"));
    EXPECT_EQ(m_client->m_authToken, QStringLiteral("a+b&c=d")) << "reading the account keeps the token";
}

TEST_F(AccountTest, TheDeviceIdIsKeptOnceMade)
{
    m_client->GenerateDeviceID();
    const QString first = m_client->m_deviceUid;
    EXPECT_EQ(first.size(), 32);
    m_client->GenerateDeviceID();
    EXPECT_EQ(m_client->m_deviceUid, first);
    EXPECT_EQ(m_core->GetConf(QStringLiteral("DeviceUID")), first);

    C_TVorlBE::Destroy();
    m_core->SetConf(QStringLiteral("DeviceUID"), QStringLiteral("stored-id"), false);
    C_TVorlBE::Create();
    m_client = C_TVorlBE::getInstance();
    m_client->GenerateDeviceID();
    EXPECT_EQ(m_client->m_deviceUid, QStringLiteral("stored-id"));
}

TEST_F(AccountTest, LogoutForgetsTheTokensOnly)
{
    m_client->m_authToken = QStringLiteral("a");
    m_client->m_deviceToken = QStringLiteral("d");
    m_client->m_password = QStringLiteral("pw");
    m_client->Logout();
    EXPECT_TRUE(m_client->m_authToken.isEmpty());
    EXPECT_TRUE(m_client->m_deviceToken.isEmpty());
    EXPECT_EQ(m_client->m_password, QStringLiteral("pw"));
    EXPECT_EQ(Backend().RequestCount(), 0);
}

} // namespace

namespace {

// The small account services: which answer their stored code and which translate it.
TEST_F(AccountTest, AccountServicesAnswerTheirCodes)
{
    m_client->m_authToken = QStringLiteral("tok");
    QString nickname = QStringLiteral("kept");
    QString userId = QStringLiteral("kept");
    Script("POST", "users/exists", 404);
    EXPECT_EQ(m_client->UserExists(QStringLiteral("x@y.z"), nickname, userId), 404);
    EXPECT_EQ(nickname, QStringLiteral("kept"));
    Script("POST", "users/exists", 200, R"({"meeting":{"owner_nickname":"Bo","owner_id":"u-5"}})");
    EXPECT_EQ(m_client->UserExists(QStringLiteral("x@y.z"), nickname, userId), 0);
    EXPECT_EQ(nickname, QStringLiteral("Bo"));
    EXPECT_EQ(userId, QStringLiteral("u-5"));
    EXPECT_EQ(LastBody("users/exists").value(QStringLiteral("auth_token")), QStringLiteral("tok"));

    QString token;
    Script("POST", "gettemptoken", 500);
    EXPECT_EQ(m_client->GetHalvernToken(token), 500);
    Script("POST", "gettemptoken", 200, R"({"user":{"temp_auth_token":"tmp"}})");
    EXPECT_EQ(m_client->GetHalvernToken(token), 0);
    EXPECT_EQ(token, QStringLiteral("tmp"));

    Script("POST", "reconfirm/", 404);
    EXPECT_EQ(m_client->ResendConfirm(), 100);
    Script("POST", "sendemail/", 500);
    EXPECT_EQ(m_client->SendEmail(QStringLiteral("d"), QStringLiteral("t"), QStringLiteral("m")), ERR_INTERNAL_ERROR);

    // The backend's answer decides: a refused address or a missing service is
    // a failure the person hears of.
    m_core->SetConf(QStringLiteral("Language"), QStringLiteral("fr"), false);
    for (const int status : {422, 404}) {
        Script("POST", "users/password", status);
        EXPECT_EQ(m_client->ResetPassword(QStringLiteral("x@y.z")), ERR_INTERNAL_ERROR) << status;
    }
    Script("POST", "users/password", 200, "{}");
    EXPECT_EQ(m_client->ResetPassword(QStringLiteral("x@y.z")), 0);
    EXPECT_EQ(Count("users/password"), 3);
    EXPECT_EQ(LastBody("users/password").value(QStringLiteral("locale")), QStringLiteral("fr"));
    EXPECT_EQ(LastBody("users/password").value(QStringLiteral("_user_email")), QStringLiteral("x@y.z"));
}

} // namespace
