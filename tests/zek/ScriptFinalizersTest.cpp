// A package's finalizers are script code too: the VM runs them with its
// hooks off, so each must run as a bounded call from the program wherever
// the collector takes it (in a call, between calls, while the state
// closes), and no script may put a finalizer of its own on a native value.
// The finalizers here run thirty million instructions under a bound of two
// million, then mark: an unbounded one marks, a bounded one never does.

#include "zek/C_TLUABridge.h"

#include "global/CoreMessageIds.h"
#include "global/I_TCore.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TestClock.h"
#include "zek/C_TEventManager.h"
#include "zek/C_TScriptLimits.h"
#include "zek/I_TScriptServices.h"
#include "zek/PackageTestSupport.h"

#include <gtest/gtest.h>

#include <QHash>

#include <memory>

#include <lua.hpp>

namespace {

// Mark(): what the scripts' finalizers reached, counted outside the state
// so that the count outlives it.
int g_marks = 0;
int Mark(lua_State*)
{
    ++g_marks;
    return 0;
}

class EventHost : public TestPackageHost
{
public:
    C_TEventManager* EventManager() override { return &events; }
    C_TEventManager events;
};

class SettingServices : public I_TScriptServices
{
public:
    SettingServices() { Install(this); }
    ~SettingServices() override { Install(nullptr); }
    QString GetConf(const QString& key) override { return settings.value(key); }
    void SetEndTable(int reason, bool) override { endReason = reason; }
    void EndTable(bool) override { ++ends; }
    QHash<QString, QString> settings;
    int endReason = 0;
    int ends = 0;
};

const QString kRanPast =
    QStringLiteral("C_TLUABridge > a finalizer of the table Main ran past its bound; the table is disabled");
const QString kTold =
    QStringLiteral("the person is told the table Main stopped: its script kept running past its 3 seconds");

class ScriptFinalizers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.IsValid());
        host.librariesPath = folder.File("lib/");
        ASSERT_TRUE(folder.Write("lib/utf8_filenames.lua", "function convertFromUtf8(text) return text end\n"));
        // Two million instructions a call: the count stops a finalizer
        // however fast the machine is.
        services.settings["ScriptInstructionLimit"] = "2";
        g_marks = 0;
    }
    void TearDown() override { bridge.reset(); }

    bool Start(const QString& code)
    {
        EXPECT_TRUE(folder.Write("pkg/Main.lua", ("function TInitLocal(p) end\n" + code).toUtf8()));
        bridge = std::make_unique<C_TLUABridge>(nullptr);
        const bool started = bridge->InitLocal(folder.File("pkg/Main.lua"));
        if (started) {
            lua_pushcfunction(L(), &Mark);
            lua_setglobal(L(), "Mark");
        }
        clock.Advance(10000);
        log.Clear();
        return started;
    }
    lua_State* L() { return bridge->GetLuaState(); }
    // Runs code as the program does; its error, or empty.
    QString Run(const QString& code)
    {
        const QByteArray bytes = code.toUtf8();
        if (luaL_loadbuffer(L(), bytes.constData(), static_cast<size_t>(bytes.size()), "=test") != LUA_OK
            || C_TScriptLimits::ProtectedCall(L(), 0, 0, 0) != LUA_OK) {
            const QString error = QString::fromUtf8(lua_tostring(L(), -1));
            lua_pop(L(), 1);
            return error.isEmpty() ? QStringLiteral("error") : error;
        }
        return QString();
    }
    std::string Log() { return log.Text().toStdString(); }

    TestClock clock;
    TempFolder folder;
    EventHost host;
    SettingServices services;
    std::unique_ptr<C_TLUABridge> bridge;
    LogCapture log;
};

// Finalizers that would each run far past the bound, by any way a script
// loops.
const char* const kLongFinalizers[] = {
    "function(o) for i = 1, 3e7 do end Mark() end",
    "function(o) for j = 1, 30 do pcall(function() for i = 1, 1e6 do end end) end Mark() end",
    "function(o) coroutine.wrap(function() for i = 1, 3e7 do end end)() Mark() end",
    "function(o) local t = setmetatable({}, {__index = function() for i = 1, 3e7 do end end}) local x = t.x Mark() "
    "end",
};

TEST_F(ScriptFinalizers, AFinalizerInACallEndsWithTheCallsBoundAndStopsTheTable)
{
    for (const char* finalizer : kLongFinalizers) {
        SCOPED_TRACE(finalizer);
        // The collector runs it inside a call: the call's own collection,
        // or one its allocations bring.
        for (const char* collect : {"collectgarbage()", "for i = 1, 2e5 do local t = {i} end"}) {
            SCOPED_TRACE(collect);
            ASSERT_TRUE(
                Start(QString("function TCheckExcelFile() setmetatable({}, {__gc = %1}) %2 for i = 1, 1e5 do end "
                              "return true end\n"
                              "function TExport() Mark() return true end\n")
                          .arg(finalizer, collect)));
            EXPECT_FALSE(bridge->CheckExcelFile("x")) << "the call's bound is spent";
            EXPECT_EQ(g_marks, 0);
            EXPECT_EQ(log.Count(kRanPast), 1) << Log();
            EXPECT_EQ(log.Count(kTold), 1) << Log();
            // The table runs nothing more, and closes at once.
            bridge->Export();
            EXPECT_EQ(g_marks, 0);
            bridge.reset();
            EXPECT_EQ(g_marks, 0);
        }
    }
}

TEST_F(ScriptFinalizers, AFinalizerBetweenCallsOrAtTheCloseHasABoundOfItsOwn)
{
    for (const char* finalizer : kLongFinalizers) {
        SCOPED_TRACE(finalizer);
        // Dropped in a call, collected by the program between calls.
        ASSERT_TRUE(Start("function TExport() Mark() return true end\n"
                          "function TTryToQuit() Mark() return false end\n"));
        ASSERT_EQ(Run(QString("setmetatable({}, {__gc = %1})").arg(finalizer)), "");
        lua_gc(L(), LUA_GCCOLLECT, 0);
        EXPECT_EQ(g_marks, 0);
        EXPECT_EQ(log.Count(kRanPast), 1) << Log();
        EXPECT_EQ(log.Count(kTold), 1) << Log();
        bridge->Export();
        EXPECT_EQ(g_marks, 0) << "a disabled table runs nothing";
        // The person who asks to leave the stopped table leaves it.
        const int ends = services.ends;
        host.coreCalls.clear();
        EXPECT_TRUE(bridge->TryToQuit(1));
        EXPECT_EQ(services.ends, ends + 1);
        EXPECT_EQ(services.endReason, I_TCore::ENDTABLE_SELF_QUIT);
        EXPECT_TRUE(host.coreCalls.contains(QString::number(CORE_MSG_QUIT_TABLE) + ":0:"))
            << host.coreCalls.join(' ').toStdString();

        // Kept until the state closes: the first stops the table, the
        // others never run.
        ASSERT_TRUE(Start(""));
        ASSERT_EQ(Run(QString("KEEP = {} for i = 1, 5 do KEEP[i] = setmetatable({}, {__gc = %1}) end").arg(finalizer)),
                  "");
        bridge->Shut();
        bridge.reset();
        EXPECT_EQ(g_marks, 0);
        EXPECT_EQ(log.Count(kRanPast), 1) << Log();
        EXPECT_EQ(log.Count(kTold), 1) << Log();
    }
}

// What a script does to a metatable after setting it decides, as the VM
// does: its "__gc" at the collection runs, bounded; one added later never
// runs; the table's metatable is its own.
TEST_F(ScriptFinalizers, FinalizersRunAsTheVMWouldRunThem)
{
    ASSERT_TRUE(Start(""));
    ASSERT_EQ(Run("local mt = {__gc = function(o) SEEN = o.name Mark() end}\n"
                  "local t = setmetatable({name = 'first'}, mt)\n"
                  "SAME = getmetatable(t) == mt and rawget(mt, '__gc') ~= nil\n"
                  "local late = {} setmetatable({}, late) late.__gc = Mark\n"
                  "t = nil collectgarbage()"),
              "");
    EXPECT_EQ(g_marks, 1);
    lua_getglobal(L(), "SEEN");
    EXPECT_STREQ(lua_tostring(L(), -1), "first") << "the finalizer is given its table";
    lua_getglobal(L(), "SAME");
    EXPECT_TRUE(lua_toboolean(L(), -1));
    lua_pop(L(), 2);
    // Finalized once, even when it comes back and gets its metatable again.
    ASSERT_EQ(Run("local mt = {__gc = function(o) BACK = o Mark() end}\n"
                  "setmetatable({}, mt) collectgarbage()\n"
                  "setmetatable(BACK, mt) BACK = nil collectgarbage()"),
              "");
    EXPECT_EQ(g_marks, 2);
    // The field changed after the metatable was set is the one that runs.
    ASSERT_EQ(Run("local mt = {__gc = true} setmetatable({}, mt) mt.__gc = function() for i = 1, 3e7 do end Mark() "
                  "end"),
              "");
    lua_gc(L(), LUA_GCCOLLECT, 0);
    EXPECT_EQ(g_marks, 2);
    EXPECT_EQ(log.Count(kRanPast), 1) << Log();

    // A finalizer's error is logged and ends nothing else; so does one nested
    // too deep in finalizers that make finalized tables and collect.
    ASSERT_TRUE(Start("function TCheckExcelFile() setmetatable({}, {__gc = function() error('in the finalizer') end})\n"
                      "collectgarbage() return true end\n"
                      "function Deep() setmetatable({}, {__gc = Deep}) Mark() collectgarbage() end\n"
                      "function TExport() Deep() collectgarbage() return true end\n"));
    EXPECT_TRUE(bridge->CheckExcelFile("x"));
    EXPECT_TRUE(log.Contains("SYSTEM > LUA error during a finalizer (__gc) execution")) << Log();
    EXPECT_TRUE(log.Contains("in the finalizer")) << Log();
    EXPECT_TRUE(bridge->Export());
    EXPECT_GT(g_marks, 2);
    EXPECT_LT(g_marks, 2 + 20) << "the nesting is bounded";
    EXPECT_TRUE(log.Contains("C_TLUABridge > finalizers of the table Main nested more than 8 deep")) << Log();
    EXPECT_FALSE(log.Contains(kRanPast)) << Log();
}

// A native value's metatable finalizes native objects: a script reads it
// but cannot put a finalizer of its own there.
TEST_F(ScriptFinalizers, ANativeValuesMetatableTakesNoScriptFinalizer)
{
    ASSERT_TRUE(Start(""));
    const char* const hostile[] = {
        "getmetatable(ZEK.StringList()).__gc = F",
        "getmetatable(ZEK.StringList).__gc = F",
        "rawset(getmetatable(ZEK.StringList()), '__gc', F)",
        "setmetatable(getmetatable(ZEK.StringList()), {__gc = F})",
    };
    for (const char* change : hostile) {
        SCOPED_TRACE(change);
        ASSERT_EQ(Run(QString("F = function() for i = 1, 3e7 do end Mark() end\n"
                              "pcall(function() %1 end)\n"
                              "for i = 1, 10 do local l = ZEK.StringList() end collectgarbage()")
                          .arg(change)),
                  "");
        EXPECT_EQ(g_marks, 0);
    }
    // Reading it answers as before, the same view each time.
    ASSERT_EQ(Run("local a, b = ZEK.StringList(), ZEK.StringList()\n"
                  "assert(getmetatable(a) == getmetatable(b) and getmetatable(a) == getmetatable(ZEK.StringList))\n"
                  "assert(type(getmetatable(a).__gc) == 'function' and getmetatable(a).__class_ptr ~= nil)\n"
                  "assert(getmetatable(getmetatable(a)) == false)\n"
                  "assert(select(2, pcall(setmetatable, getmetatable(a), {})):find('protected'))"),
              "");
    EXPECT_FALSE(log.Contains(kRanPast)) << Log();
}

// The other metamethods run inside the VM's instructions, with the hooks
// on: each is stopped by its call's bound as the script's own code is.
TEST_F(ScriptFinalizers, MetamethodsTheVMCallsRunWithinTheCallsBound)
{
    const char* const uses[] = {
        "local x = t.missing", "t.missing = 1",         "t()",
        "local x = t == u",    "local x = t < u",       "local x = t <= u",
        "local x = t .. 'a'",  "local x = #t",          "local x = -t",
        "local x = t + 1",     "local x = tostring(t)", "for k in pairs(t) do end",
    };
    for (const char* use : uses) {
        SCOPED_TRACE(use);
        ASSERT_TRUE(Start("local long = function() for i = 1, 3e7 do end Mark() return 1 end\n"
                          "local mt = {}\n"
                          "for _, e in ipairs({'__index', '__newindex', '__call', '__eq', '__lt', '__le', '__concat', "
                          "'__len', '__unm', '__add', '__tostring', '__pairs'}) do mt[e] = long end\n"
                          "t, u = setmetatable({}, mt), setmetatable({}, mt)\n"));
        EXPECT_NE(Run(use), "");
        EXPECT_EQ(g_marks, 0);
    }
}

} // namespace
