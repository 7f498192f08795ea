// What the script functions share: the debug text, text arguments, item
// lookups, meeting codes and finding a function by its dotted name.

#include "zek/ScriptHelpers.h"

#include "support/LogCapture.h"
#include "support/TestClock.h"
#include "zek/C_TLUABridge.h"
#include "zek/PackageTestSupport.h"

#include <gtest/gtest.h>

#include <lua.hpp>

namespace {

// Calls the helpers that the script functions share and checks their result, the Lua stack they
// leave and the lines they log. Each test gets a new Lua state with the standard libraries, closed
// again when it ends. The debug text is taken through a C function registered as "Api", because
// call levels and arguments can be read only while a script's call is running; the other tests
// push values and call the helper directly. Tests that count log lines call Quiet before each
// case, so that a count belongs to that case alone.
class HelpersFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        L = luaL_newstate();
        luaL_openlibs(L);
    }
    void TearDown() override { lua_close(L); }
    void Quiet()
    {
        clock.Advance(10000);
        log.Clear();
    }

    TestClock clock;
    TestPackageHost host;
    LogCapture log;
    lua_State* L = nullptr;
};

// A global, because a function registered in Lua is a plain function pointer and cannot carry the
// test's own variables.
QString g_debugText;

int CaptureDebugInfo(lua_State* state)
{
    g_debugText = GetDebugInfo(state);
    return 0;
}

TEST_F(HelpersFixture, DebugInfoShowsWhereAndWithWhatAFunctionWasCalled)
{
    lua_register(L, "Api", CaptureDebugInfo);
    QString script;
    for (int line = 1; line < 39; ++line)
        script += "\n";
    // Two levels of escaping: the Lua source reads 'a\\b', the value is a\b, and the debug text
    // must show it as a/b.
    script += "function f()\n  Api(12, 'a\\\\b', true, nil)\nend\nf()"; // the call stands on line 40
    ASSERT_EQ(RunLua(L, script), QString());
    EXPECT_TRUE(g_debugText.startsWith("\r\n callstack:\r\n file=test line=40 : f")) << g_debugText.toStdString();
    EXPECT_TRUE(g_debugText.endsWith("12, a/b, true, nil")) << g_debugText.toStdString();
    EXPECT_FALSE(g_debugText.contains('\\'));
}

// The debug text goes with every refused call into the log, and a package
// may pass a text of megabytes, thousands of values, or call from deep in its
// own recursion: each part is cut and says how much it left out.
TEST_F(HelpersFixture, DebugInfoIsBoundedWhateverTheScriptPasses)
{
    lua_register(L, "Api", CaptureDebugInfo);
    const QString ellipsis(QChar(0x2026));
    // The limit is 256 bytes, as the cases show: 256 pass whole, 257 leave 1 over and 1000000
    // leave 999744. For values it is 16, so 5000 leave 4984.
    const QString kept(kDebugValueBytes, QLatin1Char('x'));
    const struct
    {
        const char* call;
        QString values; // what the text ends with
    } cases[] = {
        {"Api(string.rep('x', 256))", kept},
        {"Api(string.rep('x', 1000000))", kept + ellipsis + " (999744 more bytes)"},
        {"Api(1, string.rep('x', 257), 3)", "1, " + kept + ellipsis + " (1 more bytes), 3"},
        {"local t = {} for i = 1, 16 do t[i] = i end Api(table.unpack(t))",
         "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16"},
        {"local t = {} for i = 1, 5000 do t[i] = i end Api(table.unpack(t))",
         "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, " + ellipsis + " (4984 more values)"},
    };
    for (const auto& c : cases) {
        // Cleared so that a call which never reaches Api cannot pass on the text of the case
        // before.
        g_debugText.clear();
        ASSERT_EQ(RunLua(L, c.call), QString()) << c.call;
        EXPECT_TRUE(g_debugText.endsWith(c.values)) << c.call << ": " << g_debugText.right(300).toStdString();
        // Bounds the whole text, call stack included, where the check above sees only its end.
        EXPECT_LT(g_debugText.size(), 1000) << c.call;
    }

    // 5000 levels of recursion: the innermost levels, then the count of the others.
    g_debugText.clear();
    // The inner r(n - 1) is a statement and no tail call, so each level keeps its own frame on the
    // Lua stack.
    ASSERT_EQ(RunLua(L, "function r(n)\n if n == 0 then Api() else r(n - 1) end\n return n\nend\nr(5000)"), QString());
    EXPECT_EQ(g_debugText.count("\r\n file="), C_TLUABridge::kTraceLevels) << g_debugText.toStdString();
    EXPECT_TRUE(g_debugText.startsWith("\r\n callstack:\r\n file=test line=2 : r")) << g_debugText.toStdString();
    // r(5000) down to r(0) make 5001 levels and the main chunk one more, 5002 in all; those beyond
    // kTraceLevels are only counted.
    EXPECT_TRUE(g_debugText.endsWith("\r\n " + ellipsis
                                     + QStringLiteral(" (%1 more levels)").arg(5002 - C_TLUABridge::kTraceLevels)))
        << g_debugText.right(100).toStdString();
    // A call from a few levels keeps all of them.
    ASSERT_EQ(RunLua(L, "r(3)"), QString());
    // r(3) to r(0) are four levels and the main chunk is the fifth; Api itself is not listed. This
    // holds while kTraceLevels is at least 5.
    EXPECT_EQ(g_debugText.count("\r\n file="), 5) << g_debugText.toStdString();
    EXPECT_FALSE(g_debugText.contains(ellipsis));
}

TEST_F(HelpersFixture, DebugValuesAreWrittenByType)
{
    struct S_TCase
    {
        const char* push;
        const char* text;
    };
    // Numbers keep six significant digits, so 1234567 turns into 1.23457e+06. Tables and functions
    // give only their type name.
    const S_TCase cases[] = {
        {"return 3", "3"},
        {"return 0.5", "0.5"},
        {"return 1234567", "1.23457e+06"},
        {"return false", "false"},
        {"return {}", "table"},
        {"return print", "function"},
        {"return '\\233t\\233'", "\u00e9t\u00e9"}, // bytes taken one by one as Latin-1
    };
    for (const S_TCase& c : cases) {
        ASSERT_EQ(luaL_dostring(L, c.push), LUA_OK);
        QString text;
        AddDebugInfo(text, L, -1);
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.push;
        lua_settop(L, 0);
    }
}

TEST_F(HelpersFixture, TextArgumentsAreStringsOnly)
{
    // Lua would convert the number 12 to text by itself; lua_getString must not, and answers empty
    // as it does for index 3, which lies beyond the two pushed values.
    lua_pushinteger(L, 12);
    lua_pushstring(L, "\xc3\xa9");
    EXPECT_EQ(lua_getString(L, 1), QString());
    EXPECT_EQ(lua_getString(L, 2), QString::fromUtf8("\xc3\xa9"));
    EXPECT_EQ(lua_getString(L, 3), QString());
}

TEST_F(HelpersFixture, ItemLookupsByIdValue)
{
    // Naming the key is enough to make the entry, so 12 is the one ID that has an item.
    host.items[12];
    struct S_TCase
    {
        const char* push;
        bool found;
        const char* line;
    };
    // There are three ways to find nothing: -1 is refused without a word, 0 and a table are both
    // logged as ID 0, and 13 is a usable ID without an item. The text '12' is converted and finds
    // the item.
    const S_TCase cases[] = {
        {"return -1", false, ""},
        {"return 0", false, "SYSTEM > TSetFlag() > item ID  = 0 "},
        {"return '12'", true, ""},
        {"return 12", true, ""},
        {"return {}", false, "SYSTEM > TSetFlag() > item ID  = 0 "},
        {"return 13", false, "SYSTEM > TSetFlag() > item NULL "},
    };
    for (const S_TCase& c : cases) {
        Quiet();
        ASSERT_EQ(luaL_dostring(L, c.push), LUA_OK);
        EXPECT_EQ(T_GetItem(L, -1, "TSetFlag()") != nullptr, c.found) << c.push;
        // Counts every "SYSTEM >" line, so the quiet cases must log none and the others no second
        // one.
        EXPECT_EQ(log.Count("SYSTEM >"), c.line[0] != 0 ? 1 : 0) << c.push;
        if (c.line[0] != 0) {
            EXPECT_EQ(log.Count(c.line), 1) << c.push;
        }
        lua_settop(L, 0);
    }
}

TEST_F(HelpersFixture, MeetingCodes)
{
    // Capitals are lowered, and one refused character empties the whole code instead of being
    // dropped from it. The signs @, [ and { are direct neighbours of the letter ranges in ASCII,
    // where a range check that is off by one would let them in.
    const std::pair<QString, QString> cases[] = {
        {"abc-12.x_y", "abc-12.x_y"},           {"AbC", "abc"}, {"", ""}, {"ab cd", ""}, {"ab[", ""}, {"ab{", ""},
        {QString::fromUtf8("caf\xc3\xa9"), ""}, {"ab@", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatCode(c.first), c.second) << c.first.toStdString();
    }
}

TEST_F(HelpersFixture, DottedFunctionNames)
{
    // The proxy has no f of its own and finds it through __index, so the lookup has to respect
    // metatables.
    ASSERT_EQ(RunLua(L, "m = { f = function() end }\nproxy = setmetatable({}, { __index = m })"), QString());
    struct S_TCase
    {
        const char* name;
        bool result;
        int count;
        const char* pushed; // the arguments after the function, joined by ","
        const char* line;
    };
    // A name needs text on both sides of its dot. An argument that is no number is pushed as 0, so
    // "m.f(x,5)" gives 0 and 5. A field that exists but is no function, such as math.pi, is
    // reported as missing.
    const S_TCase cases[] = {
        {"m.f(3,4)", true, 2, "3,4", ""},
        {"m.f", true, 0, "", ""},
        {"m.f()", true, 0, "", ""},
        {"proxy.f(7)", true, 1, "7", ""},
        {"m.f(3,,4)", true, 2, "3,0", ""},
        {"m.f(x,5)", true, 2, "0,5", ""},
        {"", false, 0, "", "PutLuaFunctionOnStack() > function name empty"},
        {"mf", false, 0, "", "PutLuaFunctionOnStack() > mf no module specify"},
        {".mf", false, 0, "", "no module specify"},
        {"mf.", false, 0, "", "no module specify"},
        {"m.g", false, 0, "", "PutLuaFunctionOnStack() the m.g LUA function doesn't exists"},
        {"missing.g", false, 0, "", "PutLuaFunctionOnStack() the missing.g LUA function doesn't exists"},
        {"math.pi", false, 0, "", "PutLuaFunctionOnStack() the math.pi LUA function doesn't exists"},
    };
    for (const S_TCase& c : cases) {
        Quiet();
        // A marker under the helper's work: on success the function lies at index 2 with its
        // arguments from 3 on, on failure the marker must be all that is left.
        lua_pushliteral(L, "below");
        // Starts at -1 to show that the helper sets the count to 0 itself when it fails.
        int count = -1;
        EXPECT_EQ(PutLuaFunctionOnStack(L, c.name, count), c.result) << c.name;
        EXPECT_EQ(count, c.count) << c.name;
        if (c.result) {
            ASSERT_EQ(lua_gettop(L), 2 + count) << c.name;
            EXPECT_TRUE(lua_isfunction(L, 2)) << c.name;
            QStringList pushed;
            for (int i = 3; i <= lua_gettop(L); ++i)
                pushed << QString::number(lua_tonumber(L, i));
            EXPECT_EQ(pushed.join(','), QString(c.pushed)) << c.name;
        } else {
            EXPECT_EQ(lua_gettop(L), 1) << c.name;
            EXPECT_EQ(log.Count(c.line), 1) << c.name << log.Text().toStdString();
        }
        lua_settop(L, 0);
    }
}

TEST_F(HelpersFixture, ReturnCodeLines)
{
    // Zero is Lua's code for success, yet it is reported as unknown like 5: the function is meant
    // to be called with failures only. The expected texts must match the logged spelling exactly.
    const std::pair<int, const char*> cases[] = {
        {LUA_YIELD, "SYSTEM > TShut() LUA function internal error: LUA_YIELD"},
        {LUA_ERRRUN, "SYSTEM > TShut() LUA function internal error: LUA_ERRRUN"},
        {LUA_ERRSYNTAX, "SYSTEM > TShut() LUA function internal error: LUA_ERRSYNTAX"},
        {LUA_ERRMEM, "SYSTEM > TShut() LUA function internal error: LUA_ERRMEM"},
        {LUA_ERRERR, "SYSTEM > TShut() LUA function internal error: LUA_ERRERR"},
        {5, "SYSTEM > TShut() LUA function internal error: unknow error code=5"},
        {0, "SYSTEM > TShut() LUA function internal error: unknow error code=0"},
    };
    for (const auto& c : cases) {
        Quiet();
        C_TLUABridge::InitAnalyseLUAReturn("TShut", c.first);
        EXPECT_EQ(log.Count(c.second), 1) << c.first;
    }
}

} // namespace
