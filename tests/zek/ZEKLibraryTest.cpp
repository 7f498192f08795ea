/*
 * Runs short Lua scripts against the helper functions of the global ZEK table and compares what
 * they leave in the script global result, or the error text they raise, with fixed strings. In the
 * fixture tests SetUp registers the test classes before the body creates its LuaState. Two kinds
 * of stack text are checked as well: the one ZEK::DefaultErrorHandler leaves on the Lua stack
 * after a failed call, and the one C_TLUABridge::lua_stacktrace() returns to a C function called
 * by a script. The last test works on a bare Lua state, since it needs no registered class.
 */
#include "ZEKTestSupport.h"

#include "zek/C_TLUABridge.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace ZekTest;

namespace {

class ZEKLibrary : public ::testing::Test
{
protected:
    void SetUp() override { RegisterTestClasses(); }

    static bool Contains(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }
};

TEST_F(ZEKLibrary, TypeRawptrAndCopy)
{
    LuaState L;
    struct Case
    {
        const char* code;
        const char* result;
    };
    // select('#', ...) counts returned values, so "0" means that the function returned nothing at
    // all; a returned nil would count as 1. In the copy case SetX(9) changes the copy alone, so
    // the old 1 and the new 9 join to "19".
    const Case cases[] = {
        {"result = select('#', ZEK.type(1)) + select('#', ZEK.type(nil)) + select('#', ZEK.type({}))", "0"},
        {"result = ZEK.type(ZEK.Vec(1, 2)) .. ZEK.type(ZEK.Font)", "VecFont"},
        {"result = ZEK.type(1, ZEK.Handle())", "Handle"},
        {"local v = ZEK.Vec(1, 2); result = ZEK.rawptr(v) == ZEK.rawptr(v:Self()) and ZEK.rawptr(v) ~= 0", "true"},
        {"result = ZEK.rawptr(ZEK.copy(ZEK.Handle()))", "0"},
        {"result = select('#', ZEK.rawptr('text'))", "0"},
        // Numbers that name objects, not the program's memory addresses.
        {"local a, b = ZEK.Vec(1, 2), ZEK.Vec(3, 4); local ia = ZEK.rawptr(a); "
         "result = (ZEK.rawptr(b) - ia) .. ' ' .. "
         "tostring(ZEK.rawptr(a) < 100 and ZEK.rawptr(a:Self()) == ZEK.rawptr(a))",
         "1 true"},
        {"local v = ZEK.Vec(1, 2); local c = ZEK.copy(v); c:SetX(9); result = v:GetX() .. c:GetX()", "19"},
        {"result = select('#', ZEK.copy(5))", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(L.Eval(c.code), c.result) << c.code;
    EXPECT_TRUE(Contains(L.Run("ZEK.rawptr(ZEK.Vec)"), "Expected object of type Vec at #1"));
    EXPECT_TRUE(Contains(L.Run("ZEK.copy(ZEK.Vec)"), "Expected object of type Vec at #1"));
    // The inner copy of a Handle already holds a null object, as its rawptr of 0 in the table
    // shows, so copying it once more has to raise an error.
    EXPECT_TRUE(Contains(L.Run("ZEK.copy(ZEK.copy(ZEK.Handle()))"), "Can not push copy from NULL of class Handle"));
}

TEST_F(ZEKLibrary, IsA)
{
    LuaState L;
    struct Case
    {
        const char* code;
        const char* result;
    };
    // The left side may be an instance or a class. The relation runs one way, from Bitmap to its
    // base Resource, and a plain table on either side gives false instead of an error.
    const Case cases[] = {
        {"result = ZEK.isA(ZEK.Bitmap(), ZEK.Bitmap)", "true"},
        {"result = ZEK.isA(ZEK.Bitmap, ZEK.Bitmap)", "true"},
        {"result = ZEK.isA(ZEK.Bitmap(), ZEK.Resource)", "true"},
        {"result = ZEK.isA(ZEK.Resource, ZEK.Bitmap)", "false"},
        {"result = ZEK.isA(ZEK.Font(), ZEK.Bitmap)", "false"},
        {"result = ZEK.isA({}, ZEK.Bitmap)", "false"},
        {"result = ZEK.isA(ZEK.Bitmap(), {})", "false"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(L.Eval(c.code), c.result) << c.code;
    EXPECT_TRUE(Contains(L.Run("ZEK.isA(1)"), "Invalid number of arguments (instance, class)"));
    EXPECT_TRUE(Contains(L.Run("ZEK.isA(1, 2, 3)"), "Invalid number of arguments (instance, class)"));
}

TEST_F(ZEKLibrary, UsingSearchesTablesInOrder)
{
    LuaState L;
    // a is 1 because the first table given wins over the later 10, b comes from the first table, c
    // from the second, d is in none of them, and Vec is found through ZEK: "123", "nil", "true".
    EXPECT_EQ(L.Eval("ZEK.using({a = 1, b = 2}); ZEK.using({a = 10, c = 3}); ZEK.using(ZEK)\n"
                     "result = a .. b .. c .. tostring(d) .. tostring(Vec == ZEK.Vec)"),
              "123niltrue");
    EXPECT_TRUE(Contains(L.Run("ZEK.using(5)"), "bad argument #1"));

    // A fresh state is needed here, because the metatable has to be on _G before the first call of
    // using. After the refusal x still reads as nil, so the table was not searched.
    LuaState taken;
    ASSERT_EQ(taken.Run("setmetatable(_G, {})"), "");
    EXPECT_TRUE(Contains(taken.Run("ZEK.using({x = 1})"), "Can not use ZEK.using, _G already has a metatable"));
    EXPECT_EQ(taken.Eval("result = x"), "nil");
}

TEST_F(ZEKLibrary, AllTypesMapsNamesToClassTables)
{
    LuaState L;
    // rawequal bypasses any __eq metamethod, so this proves the same table and not just an equal
    // one.
    EXPECT_EQ(L.Eval("local all = ZEK.allTypes(); result = rawequal(all.Vec, ZEK.Vec) and "
                     "rawequal(all.Widget, ZEK.Widget)"),
              "true");
}

TEST_F(ZEKLibrary, TracebackText)
{
    LuaState L;
    ASSERT_EQ(L.Run("function fails() error('bad thing') end\nfunction table_error() error({}) end"), "");
    ZEK::DefaultErrorHandler handler;
    lua_getglobal(L, "fails");
    ASSERT_NE(handler.call(L, 0, 0), LUA_OK);
    // The text is copied before the pop, as Lua guarantees the pointer only while the value is on
    // the stack.
    const std::string text = lua_tostring(L, -1);
    lua_pop(L, 1);
    const std::string head = "ZEK Exception: \n" + std::string(55, '-') + "\nLua Error:\n\t";
    // rfind() with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(text.rfind(head, 0), 0u) << text;
    EXPECT_TRUE(Contains(text, "bad thing\nTraceback:\n\t [ 0 (C) ] \n")) << text;
    EXPECT_TRUE(Contains(text, "\t [ 1 (C) ]  @ error(global)\n")) << text;
    // Lua names a string chunk after its first line and adds dots when more follows. That is why
    // the setup script spans two lines and the dots are expected here.
    EXPECT_TRUE(Contains(text, "\t [ 2 (Lua) ] [string \"function fails() error('bad thing') end...\"]:1\n")) << text;

    // A table as error value has no text to show, so a fixed wording takes its place while the
    // traceback is still added.
    lua_getglobal(L, "table_error");
    ASSERT_NE(handler.call(L, 0, 0), LUA_OK);
    EXPECT_TRUE(Contains(lua_tostring(L, -1), "Lua Error:\n\tUnknown Error\nTraceback:"));
    lua_pop(L, 1);
    EXPECT_EQ(lua_gettop(L), 0);
}

int StackTraceHere(lua_State* L)
{
    const QString trace = C_TLUABridge::lua_stacktrace(L);
    const QByteArray bytes = trace.toUtf8();
    // Lua makes its own copy of the bytes, so the QByteArray may go out of scope on return.
    lua_pushlstring(L, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return 1;
}

TEST(C_TLUABridge, StackTraceListsTheScriptLevels)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_register(L, "trace", &StackTraceHere);
    // The result goes through the local r on purpose: "return trace()" would be a tail call, which
    // replaces the frame of inner, and the trace would lose that level.
    const char* code = "local function inner()\n local r = trace() return r\nend\nresult = inner()\n";
    // The leading @ tells Lua that the chunk name is a file name. The trace shows the path without
    // it and with forward slashes.
    ASSERT_EQ(luaL_loadbuffer(L, code, std::strlen(code), "@C:\\scripts\\main.lua"), LUA_OK);
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), LUA_OK);
    lua_getglobal(L, "result");
    EXPECT_STREQ(lua_tostring(L, -1),
                 "\r\n callstack:\r\n file=C:/scripts/main.lua line=2 : inner\r\n file=C:/scripts/main.lua line=4 : ");
    lua_close(L);
    EXPECT_EQ(C_TLUABridge::lua_stacktrace(nullptr), QStringLiteral("\r\n callstack:"));
}

} // namespace
