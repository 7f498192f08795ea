// What scripts learn of the application and the session, and the log
// markers they leave for a developer.

#include "zek/ScriptInfoFunctions.h"

#include "ZEKTestSupport.h"
#include "network/C_TVorlBE.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"
#include "utils/I_TLog.h"
#include "zek/I_TPackage.h"
#include "zek/I_TPackageManager.h"
#include "zek/I_TScriptServices.h"
#include "zek/PackageTestSupport.h"
#include "zek/ScriptFunctions.h"

#include <gtest/gtest.h>

#include <lua.hpp>

namespace {

class NamedPackage : public I_TPackage
{
public:
    QString GetName() override { return name; }
    QString name;
};

class NamedPackages : public I_TPackageManager
{
public:
    static NamedPackages* Install()
    {
        // The previous manager is destroyed before the new one is set. The caller gets a plain
        // pointer, not to be used once I_TPackageManager::Destroy() has run.
        I_TPackageManager::Destroy();
        auto* packages = new NamedPackages();
        SetInstance(packages);
        return packages;
    }
    // Clearing loaded imitates a manager that is present but has no current package, a different
    // case from having no manager at all.
    I_TPackage* GetCurrentPackage() override { return loaded ? &package : nullptr; }
    NamedPackage package;
    bool loaded = true;
};

class RateServices : public I_TScriptServices
{
public:
    double FramesPerSecond() override { return rate; }
    double rate = 0.0;
};

class InfoFunctions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_packages = NamedPackages::Install();
        I_TScriptServices::Install(&m_services);
        RegisterScriptFunctions(m_lua.get());
        // The log interface is shared beyond this fixture, so the level 1 setting is remembered
        // here and put back in TearDown.
        m_wasLog1 = GetLogInterface()->IsLevelOn(1);
        GetLogInterface()->SetLog1(true);
    }
    void TearDown() override
    {
        GetLogInterface()->SetLog1(m_wasLog1);
        // Done for every test, though only the account test creates the backend, so that no
        // signed-in account carries over to the next one.
        C_TVorlBE::Destroy();
        I_TScriptServices::Install(nullptr);
        I_TPackageManager::Destroy();
    }
    std::string Eval(const std::string& expression) { return m_lua.Eval("result = " + expression); }

    TestClock m_clock;
    LogCapture m_log;
    TestPackageHost m_host;
    RateServices m_services;
    NamedPackages* m_packages = nullptr;
    ZekTest::LuaState m_lua;
    bool m_wasLog1 = false;
};

TEST_F(InfoFunctions, ApplicationFacts)
{
    m_packages->package.name = "Main";
    EXPECT_EQ(Eval("TGetAppInfo()"), "Main Protocole5.2");
    m_packages->loaded = false;
    EXPECT_EQ(Eval("TGetAppInfo(1, 2)"), "");
    // From here on there is no manager, so m_packages is no longer touched; the script functions
    // must still answer.
    I_TPackageManager::Destroy();
    EXPECT_EQ(Eval("TGetAppInfo()"), "");
    EXPECT_EQ(Eval("THasUpgradeFailed()"), "false");

    EXPECT_EQ(Eval("TGetOS()"), "LINUX");
    EXPECT_EQ(Eval("TGetCodepage()"), "");

    // The rate is rounded up to a whole number: 59.2 gives 60 and 0.01 gives 1, while 60.0 and 0.0
    // stay as they are.
    const std::pair<double, const char*> rates[] = {
        {59.2, "FPS=60"}, {60.0, "FPS=60"}, {0.0, "FPS=0"}, {0.01, "FPS=1"}};
    for (const auto& r : rates) {
        m_services.rate = r.first;
        EXPECT_EQ(Eval("TGetRendererInfo()"), r.second) << r.first;
    }

    EXPECT_EQ(Eval("TIsUnplugged()"), "false");
    m_host.unplugged = true;
    EXPECT_EQ(Eval("TIsUnplugged()"), "true");
}

TEST_F(InfoFunctions, MyUidFollowsTheSignedInAccount)
{
    EXPECT_EQ(Eval("TGetMyUID()"), "");
    C_TVorlBE::Create();
    C_TVorlBE* backend = C_TVorlBE::getInstance();
    // The last character, U+00E9, tells the encodings apart: Latin-1 gives the single byte E9,
    // UTF-8 would give C3 A9.
    backend->m_userKeyText = QStringLiteral("5f3a9c\u00e9");
    // A user key without a token does not count as signed in, so the answer stays empty until the
    // token is set as well.
    EXPECT_EQ(Eval("TGetMyUID()"), "");
    backend->m_authToken = QStringLiteral("token");
    // Latin-1, byte for byte.
    EXPECT_EQ(Eval("TGetMyUID()"), "5f3a9c\xe9");
    backend->Logout();
    EXPECT_EQ(Eval("TGetMyUID()"), "");
}

TEST_F(InfoFunctions, TimesOfDayAndGlobalIds)
{
    // Seconds wrap within a day of 86400, negative ones counting back from midnight: 2147483647
    // leaves 11647, or 03:14:07. The huge values behave as if held to the 64-bit limits before the
    // low 32 bits are taken: the largest gives -1, the smallest 0. For the ids, 3355443 and
    // 406008602 are both Global while their outer neighbours are Local; 1024 is Global apart from
    // them, and 2^32 + 1024 is reduced to it.
    const std::pair<const char*, const char*> cases[] = {
        {"TSecToString(3661)", "01:01:01"},
        {"TSecToString(86400)", "00:00:00"},
        {"TSecToString(-1)", "23:59:59"},
        {"TSecToString(0)", "00:00:00"},
        {"TSecToString(86399.9)", "23:59:59"},
        // Beyond 32 bits only the low 32 bits count: 2^32 + 61 is 61.
        {"TSecToString(4294967357)", "00:01:01"},
        {"TSecToString(2147483647)", "03:14:07"},
        {"TSecToString(-2147483648)", "20:45:52"},
        {"TSecToString(1e300)", "23:59:59"},
        {"TSecToString(-1e300)", "00:00:00"},
        {"TSecToString(0/0)", "00:00:00"},
        {"TGetGlobal(1024)", "Global"},
        {"TGetGlobal(3355443)", "Global"},
        {"TGetGlobal(406008602)", "Global"},
        {"TGetGlobal(3355442)", "Local"},
        {"TGetGlobal(406008603)", "Local"},
        {"TGetGlobal(0)", "Local"},
        {"TGetGlobal(4294967296 + 1024)", "Global"},
        {"TGetGlobal(-1)", "Local"},
        {"TGetGlobal('x')", "Local"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c.first), c.second) << c.first;

    // select('#', ...) counts the returned values, so 0 means that a refused call returns nothing
    // at all, not even nil.
    EXPECT_EQ(Eval("select('#', TSecToString())"), "0");
    EXPECT_EQ(Eval("select('#', TGetGlobal(1, 2))"), "0");
    EXPECT_EQ(m_log.Count("SYSTEM > TSecToString() > bad argument list size"), 1);
    EXPECT_EQ(m_log.Count("SYSTEM > TGetGlobal() > bad argument list size"), 1);
}

TEST_F(InfoFunctions, LogMarkers)
{
    ASSERT_EQ(m_lua.Run("TBreakPoint(3)"), "");
    EXPECT_EQ(m_log.Count("TBreakPoint 3 "), 1);
    // These calls are ignored without an error. 4294967302 is 2^32 + 6, so its low 32 bits give
    // the refused 6.
    for (const char* call : {"TBreakPoint(6)", "TBreakPoint(0)", "TBreakPoint(-1)", "TBreakPoint(4294967302)"})
        ASSERT_EQ(m_lua.Run(call), "") << call;
    // Still the one marker from TBreakPoint(3), as the log has not been cleared since.
    EXPECT_EQ(m_log.Count("TBreakPoint "), 1) << m_log.Text().toStdString();
    // 5 is accepted where 6 was not, and an extra argument does no harm; only the call with none
    // is reported.
    ASSERT_EQ(m_lua.Run("TBreakPoint(5, 'extra')"), "");
    EXPECT_EQ(m_log.Count("TBreakPoint 5 "), 1);
    ASSERT_EQ(m_lua.Run("TBreakPoint()"), "");
    EXPECT_EQ(m_log.Count("SYSTEM > TBreakPoint() > bad argument list size"), 1);

    ASSERT_EQ(m_lua.Run("local function here() TBreak('x') end\nhere()"), "");
    EXPECT_EQ(m_log.Count("x\r\n callstack:"), 1) << m_log.Text().toStdString();
    EXPECT_EQ(m_log.Count("line=1 : here"), 1) << m_log.Text().toStdString();
    // Without a text the position alone is logged.
    m_log.Clear();
    ASSERT_EQ(m_lua.Run("TBreak()"), "");
    // The earlier TBreak('x') entry contains this text too, so the count of 1 relies on the log
    // having been cleared.
    EXPECT_EQ(m_log.Count("\r\n callstack:"), 1);
}

} // namespace
