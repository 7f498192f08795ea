// A table package's backend requests answer to its call: a request behind a
// backend that never answers ends with the call's time, not with the
// transport's time-out, and a package that loops on requests is asked at a
// bounded rate. The program's own requests, outside a package's call or
// made while a package's request waits, keep to their own time-outs and are
// not counted.

#include "network/LoginFixture.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TestClock.h"
#include "zek/C_TLUABridge.h"
#include "zek/C_TScriptLimits.h"
#include "zek/PackageTestSupport.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <atomic>
#include <memory>

#include <lua.hpp>

namespace {

// The scripts' clock: it moves by the step at every reading and by what a
// test adds, so a call's time does not hang on the machine's speed. The
// backend peer's thread moves it too.
std::atomic<long long> g_callNowMs{0};
std::atomic<long long> g_callStepMs{0};
long long CallClock()
{
    return g_callNowMs += g_callStepMs.load();
}

// The thread's processor time of a call that only waits.
long long StillThread()
{
    return 0;
}

// Advance(ms): the script's clock moves on.
int Advance(lua_State* L)
{
    g_callNowMs += static_cast<long long>(luaL_checknumber(L, 1));
    return 0;
}

class ScriptBackendRequests : public LoginFixture
{
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_folder.IsValid());
        // Made after the core, whose wiring installs the program's host.
        m_host = std::make_unique<TestPackageHost>();
        m_host->librariesPath = m_folder.File("lib/");
        ASSERT_TRUE(m_folder.Write("lib/utf8_filenames.lua", "function convertFromUtf8(text) return text end\n"));
        g_callNowMs = 0;
        g_callStepMs = 0;
        C_TScriptLimits::SetClock(&CallClock);
    }
    void TearDown() override
    {
        m_bridge.reset();
        m_host.reset();
        C_TScriptLimits::SetClock(nullptr);
        LoginFixture::TearDown();
    }

    bool Start(const QString& code)
    {
        EXPECT_TRUE(m_folder.Write("pkg/Main.lua", ("function TInitLocal(p) end\n" + code).toUtf8()));
        m_bridge = std::make_unique<C_TLUABridge>(nullptr);
        if (!m_bridge->InitLocal(m_folder.File("pkg/Main.lua")))
            return false;
        lua_register(L(), "Advance", &Advance);
        return true;
    }
    lua_State* L() { return m_bridge->GetLuaState(); }
    QString Global(const char* name)
    {
        lua_getglobal(L(), name);
        const QString value = QString::fromUtf8(lua_tostring(L(), -1));
        lua_pop(L(), 1);
        return value;
    }

    TestClock m_clock;
    TempFolder m_folder;
    std::unique_ptr<TestPackageHost> m_host;
    std::unique_ptr<C_TLUABridge> m_bridge;
    LogCapture m_log;
};

TEST_F(ScriptBackendRequests, ARequestBehindASilentBackendEndsWithItsCall)
{
    Backend().Script("POST", "/api/rooms/get", Answer(200, "{}", C_TLoopbackBackend::eMode::Silent));
    ASSERT_TRUE(Start("function TFrameUpdate() ZEK.RoomItem():Refresh() DONE = 'yes' return true end\n"));
    // A tenth of a second of the call's clock at each reading, and none of
    // the thread's: waiting is the call's time all the same.
    g_callStepMs = 100;
    C_TScriptLimits::SetClock(&CallClock, &StillThread);
    m_log.Clear();
    // Should the request not be stopped, the transport is, long before its
    // own time-out: the call then goes on and the test fails.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [this] { m_client->RenewHttp(); });
    guard.start(20000);

    EXPECT_FALSE(m_bridge->Update());
    guard.stop();
    EXPECT_TRUE(
        m_log.Contains("script stopped: more than 3000 ms in one call, waiting for the backend's answer to https://"))
        << m_log.Text().toStdString();
    EXPECT_TRUE(m_log.Contains("/api/rooms/get")) << m_log.Text().toStdString();
    EXPECT_EQ(Global("DONE"), "");
    // Stopped once it waited the call's three seconds, and the readings
    // around the request: not at the cap of twice that which a call of
    // little processor time has.
    EXPECT_GE(g_callNowMs.load(), 3000);
    EXPECT_LT(g_callNowMs.load(), 5000);
    EXPECT_EQ(Count("rooms/get"), 1);
    // The request was aborted: its connection is closed.
    EXPECT_TRUE(WaitUntil([this] { return Backend().OpenConnections() == 0; }));

    // The next call has its own time, and an answering backend is waited for.
    Backend().Script("POST", "/api/rooms/get", Answer(200, "{\"id\":\"r1\"}"));
    g_callStepMs = 0;
    EXPECT_TRUE(m_bridge->Update());
    EXPECT_EQ(Global("DONE"), "yes");
    EXPECT_EQ(Count("rooms/get"), 2);
}

TEST_F(ScriptBackendRequests, ALoopOfRequestsIsAskedAtTheRate)
{
    Script("POST", "rooms/get", 200, "{\"id\":\"r1\"}");
    // The clock stands still but where the script moves it: each Advance(50)
    // is worth one request at twenty a second.
    ASSERT_TRUE(Start("REFUSED = 0\n"
                      "local function Ask() local ok, e = pcall(ROOM.Refresh, ROOM) "
                      "if not ok then REFUSED = REFUSED + 1 ERR = e end end\n"
                      "function TFrameUpdate() ROOM = ZEK.RoomItem() for i = 1, 100 do Ask() end return true end\n"
                      "function TExport() for s = 1, 20 do Advance(50) for k = 1, 5 do Ask() end end "
                      "return true end\n"));
    m_log.Clear();

    // A burst at once, then nothing more while the clock stands.
    EXPECT_TRUE(m_bridge->Update());
    EXPECT_EQ(Count("rooms/get"), C_TScriptLimits::kBackendRequestBurst);
    EXPECT_EQ(Global("REFUSED"), QString::number(100 - C_TScriptLimits::kBackendRequestBurst));
    EXPECT_TRUE(Global("ERR").contains("backend request refused: more than 20 a second from one package (https://"))
        << Global("ERR").toStdString();
    EXPECT_TRUE(Global("ERR").contains("/api/rooms/get")) << Global("ERR").toStdString();
    const QString refusal = "C_TScriptLimits > a package asked the backend more than 20 times a second";
    EXPECT_EQ(m_log.Count(refusal), 1) << m_log.Text().toStdString();

    // Over a second of the call's clock: twenty more, whatever it asks.
    EXPECT_TRUE(m_bridge->Export());
    EXPECT_EQ(Count("rooms/get"), C_TScriptLimits::kBackendRequestBurst + C_TScriptLimits::kBackendRequestsPerSecond);
    // The refusals' line comes again only once its period has passed.
    EXPECT_EQ(m_log.Count(refusal), 1) << m_log.Text().toStdString();
    m_clock.Advance(C_TScriptLimits::kRefusalLogPeriodMs);
    EXPECT_TRUE(m_bridge->Update());
    EXPECT_EQ(m_log.Count(refusal), 2) << m_log.Text().toStdString();

    // The program's own requests, outside a package's call, are not the package's.
    S_TRooms room;
    for (int request = 0; request < 2 * C_TScriptLimits::kBackendRequestBurst; ++request)
        EXPECT_EQ(m_client->RoomInfo(QStringLiteral("r1"), room), 0) << request;
    EXPECT_EQ(room.m_id, QStringLiteral("r1"));
}

// While a package's request waits, its wait runs the window's events: the
// program's requests made then are neither refused by the package's rate
// nor stopped at its bound, and their waiting is not the package's time.
TEST_F(ScriptBackendRequests, TheProgramsRequestsInsideAPackagesWaitAreNotCharged)
{
    constexpr int kOwnRequests = 15;
    constexpr long long kOwnRequestMs = 10000; // of the call's clock, each
    // The package's burst answers at once, then its last request waits forever.
    QList<C_TLoopbackBackend::S_TAnswer> answers;
    for (int answer = 1; answer < C_TScriptLimits::kBackendRequestBurst; ++answer)
        answers << Answer(200, "{}");
    answers << Answer(200, "{}", C_TLoopbackBackend::eMode::Silent);
    Backend().ScriptSequence("POST", "/api/rooms/get", answers);
    // Each of the program's requests takes long by the call's clock; the
    // clock moves before the answer leaves, so inside the request's wait.
    Backend().SetResponder([](const C_TLoopbackBackend::S_TRequest& request, C_TLoopbackBackend::S_TAnswer& answer) {
        if (request.path != "/api/rooms/getroomlogo")
            return false;
        g_callNowMs += kOwnRequestMs;
        answer.status = 200;
        answer.body = "PNG";
        return true;
    });
    ASSERT_TRUE(Start(QString("function TFrameUpdate() local r = ZEK.RoomItem() "
                              "for i = 1, %1 do r:Refresh() end ArmOwnRequests() r:Refresh() DONE = 'yes' "
                              "return true end\n")
                          .arg(C_TScriptLimits::kBackendRequestBurst - 1)));
    // The program's requests, run by the first event the waiting request lets through.
    QList<int> results;
    static std::function<void()> s_ownRequests;
    s_ownRequests = [this, &results] {
        QByteArray image;
        for (int request = 0; request < kOwnRequests; ++request)
            results << m_client->RoomLogo(QStringLiteral("r1"), image);
        // From now on the package's wait runs on the call's clock.
        g_callStepMs = 100;
    };
    C_TScriptLimits::SetClock(&CallClock, &StillThread);
    lua_register(L(), "ArmOwnRequests", [](lua_State*) -> int {
        QTimer::singleShot(0, [] { s_ownRequests(); });
        return 0;
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [this] { m_client->RenewHttp(); });
    guard.start(20000);

    EXPECT_FALSE(m_bridge->Update());
    guard.stop();
    s_ownRequests = nullptr;
    ASSERT_EQ(results.size(), kOwnRequests);
    EXPECT_EQ(results.count(0), kOwnRequests) << "none refused, none stopped";
    EXPECT_EQ(Count("rooms/getroomlogo"), kOwnRequests);
    EXPECT_EQ(Count("rooms/get"), C_TScriptLimits::kBackendRequestBurst);
    EXPECT_TRUE(m_log.Contains("waiting for the backend's answer to https://")) << m_log.Text().toStdString();
    EXPECT_EQ(Global("DONE"), "");
    // The package waited its own three seconds after the program's requests.
    EXPECT_GE(g_callNowMs.load(), kOwnRequests * kOwnRequestMs + 3000);
    EXPECT_LT(g_callNowMs.load(), kOwnRequests * kOwnRequestMs + 5000);
}

} // namespace
