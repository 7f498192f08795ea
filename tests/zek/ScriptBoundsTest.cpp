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

// The thread's processor time in the tests that tell it from the clock:
// Work(ms, share) spends ms of the clock of which the thread had the share.
long long g_threadNowMs = 0;
int g_threadReadings = 0;
long long ThreadClock()
{
    ++g_threadReadings;
    return g_threadNowMs;
}
int Work(lua_State* L)
{
    const double ms = luaL_checknumber(L, 1);
    g_scriptNowMs += static_cast<long long>(ms);
    g_threadNowMs += static_cast<long long>(ms * luaL_optnumber(L, 2, 1.0));
    return 0;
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
    // The scripts read the test's clock and the test's thread time, both
    // held still until a native moves them.
    static void HoldClocks()
    {
        StepClock(0);
        g_threadNowMs = 0;
        C_TScriptLimits::SetClock(&ScriptClock, &ThreadClock);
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
        // A file outside is not found, as a missing one is: key.lua is
        // there, kez.lua is not, and the two answers are one.
        {"package.path = '" + folder.File("secret/") + "?.lua'; RESULT = select(2, pcall(require, 'key'))",
         "module 'key' not found:\n\tno field package.preload['key']\n\tno file '" + folder.File("secret/")
             + "key.lua'"},
        {"package.path = '" + folder.File("secret/") + "?.lua'; RESULT = select(2, pcall(require, 'kez'))",
         "module 'kez' not found:\n\tno field package.preload['kez']\n\tno file '" + folder.File("secret/")
             + "kez.lua'"},
        {"RESULT = select(2, package.searchpath('key', '" + folder.File("secret/") + "?.lua'))",
         "\n\tno file '" + folder.File("secret/") + "key.lua'"},
        {"RESULT = tostring(package.searchpath('helper', 'nowhere/?.lua;' .. PACKAGE_DIR_UTF8 .. '?.lua') == "
         "PACKAGE_DIR_UTF8 .. 'helper.lua')",
         "true"},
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

// Native work the count hook does not see, in a loop of a few
// instructions: the VM's own concatenation of long strings, load,
// collectgarbage, unpack. Each loop ends with its call's time, caught by
// the script's pcall or not.
TEST_F(ScriptBounds, LoopsAroundNativeWorkEndWithTheirCallsTime)
{
    const char* loops[] = {
        "local BIG = string.rep('x', 64 * 1024) for i = 1, 20000 do ROUNDS = i local s = BIG .. 'y' end",
        ("local BIG = string.rep('x', 64 * 1024) "
         "for i = 1, 20000 do ROUNDS = i pcall(function() local s = 'y' .. BIG end) end"),
        "local SRC = 'return ' .. string.rep('1 + ', 50) .. '1' for i = 1, 20000 do ROUNDS = i local f = load(SRC) end",
        "for i = 1, 20000 do ROUNDS = i collectgarbage() end",
        "local T = {1, 2, 3} for i = 1, 20000 do ROUNDS = i local a, b = unpack(T) end",
        "local T = {1, 2, 3} for i = 1, 20000 do ROUNDS = i local a = select('#', T) end",
        "for i = 1, 20000 do ROUNDS = i local a = math.floor(i / 3) end",
        // The binder's classes, their methods and metamethods, and the
        // program's script functions are native work too.
        "for i = 1, 20000 do ROUNDS = i local l = ZEK.StringList() l:append('x') l:clear() end",
        // The lists' own methods, whatever their binding, on one list.
        "local l = ZEK.StringList() for i = 1, 20000 do ROUNDS = i l:append('x') l:clear() end",
        "local l = ZEK.StringList() for i = 1, 20000 do ROUNDS = i l:append('x') l:takefirst() end",
        "local l = ZEK.StringList() l:append('x') for i = 1, 20000 do ROUNDS = i local s = l:at(0) end",
        "local l = ZEK.ULong32List() for i = 1, 20000 do ROUNDS = i l:append(i) l:takelast() end",
        "local l = ZEK.StringList() l:append('x') for i = 1, 20000 do ROUNDS = i local s = l[1] end",
        "local l = ZEK.StringList() l:append('x') for i = 1, 20000 do ROUNDS = i l[1] = 'y' end",
        "local r = ZEK.RoomItem() for i = 1, 20000 do ROUNDS = i r:Refresh() end",
        "for i = 1, 20000 do ROUNDS = i TSecToString(5) end",
    };
    for (const char* loop : loops) {
        SCOPED_TRACE(loop);
        StepClock(20); // twenty milliseconds at each reading of the clock
        ASSERT_TRUE(Start(QString("ROUNDS = 0\nfunction TFrameUpdate() ") + loop + " return true end\n"));
        Quiet();
        EXPECT_FALSE(bridge->Update());
        EXPECT_TRUE(log.Contains("C_TScriptLimits > a script ran past 3000 ms in one call; it is stopped"))
            << log.Text().toStdString();
        lua_getglobal(L(), "ROUNDS");
        const long long rounds = lua_tointeger(L(), -1);
        lua_pop(L(), 1);
        EXPECT_GT(rounds, 10);
        EXPECT_LT(rounds, 300) << "a reading or more a round";
        // The state runs on: the next call has its own time.
        EXPECT_EQ(Eval("RESULT = #('a' .. string.rep('b', 100 * 1024))"), QString::number(100 * 1024 + 1));
    }
}

// One instruction may walk a whole string: a comparison of long strings
// (or their conversion to a number) runs within one step of the count. The
// longer the longest string the state holds, the fewer instructions pass
// between two looks at the clock, from the instruction that made it on, on
// whichever thread runs: a loop of such comparisons ends with its call's
// time. The strings here differ in their first byte, so that a step of the
// old length would merely run long, not for minutes.
TEST_F(ScriptBounds, LoopsOfInstructionsOnLongStringsEndWithTheirCallsTime)
{
    const char* compare = "for i = 1, 1000000 do ROUNDS = i local c = A < B end";
    const struct
    {
        const char* name;
        QString code;
    } loops[] = {
        {"strings of a native",
         QString("A = string.rep('a', 16 * 1024 * 1024) B = string.rep('b', 16 * 1024 * 1024) ") + compare},
        {"strings of concatenations alone",
         QString("local s = 'x' for k = 1, 24 do s = s .. s end A = 'a' .. s B = 'b' .. s ") + compare},
        {"a coroutine that was made before the strings",
         QString("local co = coroutine.create(function() coroutine.yield() ") + compare
             + " end) coroutine.resume(co) A = string.rep('a', 16 * 1024 * 1024) "
               "B = string.rep('b', 16 * 1024 * 1024) local ok, e = coroutine.resume(co) error(e)"},
        {"a wrapped coroutine that was made before the strings",
         QString("local f = coroutine.wrap(function() coroutine.yield() ") + compare
             + " end) f() A = string.rep('a', 16 * 1024 * 1024) B = string.rep('b', 16 * 1024 * 1024) f()"},
    };
    for (const auto& loop : loops) {
        SCOPED_TRACE(loop.name);
        StepClock(20);
        ASSERT_TRUE(Start("ROUNDS = 0\nfunction TFrameUpdate() " + loop.code + " return true end\n"));
        Quiet();
        EXPECT_FALSE(bridge->Update());
        EXPECT_TRUE(log.Contains("C_TScriptLimits > a script ran past 3000 ms in one call; it is stopped"))
            << log.Text().toStdString();
        lua_getglobal(L(), "ROUNDS");
        const long long rounds = lua_tointeger(L(), -1);
        lua_pop(L(), 1);
        // 150 looks, each within four instructions of 16 MiB strings.
        EXPECT_GT(rounds, 10);
        EXPECT_LT(rounds, 300) << "a look or more a round";
        // Once the strings are gone, the step is the long one again.
        EXPECT_EQ(Eval("A = nil B = nil collectgarbage() RESULT = 'ran'"), "ran");
        EXPECT_EQ(lua_gethookcount(L()), C_TScriptLimits::kHookStep);
    }
}

// No string a package makes is longer than the bound, whatever makes it:
// one instruction on it stays a small share of a call.
TEST_F(ScriptBounds, NoStringIsLongerThanTheBound)
{
    // The clock stands still: the makers are refused by their length alone,
    // however long a slow build takes to copy 65 MiB.
    StepClock(0);
    ASSERT_TRUE(Start("HALF = string.rep('x', 65 * 1024 * 1024)\n"));
    Quiet();
    const char* makers[] = {
        "local s = string.rep('x', 129 * 1024 * 1024)",
        "local s = HALF .. HALF",
        "local s = table.concat({HALF, HALF})",
        "local s = string.format('%s%s', HALF, HALF)",
        "local s = HALF:gsub('x', 'xx')",
        "local s = HALF:rep(2)",
    };
    for (const char* maker : makers) {
        SCOPED_TRACE(maker);
        EXPECT_EQ(Eval(QString(maker) + " RESULT = #s"), "error: not enough memory");
        // The state runs on.
        EXPECT_EQ(Eval("RESULT = #(HALF .. 'y')"), QString::number(65 * 1024 * 1024 + 1));
    }
    EXPECT_EQ(Eval("RESULT = #string.rep('x', 128 * 1024 * 1024)"), QString::number(128 * 1024 * 1024));
    EXPECT_EQ(log.Count("C_TScriptLimits > a script made a string of more than 128 MiB; it is refused"), 1)
        << log.Text().toStdString();
}

// The time the script holds the window thread is its thread's processor
// time: a machine busy with other work stretches the clock, not the
// script's share. Once the package has started, a call may hold the thread
// a few hundred milliseconds: longer holds again and again disable it, and
// the person is told.
TEST_F(ScriptBounds, HoldingTheWindowAgainAndAgainDisablesTheScript)
{
    struct S_TCase
    {
        const char* name;
        long long workMs; // clock time of one frame's work
        double share;     // of it, the thread's own
        long long idleMs; // clock time between frames
        int frames;
        bool disabled;
    };
    const S_TCase cases[] = {
        {"2.9 s of work, then 3 s of empty frames", 2900, 1.0, 3000, 20, true},
        {"a few hundred ms at a time, with no pause", 300, 1.0, 30, 400, true},
        {"busy frames on a machine loaded by other work", 60, 1.0 / 3, 30, 2000, false},
        // Calls shorter than the thread's time is read at, back to back.
        {"short frames that hold the thread", 4, 1.0, 0, 20000, true},
        {"short frames on a machine loaded by other work", 4, 0.25, 0, 20000, false},
        {"a long step now and then", 1000, 1.0, 60000, 30, false},
        {"light frames", 5, 1.0, 25, 2000, false},
    };
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        HoldClocks();
        ASSERT_TRUE(Start(QString("FRAMES = 0\nfunction TStartSession() return true end\n"
                                  "function TFrameUpdate() FRAMES = FRAMES + 1 Work(%1, %2) return true end\n")
                              .arg(c.workMs)
                              .arg(c.share)));
        lua_register(L(), "Work", &Work);
        int told = 0;
        C_TScriptLimits::eStop why = C_TScriptLimits::eStop::None;
        C_TScriptLimits::Of(L())->SetOnDisabled([&](C_TScriptLimits::eStop reason) {
            ++told;
            why = reason;
        });
        bridge->Start();
        Quiet();
        for (int frame = 0; frame < c.frames; ++frame) {
            bridge->Update();
            g_scriptNowMs += c.idleMs;
        }
        lua_getglobal(L(), "FRAMES");
        const long long frames = lua_tointeger(L(), -1);
        lua_pop(L(), 1);
        if (c.disabled) {
            EXPECT_LT(frames, c.frames);
            EXPECT_TRUE(log.Contains("it is disabled")) << log.Text().toStdString();
            EXPECT_EQ(told, 1);
            EXPECT_EQ(why, C_TScriptLimits::eStop::Busy);
        } else {
            EXPECT_EQ(frames, c.frames);
            EXPECT_FALSE(log.Contains("it counts as running past its bound")) << log.Text().toStdString();
            EXPECT_EQ(told, 0);
        }
    }
    // 2.9 s holds are stopped within three of them.
    HoldClocks();
    ASSERT_TRUE(Start("FRAMES = 0\nfunction TStartSession() return true end\n"
                      "function TFrameUpdate() FRAMES = FRAMES + 1 Work(2900) return true end\n"));
    lua_register(L(), "Work", &Work);
    bridge->Start();
    for (int frame = 0; frame < 20; ++frame) {
        bridge->Update();
        g_scriptNowMs += 3000;
    }
    lua_getglobal(L(), "FRAMES");
    EXPECT_LE(lua_tointeger(L(), -1), C_TScriptLimits::kMaxOverruns);
    lua_pop(L(), 1);
}

// A call's time is its thread's: on a machine busy with other work a call
// runs on past the clock's bound, up to twice it; a call stopped while its
// thread had little of the processor does not count toward disabling.
TEST_F(ScriptBounds, ABusyMachineStretchesACallUpToTwiceItsTime)
{
    struct S_TCase
    {
        double share; // of each second of the clock, the thread's own
        int rounds;   // rounds of a second the call runs
        bool stopped;
    };
    const S_TCase cases[] = {{0.5, 4, false}, {0.2, 20, true}, {1.0, 20, true}};
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.share);
        HoldClocks();
        ASSERT_TRUE(Start(QString("ROUNDS = 0\nfunction TFrameUpdate() for i = 1, %1 do ROUNDS = i Work(1000, %2) "
                                  "math.floor(i) end return true end\n")
                              .arg(c.rounds)
                              .arg(c.share)));
        lua_register(L(), "Work", &Work);
        Quiet();
        for (int call = 0; call < C_TScriptLimits::kMaxOverruns + 1; ++call) {
            g_scriptNowMs += 60000;
            EXPECT_EQ(bridge->Update(), !c.stopped) << call;
        }
        lua_getglobal(L(), "ROUNDS");
        const long long rounds = lua_tointeger(L(), -1);
        lua_pop(L(), 1);
        if (!c.stopped) {
            EXPECT_EQ(rounds, c.rounds);
            continue;
        }
        // Three seconds of the thread's own time, or six of the clock.
        EXPECT_EQ(rounds, c.share < 0.5 ? 7 : 4);
        EXPECT_EQ(log.Contains("it is disabled"), c.share >= 0.5) << log.Text().toStdString();
    }
}

// The clock is read at one of the functions called in a number that grows
// only while the clock is found unmoved: natives that turn slow after a run
// of cheap ones are stopped within a few of them once the call's time has
// passed, whatever their binding.
TEST_F(ScriptBounds, SlowNativesAfterCheapOnesEndNearTheirCallsTime)
{
    for (const bool timed : {false, true}) {
        SCOPED_TRACE(timed ? "a script function of the program" : "a bare native");
        StepClock(0);
        // 2.99 s of work, cheap natives, then natives of 1 ms each.
        ASSERT_TRUE(Start("ROUNDS = 0\nfunction TFrameUpdate() Work(2990) for i = 1, 20000 do math.floor(i) end "
                          "for i = 1, 100000 do ROUNDS = i Work(1) end return true end\n"));
        if (timed)
            C_TScriptLimits::PushTimed(L(), &Work);
        else
            lua_pushcfunction(L(), &Work);
        lua_setglobal(L(), "Work");
        Quiet();
        EXPECT_FALSE(bridge->Update());
        EXPECT_TRUE(log.Contains("C_TScriptLimits > a script ran past 3000 ms in one call; it is stopped"))
            << log.Text().toStdString();
        lua_getglobal(L(), "ROUNDS");
        const long long rounds = lua_tointeger(L(), -1);
        lua_pop(L(), 1);
        EXPECT_GE(rounds, 10);
        EXPECT_LE(rounds, 50) << "stopped 50 ms or more past the call's time";
    }
}

// A native that runs past the call's time as the call's last step ends
// the call as one stopped at it, counted toward disabling, unless its
// thread had the processor too little of that time.
TEST_F(ScriptBounds, ANativeThatRunsPastTheCallsTimeAtItsEndStopsTheCall)
{
    struct S_TCase
    {
        long long workMs;
        double share;
        bool stopped;
    };
    const S_TCase cases[] = {{5000, 1.0, true}, {2900, 1.0, false}, {5000, 0.2, false}, {6500, 0.2, true}};
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.workMs << " ms, " << c.share << " of them the thread's");
        HoldClocks();
        ASSERT_TRUE(Start(QString("FRAMES = 0\nfunction TFrameUpdate() FRAMES = FRAMES + 1 Work(%1, %2) return true "
                                  "end\n")
                              .arg(c.workMs)
                              .arg(c.share)));
        lua_register(L(), "Work", &Work);
        Quiet();
        for (int call = 0; call < C_TScriptLimits::kMaxOverruns + 1; ++call) {
            g_scriptNowMs += 60000;
            EXPECT_EQ(bridge->Update(), !c.stopped) << call;
        }
        EXPECT_EQ(log.Contains("C_TScriptLimits > a script ran past 3000 ms in one call; it is stopped"), c.stopped)
            << log.Text().toStdString();
        EXPECT_EQ(log.Contains("script stopped: more than 3000 ms in one call"), c.stopped) << log.Text().toStdString();
        // Stopped calls count: the last one does not run.
        lua_getglobal(L(), "FRAMES");
        EXPECT_EQ(lua_tointeger(L(), -1),
                  c.stopped && c.share >= 0.5 ? C_TScriptLimits::kMaxOverruns : C_TScriptLimits::kMaxOverruns + 1);
        lua_pop(L(), 1);
    }
}

// Reading the thread's processor time is a system call: calls that come
// many a millisecond read it once every few milliseconds of the clock, not
// at each call.
TEST_F(ScriptBounds, ShortCallsReadTheThreadsTimeOnceEveryFewMilliseconds)
{
    HoldClocks();
    ASSERT_TRUE(Start("FRAMES = 0\nfunction TFrameUpdate() FRAMES = FRAMES + 1 math.floor(1) return true end\n"));
    Quiet();
    g_threadReadings = 0;
    constexpr int kCalls = 2000;
    for (int call = 0; call < kCalls; ++call) {
        ASSERT_TRUE(bridge->Update());
        if (call % 4 == 0) {
            ++g_scriptNowMs; // four calls a millisecond
            ++g_threadNowMs;
        }
    }
    EXPECT_LE(g_threadReadings, kCalls / 4 / C_TScriptLimits::kThreadLookMs + 2);
    EXPECT_GE(g_threadReadings, kCalls / 4 / C_TScriptLimits::kThreadLookMs - 2);
}

// The bridge tells the person when a table's script is disabled.
TEST_F(ScriptBounds, ADisabledTableIsToldToThePerson)
{
    services.settings["ScriptInstructionLimit"] = "2";
    ASSERT_TRUE(Start("function TFrameUpdate() while true do end end\n"));
    Quiet();
    for (int overrun = 0; overrun < C_TScriptLimits::kMaxOverruns + 2; ++overrun)
        bridge->Update();
    EXPECT_EQ(log.Count("the person is told the table Main stopped: its script kept running past its 3 seconds"), 1)
        << log.Text().toStdString();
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
    // The clock stands still: only the memory bound may stop these calls,
    // however long a busy machine takes to fill their strings.
    StepClock(0);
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

// The script lists keep their elements outside the state: what a package
// puts in them counts with what else it made, an addition past the bound
// raises a Lua error before the list grows, and a list cleared or collected
// gives its bytes back.
TEST_F(ScriptBounds, TheScriptListsHoldNoMoreThanTheBound)
{
    StepClock(0); // only the memory bound may stop these calls
    services.settings["ScriptMemoryLimit"] = "16";
    const char* floods[] = {
        "local l = ZEK.StringList() for i = 1, 200 do l:append(BIG) end",
        "T = {} for i = 1, 200 do local l = ZEK.StringList() l:append(BIG) T[i] = l end",
        "local l = ZEK.StringList() for i = 1, 200 do l:append('') l[i] = BIG end",
        "local l = ZEK.ULong32List() for i = 1, 3000000 do l:append(i) end",
        "local l = ZEK.ULong32List() l:append(0) for i = 1, 3000000 do l:insert(1, i) end",
        "local l, r = ZEK.RoomList(), ZEK.RoomItem() for i = 1, 1000000 do l:append(r) end",
    };
    const long long bound = 16LL << 20;
    for (const char* flood : floods) {
        SCOPED_TRACE(flood);
        ASSERT_TRUE(Start("BIG = string.rep('x', 1024 * 1024)\n"));
        Quiet();
        const QString result = Eval(QString("RESULT = select(2, pcall(function() ") + flood + " end))");
        EXPECT_TRUE(result.contains("append refused: the package would hold more than 16 MiB")
                    || result.contains("insert refused") || result.contains("StringList refused"))
            << result.toStdString();
        const C_TScriptLimits* limits = C_TScriptLimits::Of(L());
        EXPECT_LE(static_cast<long long>(limits->UsedBytes()) + C_TScriptLimits::Of(L())->Made().Bytes(), bound);
        EXPECT_GT(C_TScriptLimits::Of(L())->Made().Bytes(), bound / 4) << "the lists' elements are counted";
        EXPECT_TRUE(log.Contains("C_TScriptLimits > a package made more than 16 MiB; it makes nothing more"))
            << log.Text().toStdString();
        // Once the lists are gone their bytes are back, and lists work again.
        EXPECT_EQ(Eval("T = nil collectgarbage() collectgarbage() local l = ZEK.StringList() l:append(BIG) "
                       "RESULT = #l[1] .. l:size()"),
                  QString::number(1024 * 1024) + "1");
        EXPECT_LT(C_TScriptLimits::Of(L())->Made().Bytes(), 4LL << 20);
    }

    // What leaves a list is given back: a list filled and emptied again
    // and again stays within the bound.
    ASSERT_TRUE(Start("BIG = string.rep('x', 1024 * 1024)\n"));
    const struct
    {
        const char* code;
        const char* result;
    } everyday[] = {
        {"local l = ZEK.StringList() for round = 1, 40 do for i = 1, 4 do l:append(BIG) end l:clear() end "
         "RESULT = l:size()",
         "0"},
        {"local l = ZEK.StringList() for round = 1, 40 do l:append(BIG) l:append('a') l:takefirst() l:takelast() end "
         "RESULT = l:size()",
         "0"},
        {"local l = ZEK.StringList() l:append('a') for round = 1, 40 do l[1] = BIG l[1] = 'b' end RESULT = l[1]", "b"},
        {"local l = ZEK.ULong32List() for round = 1, 10 do for i = 1, 500000 do l:append(i) end "
         "for i = 1, 500000 do l:removeAt(1) end end RESULT = l:size()",
         "0"},
        {"local l = ZEK.StringList() for i = 1, 1000 do l:append('name ' .. i) end "
         "RESULT = l:size() .. l[1000] .. l:at(0)",
         "1000name 1000name 1"},
    };
    for (const auto& c : everyday) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Eval(c.code), c.result);
        EXPECT_LT(C_TScriptLimits::Of(L())->Made().Bytes(), 8LL << 20);
    }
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
