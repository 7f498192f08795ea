// The table scripts compare strings in byte order once the program's wiring
// is in place, whatever the language the environment names: in a language's
// collation a comparison of long strings runs for tens of seconds inside one
// call, out of the reach of the script's instruction count, and participants
// with different languages would order their synchronised tables apart.

#include "manager/CoreWiring.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <clocale>
#include <string>

#include <lua.hpp>

namespace {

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

// Two 64 MiB strings that differ in their last byte: a byte compare ends in
// milliseconds, a language's collation in tens of seconds. The bound, a
// script call's time, is far above what two busy cores need.
TEST_F(ScriptStringOrder, ComparingLongStringsEndsWellWithinACall)
{
    constexpr std::size_t kBytes = 64u * 1024u * 1024u;
    std::string first(kBytes, 'x');
    std::string second = first;
    first.back() = 'a';
    second.back() = 'b';
    lua_pushlstring(m_L, first.data(), first.size());
    lua_pushlstring(m_L, second.data(), second.size());
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(lua_compare(m_L, -2, -1, LUA_OPLT), 1);
    EXPECT_EQ(lua_compare(m_L, -1, -2, LUA_OPLT), 0);
    EXPECT_LT(timer.elapsed(), 3000);
    lua_pop(m_L, 2);
}

} // namespace
