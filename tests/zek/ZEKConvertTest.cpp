/*
 * Binds string-keyed C++ maps to scripts and checks how values change kind on the way in and out.
 * Bind registers a map class whose index hooks are GetObject and SetObject, and Attach puts a
 * C++-owned map into a Lua state as a global. Scripts then read and write keys, and the tests look
 * at the script's answer and at the stored m_values. The last test adds methods to such a class
 * and takes them away again, to show when a name is a method and when it is data.
 */
#include "ZEKTestSupport.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QHash>

using namespace ZekTest;

namespace {

// A member map as the binder sees it: no constructor, no copies, never
// deleted by scripts; indexing reads a member, assigning writes it. The
// member names and values are what the owner would receive.
template <class V>
class FakeMap
{
public:
    // A missing key yields a default-built V (0, false or an empty string) and is not inserted, so
    // reading does not grow the map.
    V GetObject(const char* name) { return m_values.value(QByteArray(name != nullptr ? name : "")); }
    // The key is built from a zero-terminated name and so ends at the first zero byte; writing an
    // existing key replaces its value.
    void SetObject(const char* name, V value) { m_values.insert(QByteArray(name != nullptr ? name : ""), value); }
    QHash<QByteArray, V> m_values;
};
using LongMap = FakeMap<int>;
using BoolMap = FakeMap<bool>;
using FloatMap = FakeMap<float>;
using StringMap = FakeMap<QString>;

template <class V>
void Bind(const char* name)
{
    using Map = FakeMap<V>;
    ZEK::Class<Map, ZEK::Instance::NoCopyNoDestroy> binding(name);
    // The types given to FC_Method choose the conversions: keys arrive as text, so longs[7] and
    // longs['7'] meet in one entry, and values arrive as V.
    binding.classInfo()->setObject__index(new ZEK::Private::FC_Method<Map, V, const char*>(&Map::GetObject));
    binding.classInfo()->setObject__newindex(new ZEK::Private::FC_Method<Map, void, const char*, V>(&Map::SetObject));
}

template <class V>
void Attach(LuaState& L, FakeMap<V>& map, const char* global)
{
    // push_ref hands over the map itself, not a copy, so the map must outlive the scripts that use
    // it.
    ZEK::Private::ClassArg<FakeMap<V>>::push_ref(L, &map);
    lua_setglobal(L, global);
}

class ZEKMapConversions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Bind<int>("TestMapLong");
        Bind<bool>("TestMapBool");
        Bind<float>("TestMapFloat");
        Bind<QString>("TestMapString");
        Attach(m_L, m_longs, "longs");
        Attach(m_L, m_bools, "bools");
        Attach(m_L, m_floats, "floats");
        Attach(m_L, m_strings, "strings");
    }

    static bool Contains(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }

    LongMap m_longs;
    BoolMap m_bools;
    FloatMap m_floats;
    StringMap m_strings;
    // Declared last so that it is destroyed first, while the maps its globals refer to still
    // exist.
    LuaState m_L;
};

TEST_F(ZEKMapConversions, ValuesArriveAsTheOwnersKinds)
{
    struct Case
    {
        const char* code;
        const char* result;
    };
    // Ints are cut toward zero (-3.7 gives -3), wrap past 32 bits, and become 0 for a table or
    // 'x'. Bools follow Lua truth, so 0 and '' are true. After assigning nil, a key reads back as
    // the default of its kind.
    const Case cases[] = {
        {"longs.a = 3.7; longs.b = -3.7; longs.c = '12'; longs.d = {}; longs.e = 'x'; longs.f = 2147483648; "
         "result = longs.a .. ' ' .. longs.b .. ' ' .. longs.c .. ' ' .. longs.d .. ' ' .. longs.e .. ' ' .. longs.f",
         "3 -3 12 0 0 -2147483648"},
        {"longs[7] = 5; result = longs['7']", "5"},
        {"result = longs.missing .. tostring(bools.missing) .. floats.missing .. '[' .. strings.missing .. ']'",
         "0false0[]"},
        {"bools.a = 0; bools.b = ''; bools.c = nil; bools.d = false; "
         "result = tostring(bools.a) .. tostring(bools.b) .. tostring(bools.c) .. tostring(bools.d)",
         "truetruefalsefalse"},
        {"floats.a = 0.1; result = string.format('%.17g', floats.a)", "0.10000000149011612"},
        {"strings.a = 42; strings.b = nil; result = strings.a .. '[' .. strings.b .. ']'", "42[]"},
        {"result = ZEK.type(longs)", "TestMapLong"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_L.Eval(c.code), c.result) << c.code;
    // The lowest int is written as a subtraction because 2147483648 itself does not fit an int.
    EXPECT_EQ(m_longs.m_values.value("f"), -2147483647 - 1);
    EXPECT_EQ(m_longs.m_values.value("7"), 5);
}

TEST_F(ZEKMapConversions, ZeroBytesCutTheNameButNotTheValue)
{
    ASSERT_EQ(m_L.Run("strings['ab\\0cd'] = 'x\\0y'"), "");
    ASSERT_TRUE(m_strings.m_values.contains("ab"));
    const QString value = m_strings.m_values.value("ab");
    EXPECT_EQ(value.size(), 3);
    // The explicit length 3 is needed: without it the expected text would end at its zero byte.
    EXPECT_EQ(value, QString::fromLatin1("x\0y", 3));
}

TEST_F(ZEKMapConversions, MapValuesAreNoScriptObjects)
{
    struct Case
    {
        const char* code;
        const char* error;
    };
    const Case cases[] = {
        {"result = ZEK.TestMapString()", "ClassInfo 'TestMapString' is abstract"},
        {"local c = ZEK.copy(longs); result = c.a", "Invalid object for this method"},
        {"local c = ZEK.copy(longs); c.a = 1", "Invalid object for this method"},
    };
    for (const Case& c : cases) {
        const std::string error = m_L.Run(c.code);
        EXPECT_TRUE(Contains(error, c.error)) << c.code << ": " << error;
    }
    EXPECT_EQ(m_L.Eval("local other = longs; result = longs == other"), "true");
    // Two values of one map are separate script values.
    Attach(m_L, m_longs, "again");
    // Both globals refer to one map but are distinct userdata, so Lua asks __eq, which this class
    // lacks; "other" above was the same userdata and compared equal without it.
    EXPECT_TRUE(Contains(m_L.Run("result = longs == again"), "__eq metamethod called but no implementation was given"));
    EXPECT_TRUE(m_longs.m_values.isEmpty());
}

// A map class that gains entries once scripts already use it.
class CountedMap : public FakeMap<int>
{
public:
    int Count() { return static_cast<int>(m_values.size()); }
};

TEST(ZEKMapEntries, AMapClassThatGainsEntriesLooksThemUpBeforeItsData)
{
    ZEK::Class<CountedMap, ZEK::Instance::NoCopyNoDestroy> binding("TestMapCounted");
    binding.classInfo()->setObject__index(
        new ZEK::Private::FC_Method<CountedMap, int, const char*>(&CountedMap::GetObject));
    binding.classInfo()->setObject__newindex(
        new ZEK::Private::FC_Method<CountedMap, void, const char*, int>(&CountedMap::SetObject));
    LuaState L;
    CountedMap map;
    ZEK::Private::ClassArg<CountedMap>::push_ref(L, &map);
    lua_setglobal(L, "counted");
    // Without entries every key is data, read and written through the hooks.
    EXPECT_EQ(L.Eval("counted.Count = 4; counted.size = 5; result = counted.Count .. counted.size"), "45");
    EXPECT_EQ(map.m_values.value("Count"), 4);

    // The map now holds "Count" and "size", so Count() gives 2. The key "size" is answered by
    // GetSize, also 2, in place of the stored 5, and "other" is still data, missing and thus 0:
    // "function" 2 2 0.
    binding.set("Count", &CountedMap::Count).set("GetSize", &CountedMap::Count);
    EXPECT_EQ(L.Eval("result = type(counted.Count) .. counted:Count() .. counted.size .. counted.other"),
              "function220");
    EXPECT_EQ(L.Eval("counted.other = 7; result = counted.other .. counted.size"), "73");

    // Without them again, the names are data once more (the state keeps the
    // method it already found).
    binding.classInfo()->erase("Count");
    binding.classInfo()->erase("GetSize");
    EXPECT_EQ(L.Eval("result = counted.size .. type(counted.Count)"), "5function");
}

} // namespace
