// A table package is code that came from the network: outside developer
// mode it loads only its own and the libraries' files, each call into it is
// bounded in instructions and its state in memory, and closing its state
// drops every receiver that refers to it.

#include "zek/C_TLUABridge.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TestClock.h"
#include "zek/C_TEventManager.h"
#include "zek/C_TScriptLimits.h"
#include "zek/I_TScriptServices.h"
#include "zek/PackageTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>

#include <memory>

#include <lua.hpp>

namespace {

// The scripts' clock in these tests: it moves by the step at every reading,
// and by whatever a test adds, so a call's time does not hang on the
// machine's speed.
long long g_scriptNowMs = 0;
long long g_scriptStepMs = 0;
long long ScriptClock()
{
    g_scriptNowMs += g_scriptStepMs;
    return g_scriptNowMs;
}

// The package host with a real event manager, so script receivers register.
class EventHost : public TestPackageHost
{
public:
    C_TEventManager* EventManager() override { return &events; }
    C_TEventManager events;
};

// Text settings the bridge reads when it makes a state.
class SettingServices : public I_TScriptServices
{
public:
    SettingServices() { Install(this); }
    ~SettingServices() override { Install(nullptr); }
    QString GetConf(const QString& key) override { return settings.value(key); }
    QHash<QString, QString> settings;
};

class ScriptBounds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.IsValid());
        host.librariesPath = folder.File("lib/");
        ASSERT_TRUE(folder.Write("lib/utf8_filenames.lua", "function convertFromUtf8(text) return text end\n"));
        ASSERT_TRUE(folder.Write("lib/shared.lua", "return 'library'\n"));
        ASSERT_TRUE(folder.Write("pkg/helper.lua", "return 'helper'\n"));
        ASSERT_TRUE(folder.Write("secret/key.lua", "API_KEY = 'k-123'\nreturn API_KEY\n"));
    }
    void TearDown() override
    {
        bridge.reset();
        C_TScriptLimits::SetClock(nullptr);
    }
    // The scripts read the test's clock from now on.
    static void StepClock(long long stepMs)
    {
        g_scriptNowMs = 0;
        g_scriptStepMs = stepMs;
        C_TScriptLimits::SetClock(&ScriptClock);
    }

    bool Start(const QString& code)
    {
        EXPECT_TRUE(folder.Write("pkg/Main.lua", ("function TInitLocal(p) end\n" + code).toUtf8()));
        bridge = std::make_unique<C_TLUABridge>(nullptr);
        return bridge->InitLocal(folder.File("pkg/Main.lua"));
    }
    lua_State* L() { return bridge->GetLuaState(); }
    // Runs code as the program does and answers the global RESULT as text,
    // or the error.
    QString Eval(const QString& code)
    {
        const QByteArray bytes = ("RESULT = nil\n" + code).toUtf8();
        if (luaL_loadbuffer(L(), bytes.constData(), static_cast<size_t>(bytes.size()), "=test") != LUA_OK
            || C_TScriptLimits::ProtectedCall(L(), 0, 0, 0) != LUA_OK) {
            const QString error = QString::fromUtf8(lua_tostring(L(), -1));
            lua_pop(L(), 1);
            return "error: " + error;
        }
        lua_getglobal(L(), "RESULT");
        const QString result = QString::fromUtf8(lua_tostring(L(), -1));
        lua_pop(L(), 1);
        return result;
    }
    void Quiet()
    {
        clock.Advance(10000);
        log.Clear();
    }

    TestClock clock;
    TempFolder folder;
    EventHost host;
    SettingServices services;
    std::unique_ptr<C_TLUABridge> bridge;
    LogCapture log;
};

TEST_F(ScriptBounds, LoadersTakeOnlyThePackagesAndLibrariesFiles)
{
    ASSERT_TRUE(QFile::link(folder.File("secret/key.lua"), folder.File("pkg/link.lua")));
    ASSERT_TRUE(Start(""));
    const QString secret = folder.File("secret/key.lua");
    const QString relative = folder.File("pkg/../secret/key.lua");
    struct Case
    {
        QString code;
        QString result;
    };
    const Case cases[] = {
        {"RESULT = loadfile(PACKAGE_DIR_UTF8 .. 'helper.lua')()", "helper"},
        {"RESULT = dofile(LIBRARIES_DIR_UTF8 .. 'shared.lua')", "library"},
        {"RESULT = require('helper') .. require('shared')", "helperlibrary"},
        {"local f, e = loadfile('" + secret + "'); RESULT = tostring(f) .. ' ' .. e",
         "nil cannot open " + secret + ": outside the package's folders"},
        {"local f, e = loadfile('" + relative + "'); RESULT = tostring(f)", "nil"},
        {"local f, e = loadfile(PACKAGE_DIR_UTF8 .. 'link.lua'); RESULT = tostring(f)", "nil"},
        {"local f, e = loadfile(); RESULT = e", "cannot open stdin: outside the package's folders"},
        {"RESULT = tostring(pcall(dofile, '" + secret + "'))", "false"},
        {"RESULT = select(2, pcall(dofile, '" + relative + "'))",
         "cannot open " + relative + ": outside the package's folders"},
        {"package.path = '" + folder.File("secret/") + "?.lua'; RESULT = select(2, pcall(require, 'key'))",
         "error loading module 'key' from file '" + folder.File("secret/")
             + "key.lua':\n\toutside the package's folders"},
        {"RESULT = tostring(API_KEY)", "nil"},
        {"RESULT = tostring(io) .. tostring(os) .. tostring(debug)", "nilnilnil"},
        {"RESULT = select(2, load(string.dump(function() return 1 end)))",
         "attempt to load a binary chunk (mode is 't')"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.code), c.result) << c.code.toStdString();

    // Developer mode opens every file.
    host.conf[18] = 1;
    ASSERT_TRUE(Start(""));
    EXPECT_EQ(Eval("RESULT = dofile('" + secret + "')"), "k-123");
}

TEST_F(ScriptBounds, AnEndlessCallIsStoppedAndTheNextCallRuns)
{
    services.settings["ScriptInstructionLimit"] = "2";
    ASSERT_TRUE(Start("SPIN = true\n"
                      "function TFrameUpdate() while SPIN do end return true end\n"
                      "function TExport() while SPIN do pcall(function() while true do end end) end return true end\n"
                      "function TTryToQuit() while SPIN do coroutine.resume(coroutine.create(function() while true "
                      "do end end)) end return true end\n"
                      "function TCheckExcelFile() local n = 0 for i = 1, 300000 do n = n + i end return n > 0 end\n"));
    Quiet();
    // Frame updates and errors caught by the script end alike; every call
    // gets its own budget.
    EXPECT_FALSE(bridge->Update());
    EXPECT_TRUE(bridge->CheckExcelFile("x"));
    EXPECT_TRUE(bridge->Export()); // an error answers true
    EXPECT_TRUE(bridge->CheckExcelFile("x"));
    EXPECT_TRUE(log.Contains("more than 2 million instructions in one call")) << log.Text().toStdString();
    EXPECT_EQ(log.Count("C_TScriptLimits > a script ran past 2000000 Lua instructions in one call"), 1);
    EXPECT_EQ(Eval("SPIN = false; RESULT = tostring(TFrameUpdate())"), "true");
    // So do coroutines (a fresh state: each state gives up after a few overruns).
    ASSERT_TRUE(Start("function TTryToQuit() while true do coroutine.resume(coroutine.create(function() while true "
                      "do end end)) end return true end\n"
                      "function TCheckExcelFile() return true end\n"));
    EXPECT_TRUE(bridge->TryToQuit(1));
    EXPECT_TRUE(log.Contains("more than 2 million instructions in one call")) << log.Text().toStdString();
    EXPECT_TRUE(bridge->CheckExcelFile("x"));

    // An endless TInitLocal fails the set-up instead of freezing it.
    EXPECT_TRUE(folder.Write("pkg/Main.lua", "function TInitLocal(p) while true do end end\n"));
    bridge = std::make_unique<C_TLUABridge>(nullptr);
    EXPECT_FALSE(bridge->InitLocal(folder.File("pkg/Main.lua")));
}

// Native work runs few instructions: a loop of megabyte strings, or an
// endless loop under a generous instruction bound, ends with its call's time.
TEST_F(ScriptBounds, ACallEndsWithItsTime)
{
    StepClock(1); // a millisecond at each reading
    ASSERT_TRUE(Start("ROUNDS = 0\n"
                      "function TFrameUpdate() for i = 1, 100000 do ROUNDS = i local s = string.rep('x', 1024) end "
                      "return true end\n"
                      "function TExport() while true do pcall(table.concat, {'a', 'b'}) end end\n"
                      "function TTryToQuit() while true do end end\n"
                      "function TCheckExcelFile() return true end\n"));
    Quiet();
    EXPECT_FALSE(bridge->Update());
    EXPECT_TRUE(log.Contains("script stopped: more than 3000 ms in one call")) << log.Text().toStdString();
    EXPECT_EQ(log.Count("C_TScriptLimits > a script ran past 3000 ms in one call; it is stopped"), 1);
    lua_getglobal(L(), "ROUNDS");
    const long long rounds = lua_tointeger(L(), -1);
    lua_pop(L(), 1);
    EXPECT_GT(rounds, 100);
    EXPECT_LT(rounds, 3000) << "two readings a round";
    // The script's own pcall does not catch it, and the count hook reads
    // the clock too.
    EXPECT_TRUE(bridge->Export());
    EXPECT_TRUE(bridge->TryToQuit(1));
    EXPECT_FALSE(bridge->CheckExcelFile("x")) << "three overrunning calls disable the script";
}

// Calls that each end in time but together keep the window thread busy
// disable the script as overrunning calls do; the same calls with the
// thread left alone in between run on.
TEST_F(ScriptBounds, TimeSpentAcrossFramesCountsTowardDisabling)
{
    for (const bool idleBetween : {true, false}) {
        SCOPED_TRACE(idleBetween ? "idle between frames" : "busy frames");
        StepClock(500); // each frame takes 1.5 s, each call 2 s with the next one's start
        ASSERT_TRUE(Start("FRAMES = 0\n"
                          "function TFrameUpdate() FRAMES = FRAMES + 1 string.rep('x', 8) return true end\n"));
        Quiet();
        for (int frame = 0; frame < 100; ++frame) {
            bridge->Update();
            if (idleBetween)
                g_scriptNowMs += 10000;
        }
        lua_getglobal(L(), "FRAMES");
        const long long frames = lua_tointeger(L(), -1);
        lua_pop(L(), 1);
        if (idleBetween) {
            EXPECT_EQ(frames, 100);
            EXPECT_FALSE(log.Contains("kept the program busy")) << log.Text().toStdString();
        } else {
            EXPECT_LT(frames, 100);
            EXPECT_EQ(log.Count("C_TScriptLimits > a script's calls kept the program busy more than half of the "
                                "time; it counts as running past its bound"),
                      1)
                << log.Text().toStdString();
            EXPECT_TRUE(log.Contains("it is disabled")) << log.Text().toStdString();
        }
    }
}

TEST_F(ScriptBounds, AScriptThatKeepsOverrunningIsDisabled)
{
    services.settings["ScriptInstructionLimit"] = "2";
    ASSERT_TRUE(Start("FRAMES = 0\n"
                      "function TFrameUpdate() FRAMES = FRAMES + 1 while true do end end\n"
                      "function TCheckExcelFile() return true end\n"));
    Quiet();
    for (int overrun = 1; overrun <= C_TScriptLimits::kMaxOverruns; ++overrun) {
        EXPECT_FALSE(bridge->Update()) << overrun;
        if (overrun < C_TScriptLimits::kMaxOverruns) {
            EXPECT_TRUE(bridge->CheckExcelFile("x")) << "calls within the bound still run, overrun " << overrun;
        }
    }
    EXPECT_EQ(log.Count("C_TScriptLimits > a script ran past its bound in 3 calls; it is disabled: none of its "
                        "functions runs again"),
              1)
        << log.Text().toStdString();

    // From now on no call runs a single instruction: each fails as a Lua error does.
    Quiet();
    EXPECT_FALSE(bridge->Update());
    EXPECT_FALSE(bridge->CheckExcelFile("x"));
    EXPECT_TRUE(log.Contains("script disabled: its calls kept running past their bound")) << log.Text().toStdString();
    lua_getglobal(L(), "FRAMES");
    EXPECT_EQ(lua_tointeger(L(), -1), C_TScriptLimits::kMaxOverruns);
    lua_pop(L(), 1);

    // A new state of the package starts afresh.
    ASSERT_TRUE(Start("function TCheckExcelFile() return true end\n"));
    EXPECT_TRUE(bridge->CheckExcelFile("x"));
}

TEST_F(ScriptBounds, PatternsThatCouldOutlastACallAreRefused)
{
    ASSERT_TRUE(Start(""));
    Quiet();
    // Backtracking over repeated items: minutes of native matching, which
    // no instruction count reaches.
    const QString hostile[] = {
        "RESULT = select(2, pcall(string.find, string.rep('a', 700), ('.-'):rep(3) .. 'b'))",
        "local s = string.rep('a', 25) RESULT = select(2, pcall(s.match, s, ('.-'):rep(8) .. 'b'))",
        "RESULT = select(2, pcall(string.gsub, string.rep('a', 300), '(.*)(.*)(.*)b', ''))",
        "RESULT = select(2, pcall(function() for w in string.rep(' x', 250):gmatch('(.-)(.-)(.-)y') do end end))",
        // A back-reference compares its capture again at every try.
        "RESULT = select(2, pcall(string.find, string.rep('a', 18000), '(a*)%1b'))",
        // Fewer steps than the instruction bound, more than a call's time.
        "RESULT = select(2, pcall(string.find, string.rep('a', 29000), 'a-b'))",
    };
    for (const QString& code : hostile)
        EXPECT_TRUE(Eval(code).contains("pattern refused: matching it against a text of")) << code.toStdString();
    EXPECT_EQ(log.Count("C_TScriptLimits > a script's pattern could run past 1000000000 steps on its text; it is "
                        "refused"),
              1)
        << log.Text().toStdString();

    // Everyday patterns over sizeable texts, and plain searches, still work.
    struct S_TCase
    {
        QString code;
        QString result;
    };
    const S_TCase everyday[] = {
        {"RESULT = (string.rep(' a b', 5000) .. '  '):match('^%s*(.-)%s*$'):sub(1, 3)", "a b"},
        {"local n = 0 for line in string.rep(string.rep('x', 50) .. '\\n', 2000):gmatch('(.-)\\n') do n = n + 1 end "
         "RESULT = n",
         "2000"},
        {"RESULT = select(2, string.rep('a  b ', 20000):gsub('%s+', ' '))", "40000"},
        {"RESULT = table.concat({string.rep('k=v;', 5000):match('(%w+)=(%w+);')}, ',')", "k,v"},
        {"RESULT = string.find(string.rep('.-', 10000) .. 'b', ('.-'):rep(8) .. 'b', 1, true)", "19985"},
        {"RESULT = tostring(string.find('abc', '[a-'))", "error"},
        {"RESULT = ('x abab y'):match('(ab)%1')", "ab"},
        {"RESULT = select(2, string.rep('ab', 3000):gsub('(a)(b)%2', ''))", "0"},
    };
    for (const S_TCase& c : everyday) {
        const QString result = Eval(c.code);
        if (c.result == "error") {
            EXPECT_TRUE(result.contains("malformed pattern")) << c.code.toStdString() << result.toStdString();
        } else {
            EXPECT_EQ(result, c.result) << c.code.toStdString();
        }
    }
}

TEST_F(ScriptBounds, TheStateHoldsNoMoreThanItsMemory)
{
    services.settings["ScriptMemoryLimit"] = "16";
    ASSERT_TRUE(Start("function TFrameUpdate() BIG = string.rep('x', 64 * 1024 * 1024) return true end\n"
                      "function TExport() local t = {} for i = 1, 1e8 do t[i] = i end return true end\n"));
    Quiet();
    EXPECT_FALSE(bridge->Update());
    EXPECT_FALSE(bridge->Update());
    bridge->Export();
    EXPECT_TRUE(log.Contains("not enough memory")) << log.Text().toStdString();
    EXPECT_EQ(log.Count("C_TScriptLimits > a script asked for more than 16 MiB; it is refused"), 1);
    EXPECT_LE(C_TScriptLimits::Of(L())->UsedBytes(), std::size_t(16) << 20);
    EXPECT_EQ(Eval("RESULT = #string.rep('y', 1000)"), "1000");

    // The defaults, for settings missing or not a positive number.
    services.settings["ScriptMemoryLimit"] = "-3";
    services.settings["ScriptInstructionLimit"] = "lots";
    ASSERT_TRUE(Start(""));
    EXPECT_EQ(Eval("RESULT = #string.rep('y', 64 * 1024 * 1024)"), QString::number(64 * 1024 * 1024));
}

TEST_F(ScriptBounds, ClosingTheStateDropsItsReceivers)
{
    // Whatever TShut answers, no receiver outlives the state it lives in.
    const char* shuts[] = {"function TShut() return false end", "function TShut() error('no') end",
                           "function TShut() end", "", "function TShut() return true end"};
    for (const char* shut : shuts) {
        ASSERT_TRUE(Start(QString("R = ZEK.EventReceiver.R; function R:UserEnter() return true end; "
                                  "a = R(); b = R()\n")
                          + shut));
        ASSERT_EQ(host.events.ReceiverCount(), 2) << shut;
        bridge->Shut();
        bridge.reset();
        EXPECT_EQ(host.events.ReceiverCount(), 0) << shut;
        EXPECT_FALSE(host.events.SendEvent(S_TEvent(S_TEvent::UserEnter)));
    }

    // A new set-up closes the state it replaces.
    ASSERT_TRUE(Start("R = ZEK.EventReceiver.R; r = R()"));
    ASSERT_EQ(host.events.ReceiverCount(), 1);
    ASSERT_TRUE(bridge->InitLocal(folder.File("pkg/Main.lua")));
    EXPECT_EQ(host.events.ReceiverCount(), 1);
}

} // namespace
