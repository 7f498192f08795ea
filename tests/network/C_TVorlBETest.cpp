/*
 * Drives the backend client against two loopback hosts: the life of its transport, the translation
 * of result codes, the layered configuration and the remote log. A call takes the transport from
 * GetHttp and goes to the host C_TBESwitch has chosen; TranslateErrorCode then maps the outcome
 * and may sign the user out, announce maintenance or renew the token. Log lines may land on either
 * host and often leave asynchronously, so the helpers add up both hosts and the tests wait for a
 * count before they read. The host table, the start of the log window and the installed hooks are
 * shared by the process, so tests set them up anew or put them back.
 */
#include "network/C_TVorlBE.h"
#include "global/CoreMessageIds.h"
#include "global/ResultCodes.h"
#include "manager/C_TCoreScriptServices.h"
#include "manager/CoreWiring.h"
#include "network/BackendFixture.h"
#include "network/C_TLoginManager.h"
#include "network/C_TRestRequest.h"
#include "network/C_TRestResult.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"
#include "synch/C_TSequencerClientConnect.h"
#include "utils/C_TConstants.h"
#include "utils/C_TDatetime.h"
#include "utils/C_TLogFile.h"
#include "zek/C_ZEKApp.h"

#include <QPointer>
#include <QTimer>

#include <cjson/cJSON.h>

#include <algorithm>
#include <memory>
#include <thread>

namespace {

using Mode = C_TLoopbackBackend::eMode;
using Kind = C_TVorlBE::e_TAPIRequest;

// The decoded body of a recorded log line: key, value and the whole tree's members.
struct S_TLogLine
{
    // Stands at the top of the sent tree, while the other three texts are read from its "log"
    // object.
    QString did;
    QString key;
    QString value;
    QString logId;
};

// A body that is not JSON gives a record of four empty texts, so the comparison in the test fails
// instead of the helper. The texts are copied into QStrings before the tree is freed.
S_TLogLine ParseLogLine(const QByteArray& body)
{
    S_TLogLine line;
    cJSON* tree = cJSON_Parse(body.constData());
    if (tree == nullptr)
        return line;
    // A missing or non-text member reads as an empty text. That covers a missing "log" object too,
    // because cJSON accepts a null node in both calls.
    const auto text = [](const cJSON* node, const char* name) {
        const cJSON* item = cJSON_GetObjectItem(node, name);
        return cJSON_IsString(item) ? QString::fromUtf8(item->valuestring) : QString();
    };
    const cJSON* log = cJSON_GetObjectItem(tree, "log");
    line.did = text(tree, "did");
    line.key = text(log, "key");
    line.value = text(log, "value");
    line.logId = text(log, "log_id");
    cJSON_Delete(tree);
    return line;
}

// The client on the two loopback hosts, with a login manager.
class VorlBETest : public BackendPeersFixture
{
protected:
    void SetUp() override
    {
        BackendPeersFixture::SetUp();
        // A skip in the base SetUp ends only that function, so it is asked for again before the
        // hosts are used.
        if (IsSkipped())
            return;
        C_TVorlBE::Create();
        C_TLoginManager::Create();
        m_client = C_TVorlBE::getInstance();
        // Both hosts are scripted, since either may be the current one when a log line is sent.
        for (C_TLoopbackBackend* peer : {m_first.get(), m_second.get()}) {
            peer->Script("POST", "/api/logs", Answer(200, "{}"));
            peer->Script("POST", "/api/logs/disconnectlog", Answer(200, "{}"));
        }
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the login manager, then the client, and last
        // the fixture with the hosts they talk to.
        C_TLoginManager::Destroy();
        C_TVorlBE::Destroy();
        BackendPeersFixture::TearDown();
    }

    int LogLines() const { return m_first->CountPath("/api/logs") + m_second->CountPath("/api/logs"); }
    // Lists the lines of the first host and then those of the second. The order is that of arrival
    // only as long as one host has received them all.
    QList<S_TLogLine> SentLogLines() const
    {
        QList<S_TLogLine> lines;
        for (const C_TLoopbackBackend* peer : {m_first.get(), m_second.get()})
            for (const auto& request : peer->Requests())
                if (request.path == "/api/logs")
                    lines << ParseLogLine(request.body);
        return lines;
    }
    // Makes host the first choice of a fresh table holding hosts.
    static bool ChooseFirst(const QStringList& hosts, const QString& host)
    {
        // The first choice is random, so seeds are tried until it falls on the wanted host. The
        // table is reset for each seed, so that a choice made in an earlier turn does not count.
        // When 199 seeds do not help the result is false, which the caller has to check.
        for (unsigned int seed = 1; seed < 200; ++seed) {
            C_TBESwitch::ResetToDefaults();
            C_TBESwitch::InitHosts(hosts, hosts);
            SetRandomSeed(seed);
            if (C_TBESwitch::GetAPIHost() == host)
                return true;
        }
        return false;
    }
    // One synchronous call through the client's transport to the current host.
    int Call(const QString& api, int timeoutMs = 5000)
    {
        C_TRestRequest request(C_TRestRequest::Post, api, QByteArray("{}"), true);
        // The caller owns the result that ExecRequest returns. The temporary pointer lives until
        // the end of the statement, so the code is read before the result is freed.
        return std::unique_ptr<C_TRestResult>(m_client->GetHttp()->ExecRequest(request, false, timeoutMs))
            ->GetResultCode();
    }

    // Not owned here: C_TVorlBE::Destroy ends the object, and a test that creates the client again
    // has to fetch this pointer anew.
    C_TVorlBE* m_client = nullptr;
};

TEST_F(VorlBETest, TheSingletonIsMadeOnceAndForgottenOnDestroy)
{
    // A second Create must not replace the client, or the pointers already handed out would be
    // left behind.
    C_TVorlBE::Create();
    EXPECT_EQ(C_TVorlBE::getInstance(), m_client);
    C_TVorlBE::Destroy();
    EXPECT_EQ(C_TVorlBE::getInstance(), nullptr);
    // Destroying twice is allowed and finds no client the second time.
    C_TVorlBE::Destroy();
    C_TVorlBE::Create();
    m_client = C_TVorlBE::getInstance();
    EXPECT_NE(m_client, nullptr);
}

TEST_F(VorlBETest, NoTransportIsHandedOutAfterPrepareToQuit)
{
    C_THttp* http = m_client->GetHttp();
    ASSERT_NE(http, nullptr);
    // The same transport is handed out until it is renewed.
    EXPECT_EQ(m_client->GetHttp(), http);
    m_client->PrepareToQuit();
    EXPECT_EQ(m_client->GetHttp(), nullptr);
    // The old pointer may still be used here: quitting aborts the transport and puts it in the
    // retired list, where the next check counts it, instead of deleting it at once.
    EXPECT_TRUE(http->IsAborted());
    EXPECT_EQ(m_client->RetiredHttpCount(), 1);
    // Calls made after quitting get no transport and have to report that as an error instead of
    // using a null pointer.
    EXPECT_EQ(m_client->LogInfo(QStringLiteral("K"), QStringLiteral("V"), false, false, false), ERR_INTERNAL_ERROR);
    EXPECT_EQ(m_client->RenewLogin(), ERR_INTERNAL_ERROR);
}

TEST_F(VorlBETest, ElevenRenewalsKeepTenRetiredTransports)
{
    // A QPointer turns null when its object is deleted, which makes the end of the first transport
    // visible without touching it.
    QPointer<C_THttp> first = m_client->GetHttp();
    m_client->RenewHttp();
    for (int i = 0; i < 10; ++i) {
        // The call inside the check is needed: it makes the next transport, and without it the
        // renewal below would have nothing to retire. One renewal before the loop and ten in it
        // retire eleven transports, so the first one falls out of the ten that are kept.
        ASSERT_NE(m_client->GetHttp(), nullptr);
        m_client->RenewHttp();
    }
    EXPECT_EQ(m_client->RetiredHttpCount(), 10);
    // The transport that was pushed out is only marked for later deletion. No event loop runs
    // here, so the pending deletions are carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    // Without a current transport a renewal retires nothing more.
    m_client->RenewHttp();
    EXPECT_EQ(m_client->RetiredHttpCount(), 10);
}

// The checker renews the transport from its thread while a call waits in it:
// the call ends with 666 at its next pass.
TEST_F(VorlBETest, ARenewalFromTheCheckerEndsAWaitingCall)
{
    C_TLoopbackBackend& peer = Current();
    // The host stays silent, so the call cannot end by an answer; only the renewal ends it before
    // its limit of 20 seconds.
    peer.Script("POST", "/api/rooms/get", Answer(200, "{}", Mode::Silent));
    std::thread checker([this, &peer] {
        // Waits up to 400 times 10 ms, 4 seconds, for the request to reach the host, so that the
        // renewal falls into the wait of the call and not before it.
        for (int i = 0; i < 400 && peer.RequestCount() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        m_client->RenewHttp();
    });
    const int code = Call(QStringLiteral("rooms/get"), 20000);
    // Joined before the checks, so that the renewal is complete when the retired transports are
    // counted.
    checker.join();
    EXPECT_EQ(code, ERR_INTERNAL_ERROR);
    EXPECT_EQ(m_client->RetiredHttpCount(), 1);
}

// So many renewals during one call that its transport is pushed out of the
// retired list: it stays alive until the call has ended, then goes.
TEST_F(VorlBETest, ATransportIsNeverFreedUnderAWaitingCall)
{
    C_TLoopbackBackend& peer = Current();
    peer.Script("POST", "/api/rooms/get", Answer(200, "{}", Mode::Silent));
    QPointer<C_THttp> busy = m_client->GetHttp();
    // Set only inside the timer's function, so the check further down also fails if the timer
    // never fired during the call.
    bool aliveAfterRelease = false;
    QTimer renewals;
    renewals.setSingleShot(true);
    // The timer belongs to the same thread as the call, so it can fire only because the waiting
    // call keeps handling events.
    QObject::connect(&renewals, &QTimer::timeout, [&] {
        // This renewal retires the busy transport, and the ten that follow push it out of a list
        // that holds ten.
        m_client->RenewHttp();
        for (int i = 0; i < 10; ++i) {
            m_client->GetHttp();
            m_client->RenewHttp();
        }
        // Asks for the pending deletions while the call is still waiting. The transport in use has
        // to survive even that.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        aliveAfterRelease = !busy.isNull();
    });
    renewals.start(200);
    const int code = Call(QStringLiteral("rooms/get"), 20000);
    EXPECT_EQ(code, ERR_INTERNAL_ERROR);
    EXPECT_TRUE(aliveAfterRelease);
    EXPECT_EQ(m_client->RetiredHttpCount(), 10);
    // The call has returned, so nothing holds the transport any longer and the same request now
    // has to delete it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(busy.isNull());
}

TEST_F(VorlBETest, TranslateErrorCodeFollowsOneTable)
{
    struct Row
    {
        int code;
        Kind kind;
        int expected;
    };
    // One code can mean different things by kind: 404 gives 100 when a confirmation is sent again,
    // 202 for a room or a join, and 666 for a log line. The codes 1, 2 and 666 pass unchanged for
    // the list, statistics and log rows, but 2 becomes 100 for a login, and 2 and 666 become 208
    // for a join. A code without a rule of its own comes back as it is, like 418 in the last row.
    const Row rows[] = {
        {0, Kind::ReqLog, 0},
        {200, Kind::ReqJoin, 0},
        {201, Kind::ReqMeeting, 0},
        {403, Kind::ReqJoin, 403},
        {401, Kind::ReqLogin, 100},
        {2, Kind::ReqList, 2},
        {1, Kind::ReqStats, 1},
        {666, Kind::ReqSendLog, 666},
        {2, Kind::ReqLogin, 100},
        {404, Kind::ReqResendConfirm, 100},
        {409, Kind::ReqCreateAccount, 105},
        {500, Kind::ReqMeeting, 200},
        {204, Kind::ReqPackageVersion, 0},
        {500, Kind::ReqPackageVersion, 404},
        {404, Kind::ReqRoomInfo, 202},
        {500, Kind::ReqContact, 666},
        {422, Kind::ReqRoomLink, 108},
        {500, Kind::ReqRoomLink, 500},
        {404, Kind::ReqJoin, 202},
        {405, Kind::ReqJoinByLink, 103},
        {406, Kind::ReqJoin, 216},
        {407, Kind::ReqJoin, 209},
        {410, Kind::ReqJoin, 206},
        {504, Kind::ReqJoin, 203},
        {505, Kind::ReqJoin, 204},
        {506, Kind::ReqJoin, 205},
        {2, Kind::ReqJoin, 208},
        {666, Kind::ReqJoin, 208},
        {500, Kind::ReqCatalog, 666},
        {404, Kind::ReqLog, 666},
        {418, static_cast<Kind>(40), 418},
    };
    for (const Row& row : rows)
        EXPECT_EQ(m_client->TranslateErrorCode(row.code, row.kind), row.expected)
            << "code " << row.code << " kind " << static_cast<int>(row.kind);
    // No row may show a message to the user. The codes that act on the client's state, such as 402
    // or 503, are left to the tests below.
    EXPECT_TRUE(m_gui.Messages().isEmpty());
}

TEST_F(VorlBETest, MaintenanceAndSignOutAreSideEffectsOfTheTranslation)
{
    // The login manager and the client each hold a part of the signed-in state, and signing out
    // has to clear both.
    C_TLoginManager::getInstance()->SetLogged(true);
    m_client->m_authToken = QStringLiteral("token-0123456789");
    // A login answered 401 signs nobody out.
    EXPECT_EQ(m_client->TranslateErrorCode(401, Kind::ReqLogin), 100);
    EXPECT_TRUE(C_TLoginManager::getInstance()->IsLogged());
    // For any kind tried here but the login, 401 means that the session is gone: the user is
    // signed out, the token is emptied and one message is sent.
    EXPECT_EQ(m_client->TranslateErrorCode(401, Kind::ReqList), 106);
    EXPECT_FALSE(C_TLoginManager::getInstance()->IsLogged());
    EXPECT_TRUE(m_client->m_authToken.isEmpty());
    EXPECT_EQ(m_gui.WithId(CORE_MSG_CONNECT_SOMEWHERE_ELSE).size(), 1);
    // Not logged any more: a second 401 changes nothing.
    EXPECT_EQ(m_client->TranslateErrorCode(401, Kind::ReqList), 106);
    EXPECT_EQ(m_gui.WithId(CORE_MSG_CONNECT_SOMEWHERE_ELSE).size(), 1);

    // 502 and 503 both end as 503, and the second shows that maintenance is announced even when
    // the call is a login.
    EXPECT_EQ(m_client->TranslateErrorCode(502, Kind::ReqList), 503);
    EXPECT_EQ(m_client->TranslateErrorCode(503, Kind::ReqLogin), 503);
    EXPECT_TRUE(m_core->m_maintenanceMode);
    // The countdown starts somewhere below 900000 ms, fifteen minutes; the exact value varies, so
    // only the range is checked.
    EXPECT_GE(m_core->Tick().maintenanceCountdownMs, 0);
    EXPECT_LT(m_core->Tick().maintenanceCountdownMs, 900000);
    // One message for each of the two translations, although maintenance was already on at the
    // second.
    EXPECT_EQ(m_gui.WithId(CORE_MSG_MAINTENANCE).size(), 2);

    // Unplugged: success for everything, with no side effect.
    m_gui.Clear();
    m_core->SetBOUnplugged(true);
    for (const int code : {401, 402, 502, 503, 404, 1, 2, 666})
        EXPECT_EQ(m_client->TranslateErrorCode(code, Kind::ReqJoin), 0) << code;
    m_core->SetBOUnplugged(false);
    EXPECT_TRUE(m_gui.Messages().isEmpty());
    // The counts cover the whole test: no login was sent, so the 402 in the loop did not try to
    // renew the token, and nothing was logged remotely.
    EXPECT_EQ(LogLines() + m_first->CountPath("/api/users/login") + m_second->CountPath("/api/users/login"), 0);
}

// 402 renews the token with the kept credentials, once per call; the renewal
// is a login itself, so its own 402 asks for a new sign-in.
TEST_F(VorlBETest, AnExpiredTokenIsRenewedOnce)
{
    // The renewal signs in with these two values, and the request body is compared with them
    // below.
    m_client->m_login = QStringLiteral("ann@example.org");
    m_client->m_password = QStringLiteral("pw-123456");
    Current().Script("POST", "/api/users/login", Answer(200, "{\"user\":{\"auth_token\":\"fresh-token-42\"}}"));
    // 6 is neither success nor an error of the translated request: it tells the caller that the
    // token has just been replaced.
    EXPECT_EQ(m_client->TranslateErrorCode(402, Kind::ReqList), 6);
    EXPECT_EQ(m_client->m_authToken, QStringLiteral("fresh-token-42"));
    const auto login = Current().Requests().last();
    EXPECT_EQ(login.path, QByteArray("/api/users/login"));
    cJSON* body = cJSON_Parse(login.body.constData());
    ASSERT_NE(body, nullptr);
    const cJSON* user = cJSON_GetObjectItem(body, "user");
    EXPECT_STREQ(cJSON_GetObjectItem(user, "email")->valuestring, "ann@example.org");
    EXPECT_STREQ(cJSON_GetObjectItem(user, "password")->valuestring, "pw-123456");
    cJSON_Delete(body);

    // A login that gets 402 must not start another login, so it fails at once.
    EXPECT_EQ(m_client->TranslateErrorCode(402, Kind::ReqLogin), 100);
    Current().Script("POST", "/api/users/login", Answer(402, "{}"));
    // Forgets the earlier login, so that the count below belongs to the next translation only.
    Current().ClearRequests();
    // The renewal itself is answered 402 here. It must not trigger a further one, which the single
    // login request proves.
    EXPECT_EQ(m_client->TranslateErrorCode(402, Kind::ReqRoomInfo), 100);
    EXPECT_EQ(Current().CountPath("/api/users/login"), 1);
    // An answer without a token is a failed renewal.
    Current().Script("POST", "/api/users/login", Answer(200, "{\"user\":{}}"));
    EXPECT_EQ(m_client->TranslateErrorCode(402, Kind::ReqList), 100);
}

// A host that stays silent, refuses or answers too late is marked failed by
// the call; once the network is back, the next call lands on the other host.
TEST_F(VorlBETest, AFailingHostHandsTheNextCallToTheOtherOne)
{
    const QString refusing = QStringLiteral("127.0.0.1:%1").arg(FreeLoopbackPort());
    struct Row
    {
        const char* name;
        bool refuse;
        C_TLoopbackBackend::S_TAnswer answer;
    };
    // The slow host answers after 2000 ms while the first call waits only 400, so its answer comes
    // too late. The refusing row leaves its answer empty, because the first loopback host is not
    // in the table at all.
    const Row rows[] = {
        {"silent", false, Answer(200, "{}", Mode::Silent)},
        {"slow", false, Answer(200, "{}", Mode::Answer, 2000)},
        {"refusing", true, {}},
    };
    for (const Row& row : rows) {
        const QString bad = row.refuse ? refusing : m_first->Host();
        // The bad host has to be the first choice, otherwise the call would succeed at once and
        // the change of host would not be tested.
        ASSERT_TRUE(ChooseFirst({bad, m_second->Host()}, bad)) << row.name;
        C_THttp::ResetFirstRequest();
        // The previous row left the network marked as lost; each row has to begin with it marked
        // as working.
        m_checker->ResetOK();
        m_first->Script("POST", "/api/rooms/get", row.answer);
        m_second->Script("POST", "/api/rooms/get", Answer(200, "{\"ok\":1}"));
        m_second->ClearRequests();
        EXPECT_NE(Call(QStringLiteral("rooms/get"), 400), 0) << row.name;
        // The failed call itself reports the loss, without waiting for a separate check.
        EXPECT_FALSE(m_checker->IsNetworkConnected()) << row.name;
        // Plays the return of the network, after which the next call is expected on the other
        // host.
        m_checker->ResetOK();
        EXPECT_EQ(Call(QStringLiteral("rooms/get")), 0) << row.name;
        EXPECT_EQ(m_second->CountPath("/api/rooms/get"), 1) << row.name;
        EXPECT_EQ(C_TBESwitch::GetAPIHost(), m_second->Host()) << row.name;
    }
}

TEST_F(VorlBETest, TheBackendConfigurationLayersRoomOverUser)
{
    // A copy, so that the values applied further down do not change it.
    const s_TBackendConf defaults = m_client->GetConf();
    EXPECT_EQ(defaults.m_imageQuality, -2);
    EXPECT_EQ(defaults.m_screenSharingQuality, -2);
    EXPECT_EQ(defaults.m_audioBitrate, -1);
    EXPECT_EQ(defaults.m_webcamFps, -1);
    EXPECT_EQ(defaults.m_webcamWidth, -1);
    EXPECT_EQ(defaults.m_webcamRttStop, 1500);
    EXPECT_EQ(defaults.m_homeRefreshChange2, 3600000);
    EXPECT_TRUE(defaults.m_logInfo);
    EXPECT_FALSE(defaults.m_disableVad);

    // The second argument chooses the record: false stands for the user's, true for the room's.
    // The room ends up with the user's bitrate of 48 and its own 15 frames, while the user's
    // record keeps its default of -1 frames.
    m_client->ApplyBEConf(QStringLiteral("{\"audio_bitrate\":48}"), false);
    m_client->ApplyBEConf(QStringLiteral("{\"webcam_fps\":15,\"document_format\":\"pdf\"}"), true);
    EXPECT_EQ(m_client->m_roomConf.m_audioBitrate, 48);
    EXPECT_EQ(m_client->m_roomConf.m_webcamFps, 15);
    EXPECT_EQ(m_client->m_roomConf.m_documentFormat, QStringLiteral("pdf"));
    EXPECT_EQ(m_client->m_userConf.m_audioBitrate, 48);
    EXPECT_EQ(m_client->m_userConf.m_webcamFps, -1);
    // GetConf gives the user's record outside a meeting and the room's inside one, so the same
    // question gets -1 here and 15 two lines further on.
    EXPECT_EQ(m_client->GetConf().m_webcamFps, -1);
    m_core->m_inAMeeting = true;
    EXPECT_EQ(m_client->GetConf().m_webcamFps, 15);
    m_core->m_inAMeeting = false;

    // Text that is no JSON keeps the room's record, values of that room included.
    m_client->ApplyBEConf(QStringLiteral("{\"webcam_fps\":"), true);
    EXPECT_EQ(m_client->m_roomConf.m_webcamFps, 15);
    // A value that is no number reads as 0.
    m_client->ApplyBEConf(QStringLiteral("{\"image_quality\":\"best\"}"), false);
    // The value is not ignored: the default of -2 is overwritten with 0.
    EXPECT_EQ(m_client->m_userConf.m_imageQuality, 0);

    struct Row
    {
        const char* value;
        bool set;
    };
    for (const Row& row :
         {Row{"\"1\"", true}, Row{"true", true}, Row{"2", true}, Row{"\"yes\"", false}, Row{"false", false}}) {
        // Set to the opposite of what is expected, so that a key which is not read at all makes
        // the check fail. Set are "1", true and any other number than 0, such as 2; the text "yes"
        // is not.
        m_client->m_userConf.m_disableVad = !row.set;
        m_client->ApplyBEConf(QStringLiteral("{\"disable_vad\":%1}").arg(QLatin1String(row.value)), false);
        EXPECT_EQ(m_client->m_userConf.m_disableVad, row.set) << row.value;
    }
}

TEST_F(VorlBETest, ARoomThatTurnsTheLogOffStopsAsynchronousLinesOnly)
{
    // Only the room's record is changed and no meeting is entered, so the room's switch already
    // counts without one.
    m_client->ApplyBEConf(QStringLiteral("{\"log_info\":false}"), true);
    EXPECT_TRUE(m_client->m_userConf.m_logInfo);
    // Returns 0 although the line is dropped, and the counter below stays at 0: a line that is
    // switched off does not use up the limit.
    EXPECT_EQ(m_client->LogInfo(QStringLiteral("K"), QStringLiteral("async"), true, false, false), 0);
    EXPECT_EQ(m_client->LogDisconnect(QStringLiteral("gone")), 0);
    EXPECT_EQ(m_client->m_logCount, 0);
    // The third argument is false, which makes this line synchronous. Such a line is sent and
    // counted in spite of the switch.
    EXPECT_EQ(m_client->LogInfo(QStringLiteral("K"), QStringLiteral("sync"), false, false, false), 0);
    EXPECT_EQ(m_client->m_logCount, 1);
    EXPECT_EQ(LogLines(), 1);
    EXPECT_EQ(SentLogLines().first().value, QStringLiteral("sync"));
    EXPECT_EQ(m_first->CountPath("/api/logs/disconnectlog") + m_second->CountPath("/api/logs/disconnectlog"), 0);
}

// 99 caller lines per window, then the "reached" notice; the first line of
// the next window is preceded by the "reset" notice.
TEST_F(VorlBETest, TheRemoteLogLimiterAdmits99LinesPerWindow)
{
    const unsigned long long savedStart = C_TDatetime::m_startMs;
    TestClock clock;
    // Ties the start of the log window to the test clock, so that its end can be reached by moving
    // the clock.
    C_TDatetime::m_startMs = clock.Now();
    // The two lines over the limit return 0 as well, so a caller cannot tell that they were
    // dropped.
    for (int i = 1; i <= 101; ++i)
        EXPECT_EQ(m_client->LogInfo(QStringLiteral("LINE"), QString::number(i), false, false, false), 0);
    // The notice is asynchronous.
    ASSERT_TRUE(WaitUntil([&] { return SentLogLines().size() == 100; }));
    // Each line is a request of its own: they may arrive in any order.
    QList<S_TLogLine> lines = SentLogLines();
    QStringList values;
    int notices = 0;
    for (const S_TLogLine& line : lines) {
        if (line.key == QStringLiteral("LOG_LIMIT")) {
            ++notices;
            EXPECT_EQ(line.value, QStringLiteral("reached, stop logging"));
        } else {
            values << line.value;
        }
    }
    EXPECT_EQ(notices, 1);
    QStringList expected;
    for (int i = 1; i <= 99; ++i)
        expected << QString::number(i);
    // Both lists are sorted as texts, "10" before "2". That order does not matter as long as it is
    // the same on both sides.
    std::sort(values.begin(), values.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(values, expected);

    // The window opened with the process: 86,400,001 ms later a new one starts.
    clock.Advance(86399999);
    m_client->LogInfo(QStringLiteral("LINE"), QStringLiteral("late"), false, false, false);
    // 101 lines, the "reached" notice and this late line make 103, so dropped lines and notices
    // are counted too.
    EXPECT_EQ(m_client->m_logCount, 103); // counted and dropped
    clock.Advance(1);
    m_client->LogInfo(QStringLiteral("LINE"), QStringLiteral("next day"), false, false, false);
    // The 100 requests from before, plus the "reset" notice and the new line.
    ASSERT_TRUE(WaitUntil([&] { return SentLogLines().size() == 102; }));
    lines = SentLogLines();
    // The notice and the line travel as two requests, which may arrive in
    // either order.
    const QStringList lastTwo{lines.at(100).value, lines.at(101).value};
    EXPECT_TRUE(lastTwo.contains(QStringLiteral("reset, start logging"))) << lastTwo.join(u'|').toStdString();
    EXPECT_TRUE(lastTwo.contains(QStringLiteral("next day"))) << lastTwo.join(u'|').toStdString();
    // Counting began again with the new window: the notice is the first entry and the line the
    // second.
    EXPECT_EQ(m_client->m_logCount, 2);
    // One log id and one device id for the process.
    EXPECT_FALSE(lines.first().logId.isEmpty());
    EXPECT_EQ(lines.last().logId, lines.first().logId);
    EXPECT_EQ(lines.last().did, m_core->GetConf(QStringLiteral("DeviceUID")));
    // The start of the window is static and would otherwise stay on the test clock for the tests
    // that follow.
    C_TDatetime::m_startMs = savedStart;
}

TEST_F(VorlBETest, ALogValueTravelsCutTo255Characters)
{
    LogCapture log;
    const QString value(300, QLatin1Char('v'));
    m_client->LogInfo(QStringLiteral("LONG"), value, false, true, false);
    ASSERT_EQ(SentLogLines().size(), 1);
    // Only the line sent to the backend is cut. The local log, checked next, holds all 300
    // characters.
    EXPECT_EQ(SentLogLines().first().value, value.left(255));
    EXPECT_TRUE(log.Contains(QStringLiteral("LONG = ") + value));
}

TEST_F(VorlBETest, ALineFromAnotherThreadIsQueuedAndCountedOnce)
{
    // Starts at -1, so that the 0 below has to come from the worker's call.
    int answer = -1;
    std::thread worker(
        [this, &answer] { answer = m_client->LogInfo(QStringLiteral("W"), QStringLiteral("x"), true, false, false); });
    worker.join();
    EXPECT_EQ(answer, 0);
    // The worker has ended, but the counter is still 0: the line is counted when the client's own
    // thread handles it, which happens during the wait below.
    EXPECT_EQ(m_client->m_logCount, 0);
    ASSERT_TRUE(WaitUntil([&] { return LogLines() == 1; }));
    EXPECT_EQ(m_client->m_logCount, 1);
}

TEST_F(VorlBETest, ADisconnectionRecordNamesItsEmitter)
{
    m_core->SetConf(QStringLiteral("uid"), QStringLiteral("u-7"), false);
    EXPECT_EQ(m_client->LogDisconnect(QStringLiteral("socket closed")), 0);
    // The record is sent asynchronously, so the request has to arrive before its body can be read.
    ASSERT_TRUE(WaitUntil([&] {
        return m_first->CountPath("/api/logs/disconnectlog") + m_second->CountPath("/api/logs/disconnectlog") == 1;
    }));
    const auto requests = Current().Requests();
    ASSERT_FALSE(requests.isEmpty());
    cJSON* tree = cJSON_Parse(requests.last().body.constData());
    ASSERT_NE(tree, nullptr);
    EXPECT_STREQ(cJSON_GetObjectItem(tree, "emitter")->valuestring, "corvale");
    EXPECT_STREQ(cJSON_GetObjectItem(tree, "uid")->valuestring, "u-7");
    EXPECT_STREQ(cJSON_GetObjectItem(tree, "value")->valuestring, "socket closed");
    // Nineteen characters is the length of a date with its time, as in 2024.03.05 09:07:02. The
    // moment itself varies, so only the length is checked.
    EXPECT_EQ(QString::fromUtf8(cJSON_GetObjectItem(tree, "emitted")->valuestring).size(), 19);
    cJSON_Delete(tree);
}

TEST_F(VorlBETest, ResetForgetsTheJoinStateOnly)
{
    m_client->m_sessionToken = QStringLiteral("s");
    m_client->m_currentMeetingCode = QStringLiteral("m");
    m_client->m_meetingPackageKey = QStringLiteral("p");
    m_client->m_sessionGuests = 4;
    m_client->m_authToken = QStringLiteral("a");
    // The count of log lines is set so that its survival shows: Reset must not give the limiter a
    // fresh window, just as it must not sign the user out.
    m_client->m_logCount = 12;
    m_client->Reset();
    EXPECT_TRUE(m_client->m_sessionToken.isEmpty());
    EXPECT_TRUE(m_client->m_currentMeetingCode.isEmpty());
    EXPECT_TRUE(m_client->m_meetingPackageKey.isEmpty());
    EXPECT_EQ(m_client->m_sessionGuests, 0);
    EXPECT_EQ(m_client->m_authToken, QStringLiteral("a"));
    EXPECT_EQ(m_client->m_logCount, 12);
}

// Neither a token nor the basic-authentication account ever reaches the log.
TEST_F(VorlBETest, TheLogHoldsNoTokenAndNoAuthorization)
{
    // Opened before the first call, so that the text searched below includes what the request
    // itself writes.
    LogCapture log;
    const QString token = QStringLiteral("secret-token-0123456789");
    Current().Script("GET", "/api/users/readaccount", Answer(401, "{}"));
    C_TRestRequest request(C_TRestRequest::Get, QStringLiteral("users/readaccount"),
                           (QStringLiteral("?auth_token=") + token).toLatin1(), true);
    // The result belongs to the caller and is not needed here, so it is deleted at once.
    delete m_client->GetHttp()->ExecRequest(request, false, 5000);
    m_client->LogInfo(QStringLiteral("URL"), QStringLiteral("https://h/api/x?device_token=") + token, false, true,
                      false);
    m_client->m_deviceUid.clear();
    const QString text = log.Text();
    // A token is shortened to its first three and last three characters with two dots between
    // them, which still lets two log lines be matched. The path stays readable.
    EXPECT_TRUE(text.contains(QStringLiteral("users/readaccount?auth_token=sec..789"))) << text.toStdString();
    EXPECT_FALSE(text.contains(token));
    EXPECT_FALSE(text.contains(QString::fromLatin1(C_TConstants::kBackendBasicAccount)));
    // Basic authentication sends the account in base64, so looking for the plain text alone would
    // miss it in a logged header.
    EXPECT_FALSE(text.contains(QString::fromLatin1(QByteArray(C_TConstants::kBackendBasicAccount).toBase64())));
    EXPECT_FALSE(text.contains(QStringLiteral("Authorization"), Qt::CaseInsensitive));
}

TEST_F(VorlBETest, InstalledHooksReachTheClient)
{
    InstallCoreWiring();
    const auto session = C_TSequencerClientConnect::GetSessionHooks();
    ASSERT_TRUE(session.resultCodeText);
    EXPECT_EQ(session.resultCodeText(15), QStringLiteral("INFO_SERVER_SHUTDOWN code(15)"));
    // With the second host as the only entry, both the ping address and the log line below are
    // bound to it.
    ASSERT_TRUE(C_TBESwitch::InitHosts({m_second->Host()}, {m_second->Host()}));
    EXPECT_EQ(C_TBESwitch::GetPingUrl(), m_second->Host() + QStringLiteral("/assets/ping.txt"));
    // The log in use may be of another type. The cast then gives null and this part is left out
    // instead of failing.
    auto* log = dynamic_cast<C_TLogFile*>(GetLogInterface());
    if (log != nullptr) {
        ASSERT_TRUE(log->GetHooks().backendLogInfo);
        log->GetHooks().backendLogInfo(QStringLiteral("WEBRTC"), QStringLiteral("Thread has ended pre-maturely"));
        EXPECT_TRUE(WaitUntil([&] { return m_second->CountPath("/api/logs") == 1; }));
        // The hook leads into the client, which TearDown destroys, so it is taken out of the log
        // again. The other hooks are read and written back unchanged.
        S_TLogHooks hooks = log->GetHooks();
        hooks.backendLogInfo = nullptr;
        log->SetHooks(hooks);
    }
    C_TNetworkManager::SetBackendHooks({});
    // Starts from the hooks read above, so that only the one text hook is removed and the rest
    // stay installed.
    C_TSequencerClientConnect::S_TSessionHooks cleared = session;
    cleared.resultCodeText = nullptr;
    C_TSequencerClientConnect::SetSessionHooks(cleared);
}

} // namespace

namespace {

TEST_F(VorlBETest, TransferProgressReachesTheWindow)
{
    m_core->UpgradeProgress(true, 0.5f, 3);
    m_core->UpLoadProgress(false, 0.25f);
    // The flag travels as 1, then the 3, and the fraction follows the separator. The values 0.5
    // and 0.25 are exact in binary, so their text has no rounding digits.
    EXPECT_EQ(m_gui.WithId(CORE_MSG_UPGRADE_PROGRESS), QStringList{QStringLiteral("43/1/3#|:|~0.5")});
    EXPECT_EQ(m_gui.WithId(CORE_MSG_UPLOAD_PROGRESS), QStringList{QStringLiteral("45/0/0.25")});
}

} // namespace

namespace {

// The seat statistics a script's application object posts: the zone, the
// setup name ("corvale" when the script gives none), the room and package,
// and for a sitting user whether he leads the table.
TEST_F(VorlBETest, SeatStatisticsCarryTheZoneAndSetup)
{
    if (IsSkipped())
        return;
    const char* const paths[] = {"/api/stats/activity/sit_down", "/api/stats/activity/get_up",
                                 "/api/stats/activity/create"};
    // Either host may receive the statistics, so each knows all three paths.
    for (C_TLoopbackBackend* peer : {m_first.get(), m_second.get()})
        for (const char* path : paths)
            peer->Script("POST", path, Answer(200, "{}"));
    m_client->m_authToken = QStringLiteral("tok");
    InstallScriptServices();
    C_ZEKApp app;
    // The empty setup name is the case in which "corvale" has to be filled in.
    app.SitDown(3, QString());
    app.GetUp(QStringLiteral("quiz"));
    // With "&" and "=" in the name, a value that was not kept whole would show up in the
    // comparison below.
    app.TableDeploy(7, QStringLiteral("a&b=c"));
    RemoveScriptServices();
    const auto count = [&](const char* path) { return m_first->CountPath(path) + m_second->CountPath(path); };
    ASSERT_TRUE(WaitUntil([&] { return count(paths[0]) + count(paths[1]) + count(paths[2]) == 3; }));

    struct S_TExpected
    {
        const char* path;
        const char* tableKey;
        const char* setup;
        const char* animator; // nullptr: not sent
    };
    const S_TExpected expected[] = {
        {paths[0], "3", "corvale", "0"},
        // Without a local user the table is the first zone.
        {paths[1], "1", "quiz", nullptr},
        {paths[2], "7", "a&b=c", nullptr},
    };
    for (const S_TExpected& e : expected) {
        // The request may be on either host, so both are searched and the matching body is kept as
        // a copy.
        QByteArray body;
        for (const C_TLoopbackBackend* peer : {m_first.get(), m_second.get()})
            for (const auto& request : peer->Requests())
                if (request.path == e.path)
                    body = request.body;
        cJSON* tree = cJSON_Parse(body.constData());
        ASSERT_NE(tree, nullptr) << e.path;
        const auto text = [&](const char* name) {
            const cJSON* item = cJSON_GetObjectItem(tree, name);
            return cJSON_IsString(item) ? std::string(item->valuestring) : std::string("<none>");
        };
        EXPECT_EQ(text("table_key"), e.tableKey) << e.path;
        EXPECT_EQ(text("setup_name"), e.setup) << e.path;
        EXPECT_EQ(text("auth_token"), "tok") << e.path;
        EXPECT_EQ(text("room_id"), "") << e.path;
        EXPECT_EQ(text("animator"), e.animator != nullptr ? e.animator : "<none>") << e.path;
        cJSON_Delete(tree);
    }
}

} // namespace
