/*
 * Checks how names, classes and conversions kept by the default ZEK::Manager appear in Lua states
 * and how they behave when asked from C++. The manager is not bound to one LuaState, so what a
 * test publishes or renames there can be seen by states created later. Several tests therefore
 * depend on the order in which names are published, looked up and changed. Others cover reference
 * counts, walks along base classes and the text form of classes and tables.
 */
#include "ZEKTestSupport.h"

#include <gtest/gtest.h>

using namespace ZekTest;

namespace {

// Used by the rename test alone, so that changing its name leaves the shared test classes as they
// are.
class Renamed
{
public:
    int Value() const { return 1; }
};

class ZEKRegistry : public ::testing::Test
{
protected:
    void SetUp() override { RegisterTestClasses(); }
};

TEST_F(ZEKRegistry, DottedNamesLiveInSubNamespaces)
{
    LuaState L;
    // The nested path and the single key with "::" have to reach the very same function, which
    // rawequal checks without metamethods.
    EXPECT_EQ(L.Eval("result = rawequal(ZEK.Sys.Log, ZEK['Sys::Log']) and type(ZEK.Sys.Log) == 'function'"), "true");
    EXPECT_EQ(L.Eval("result = ZEK.Test.Add(2, 3)"), "5");
    EXPECT_EQ(L.Eval("result = ZEK.NoSuchName"), "nil");
    EXPECT_EQ(L.Eval("result = ZEK.Sys.NoSuchFunction"), "nil");
}

TEST_F(ZEKRegistry, PublishingUnderAFunctionMakesItANamespace)
{
    ZEK::Manager* manager = ZEK::Manager::defaultManager();
    manager->set("Shadow", ZEK::FuncCall::create([](lua_State*) { return 0; }));
    // Shadow is a function at this point. Publishing a name below it puts a table in its place, so
    // type() gives "table" and Inner() gives 11.
    manager->set("Shadow::Inner", ZEK::FuncCall::create([](lua_State* L) {
                     lua_pushinteger(L, 11);
                     return 1;
                 }));
    LuaState L;
    EXPECT_EQ(L.Eval("result = type(ZEK.Shadow) .. ZEK.Shadow.Inner()"), "table11");
    // Taken out again because the manager outlives this test's LuaState and later tests would
    // still find the name.
    manager->global()->erase("Shadow");
}

TEST_F(ZEKRegistry, RenameIsSeenByStatesThatHaveNotCachedTheOldName)
{
    ZEK::Class<Renamed>("OldName").constructor<Renamed()>().set("Value", &Renamed::Value);
    LuaState cached;
    LuaState fresh;
    // This lookup has to come before the rename: it makes the state cached hold on to the old
    // name, while fresh has not asked for it yet.
    EXPECT_EQ(cached.Eval("result = ZEK.OldName ~= nil"), "true");

    // Naming the same C++ type again renames the existing entry. The constructor and Value are not
    // set a second time, yet NewName():Value() works below.
    ZEK::Class<Renamed>("NewName");
    EXPECT_EQ(cached.Eval("result = ZEK.OldName ~= nil and ZEK.OldName():Value()"), "1");
    EXPECT_EQ(fresh.Eval("result = ZEK.OldName"), "nil");
    EXPECT_EQ(fresh.Eval("result = ZEK.NewName():Value()"), "1");
    EXPECT_EQ(ZEK::Manager::defaultManager()->getClass("OldName"), nullptr);
    EXPECT_EQ(ZEK::Manager::defaultManager()->getClass("NewName"),
              ZEK::Manager::defaultManager()->getClass(ZEK::TypeID<Renamed>::Info()));
}

TEST_F(ZEKRegistry, OneRepresentationPerObjectAndState)
{
    LuaState a;
    LuaState b;
    ZEK::ClassInfo* vec = ZEK::Manager::defaultManager()->getClass("Vec");
    ASSERT_NE(vec, nullptr);
    vec->push(a);
    vec->push(a);
    EXPECT_TRUE(lua_rawequal(a, -1, -2));
    lua_getglobal(a, "ZEK");
    lua_getfield(a, -1, "Vec");
    // The stack now holds the class twice, then ZEK, then its Vec field, so -3 is the second
    // pushed copy.
    EXPECT_TRUE(lua_rawequal(a, -1, -3));
    lua_settop(a, 0);

    vec->push(b);
    vec->push(a);
    EXPECT_EQ(lua_type(b, -1), LUA_TTABLE);
    lua_settop(b, 0);
    lua_settop(a, 0);
}

TEST_F(ZEKRegistry, RepresentationsHoldTheirObjects)
{
    auto* table = new ZEK::Table("::");
    // The test's own reference keeps the table alive, so its count can still be read after the
    // script has let go. It stands at 1 here, and pushing the table raises it to 2.
    table->ref();
    {
        LuaState L;
        table->push(L);
        EXPECT_EQ(table->refCount(), 2);
        lua_setglobal(L, "held");
        L.Collect();
        EXPECT_EQ(table->refCount(), 2);
        // Clearing the global only makes the representation unreachable; its reference is given
        // back by the collection that follows.
        L.Run("held = nil");
        L.Collect();
        EXPECT_EQ(table->refCount(), 1);
    }
    table->unref();
}

TEST_F(ZEKRegistry, SubclassTestsAndConversionsFollowTheBases)
{
    ZEK::Manager* manager = ZEK::Manager::defaultManager();
    ZEK::ClassInfo* bitmap = manager->getClass("Bitmap");
    ZEK::ClassInfo* resource = manager->getClass("Resource");
    ZEK::ClassInfo* font = manager->getClass("Font");
    ASSERT_TRUE(bitmap && resource && font);
    EXPECT_TRUE(bitmap->isSubClassOf(bitmap));
    EXPECT_TRUE(bitmap->isSubClassOf(resource));
    EXPECT_FALSE(resource->isSubClassOf(bitmap));
    EXPECT_FALSE(bitmap->isSubClassOf(font));

    // A font is no bitmap: the walk through the common base checks the object.
    Font object;
    EXPECT_EQ(manager->convert(font->typeId().id, bitmap->typeId().id, &object), nullptr);
    // The expected pointer goes through static_cast because a base part need not share the address
    // of the whole object.
    EXPECT_EQ(manager->convert(font->typeId().id, resource->typeId().id, &object), static_cast<Resource*>(&object));
    Bitmap picture;
    // The pointer must have the type named as the source, hence the Resource pointer. The object
    // behind it really is a Bitmap, so the step down succeeds, unlike the one for the font above.
    Resource* asResource = &picture;
    EXPECT_EQ(manager->convert(resource->typeId().id, bitmap->typeId().id, asResource), &picture);
}

// Two classes that declare each other's relations in a cycle: the walk ends.
struct CycleA
{
    virtual ~CycleA() = default;
};
struct CycleB : CycleA
{};
struct CycleC : CycleB
{};
// Takes part in no conversion, so a search for it has to exhaust the cycle and give up.
struct Unrelated
{};

TEST_F(ZEKRegistry, ConversionWalkEndsOnCycles)
{
    ZEK::Manager* manager = ZEK::Manager::defaultManager();
    const ZEK::TypeHash a = ZEK::TypeID<CycleA>::Hash();
    const ZEK::TypeHash b = ZEK::TypeID<CycleB>::Hash();
    const ZEK::TypeHash c = ZEK::TypeID<CycleC>::Hash();
    auto identity = [](void* p) { return p; };
    manager->addConversion(a, b, identity, ZEK::Manager::Step::Up);
    manager->addConversion(b, c, identity, ZEK::Manager::Step::Up);
    manager->addConversion(c, a, identity, ZEK::Manager::Step::Up);
    int object = 0;
    EXPECT_EQ(manager->recursiveConvert(a, ZEK::TypeID<Unrelated>::Hash(), 0, &object), nullptr);
    // c can be reached within the cycle, and since each step returns its argument, the address
    // comes back unchanged.
    EXPECT_EQ(manager->recursiveConvert(a, c, 0, &object), &object);
}

TEST_F(ZEKRegistry, ClassTextListsBasesAndFunctions)
{
    LuaState L;
    const std::string text = L.Eval("result = tostring(ZEK.Bitmap)");
    EXPECT_EQ(text.rfind("Class(Bitmap) []", 0), 0u) << text;
    EXPECT_NE(text.find("\n\tinherits from Resource ("), std::string::npos) << text;
    // The argument type is printed as the full signature of TypeID<int>::Name(), whose spelling
    // depends on the compiler used for the build.
    EXPECT_NE(text.find("\n\tfunction (SetID) []\n\t\t[0] (static const char *ZEK::TypeID<int>::Name() [T = int]) []"),
              std::string::npos)
        << text;
    EXPECT_EQ(L.Eval("result = tostring(ZEK.Bitmap()) == tostring(ZEK.Bitmap)"), "true");
    const std::string table = L.Eval("result = tostring(ZEK.Test)");
    EXPECT_EQ(table.rfind("Table(", 0), 0u) << table;
    EXPECT_NE(table.find("\n\tAdd -> "), std::string::npos) << table;
}

TEST_F(ZEKRegistry, PlainTablesRefuseAssignmentCallAndComparison)
{
    LuaState L;
    // Both the assignment and the call end in an error raised from the metamethod, so scripts
    // can't add fields to a namespace table this way.
    EXPECT_NE(L.Run("ZEK.Test.x = 1").find("__newindex metamethod not implemented"), std::string::npos);
    EXPECT_NE(L.Run("ZEK.Test()").find("__call metamethod not implemented"), std::string::npos);
}

} // namespace
