// The table scripts compare strings in byte order once the program's wiring
// is in place, whatever the language the environment names: participants
// with different languages would otherwise order their synchronised tables
// apart. And a package's loop of comparisons of long strings, each of which
// walks both strings in one instruction, ends with its call's time.

#include "manager/CoreWiring.h"
#include "zek/C_TScriptLimits.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include <lua.hpp>

namespace {

// The scripts' clock: twenty milliseconds at every reading, so that a call's
// time counts the looks at it, not the machine's speed.
long long g_nowMs = 0;
long long StepClock()
{
    g_nowMs += 20;
    return g_nowMs;
}

class ScriptStringOrder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The collation the framework's application object took from the
        // environment, as the program starts with it.
        const char* current = std::setlocale(LC_COLLATE, nullptr);
        m_savedCollation = current != nullptr ? current : "C";
        std::setlocale(LC_COLLATE, "");
        InstallCoreWiring();
        m_L = luaL_newstate();
    }
    void TearDown() override
    {
        lua_close(m_L);
        RemoveCoreWiring();
        std::setlocale(LC_COLLATE, m_savedCollation.c_str());
    }

    // The script's `a < b` on the two strings.
    bool Less(const std::string& a, const std::string& b)
    {
        lua_pushlstring(m_L, a.data(), a.size());
        lua_pushlstring(m_L, b.data(), b.size());
        const bool less = lua_compare(m_L, -2, -1, LUA_OPLT) != 0;
        lua_pop(m_L, 2);
        return less;
    }

    std::string m_savedCollation;
    lua_State* m_L = nullptr;
};

TEST_F(ScriptStringOrder, StringsCompareInByteOrder)
{
    EXPECT_FALSE(Less("a", "B"));
    EXPECT_TRUE(Less("B", "a"));
    EXPECT_TRUE(Less("Z", "a"));
    EXPECT_FALSE(Less("e", "E"));
    // Bytes of UTF-8 text order by their value: "é" (C3 A9) after "z".
    EXPECT_TRUE(Less("z", "\xC3\xA9"));
    EXPECT_TRUE(Less("ab", "abc"));
    EXPECT_FALSE(Less("abc", "abc"));
}

// A package's loop of comparisons of two 16 MiB strings: each comparison is
// one instruction that may walk both strings, so the call's clock is looked
// at within a few of them and the loop ends with the call's time (150 looks
// of the clock), long before its 3,000 rounds. The strings differ in their
// first byte, so that a loop the clock does not reach merely runs to its
// end instead of holding the test for minutes.
TEST_F(ScriptStringOrder, APackagesLoopOfLongStringComparisonsEndsWithItsCallsTime)
{
    C_TScriptLimits limits(1000LL * 1000 * 1000, std::size_t{512} << 20);
    lua_State* L = limits.NewState();
    ASSERT_NE(L, nullptr);
    luaL_openlibs(L);
    C_TScriptLimits::KeepOverrunsUncaught(L);
    C_TScriptLimits::BoundNativeFunctions(L);
    g_nowMs = 0;
    C_TScriptLimits::SetClock(&StepClock);
    const char* code = "local MB = 1024 * 1024 "
                       "local A, B = string.rep('a', 16 * MB), string.rep('b', 16 * MB) "
                       "for i = 1, 3000 do ROUNDS = i local less = A < B end";
    ASSERT_EQ(luaL_loadstring(L, code), LUA_OK);
    const int status = C_TScriptLimits::ProtectedCall(L, 0, 0, 0);
    const std::string error = status != LUA_OK ? lua_tostring(L, -1) : "";
    C_TScriptLimits::SetClock(nullptr);
    EXPECT_EQ(status, LUA_ERRRUN);
    EXPECT_NE(error.find("script stopped: more than 3000 ms in one call"), std::string::npos) << error;
    lua_getglobal(L, "ROUNDS");
    EXPECT_LT(lua_tointeger(L, -1), 300) << "a look at the clock or more a round";
    lua_close(L);
}

} // namespace
