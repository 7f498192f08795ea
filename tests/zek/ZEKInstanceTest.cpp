/*
 * Checks how C++ objects behave once they are script values: who deletes them, how arguments and
 * results convert, and which error a bad call gives. Classes are registered before each fixture
 * test, and objects reach Lua through a constructor call, a function result or one of the push
 * functions. Only some of these ways make the script the owner, which the tests follow through
 * static destruction counters. The later tests cover casts, read-only and deleted objects, misuse
 * of metatables, and a second manager that knows none of the classes.
 */
#include "ZEKTestSupport.h"

#include <gtest/gtest.h>

using namespace ZekTest;

namespace {

class ZEKInstance : public ::testing::Test
{
protected:
    void SetUp() override { RegisterTestClasses(); }

    static bool Contains(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }
};

TEST_F(ZEKInstance, OwnershipFollowsKindAndPolicy)
{
    // The counters are static and outlive a single test, so they start from 0 here.
    Vec::destroyedVec = 0;
    Handle::destroyedHandle = 0;
    Pinned::destroyedPinned = 0;
    Pinned::made = 0;
    {
        LuaState L;
        ASSERT_EQ(L.Run("local v = ZEK.Vec(1, 2); local h = ZEK.Handle(); local p = ZEK.Pinned()"), "");
        L.Collect();
        EXPECT_EQ(Vec::destroyedVec, 1);
        EXPECT_EQ(Handle::destroyedHandle, 1);
        // The collected Pinned value leaves its object alive; script construction alone does not
        // make the script its owner.
        EXPECT_EQ(Pinned::destroyedPinned, 0);
        EXPECT_EQ(Pinned::made, 1);
        delete Pinned::last; // the native side's to delete

        // A copy of a Default object is owned; the original keeps its owner.
        Vec native(4, 5);
        // The count stays at 1 while the pushed pointer and its userdata go, since push_ptr does
        // not own "native". Dropping the copy makes 2, and the end of this block destroys "native"
        // itself for 3.
        ZEK::Manager::defaultManager()->getClass("Vec")->push_ptr(L, &native);
        lua_setglobal(L, "native");
        ASSERT_EQ(L.Run("copied = ZEK.copy(native); native = nil"), "");
        L.Collect();
        EXPECT_EQ(Vec::destroyedVec, 1);
        EXPECT_EQ(L.Eval("result = copied:GetX()"), "4");
        L.Run("copied = nil");
        L.Collect();
        EXPECT_EQ(Vec::destroyedVec, 2);

        // Pointer results never own.
        ASSERT_EQ(L.Run("local p = ZEK.Test.MakePinned(); assert(p:Value() == 9)"), "");
        // Still 1, from the delete above: collecting the returned pointer destroyed nothing, and
        // the delete below brings it to 2.
        L.Collect();
        EXPECT_EQ(Pinned::destroyedPinned, 1);
        delete Pinned::last;
    }
    EXPECT_EQ(Vec::destroyedVec, 3); // the native one
    EXPECT_EQ(Pinned::destroyedPinned, 2);
}

TEST_F(ZEKInstance, CopiesOfNoCopyClassesHoldNoObject)
{
    LuaState L;
    // The copy itself succeeds and yields a value without an object; the error comes only from the
    // method call.
    EXPECT_EQ(L.Run("local c = ZEK.copy(ZEK.Handle()); c:Value()"),
              "[string \"local c = ZEK.copy(ZEK.Handle()); c:Value()\"]:1: Invalid object for this method");
}

TEST_F(ZEKInstance, AccessorsReachGetAndSet)
{
    LuaState L;
    // A field name reaches the Get or Set method with its first letter raised, so v.Name and
    // v.name are the same accessor.
    EXPECT_EQ(L.Eval("local v = ZEK.Vec(3, 4); v.Name = 'abc'; result = v.Name .. v.name .. v:GetName()"), "abcabcabc");
    EXPECT_EQ(L.Eval("local v = ZEK.Vec(3, 4); v.x = 8; result = v.X + v.y"), "12");
    EXPECT_TRUE(Contains(L.Run("local v = ZEK.Vec(1, 1); v.unknown = 1"), "__newindex metamethod not implemented"));
    // Reading an unknown field gives nil, even for a key that is no string, while writing one
    // raises an error.
    EXPECT_EQ(L.Eval("result = ZEK.Vec(1, 1).nothing"), "nil");
    EXPECT_EQ(L.Eval("result = ZEK.Vec(1, 1)[true]"), "nil");
}

TEST_F(ZEKInstance, ErrorTextsOfCalls)
{
    LuaState L;
    struct Case
    {
        const char* code;
        const char* error;
    };
    // A method checks its object before it counts arguments. A class passed as self has its own
    // message, apart from the one for a value of the wrong class. Parameters that need a real
    // object raise an error where none can be had.
    const Case cases[] = {
        // "." for ":" fails on the object before the count.
        {"local v = ZEK.Vec(1, 2); v.SetX(5)", "Invalid object for this method"},
        {"local v = ZEK.Vec(1, 2); v:SetX(1, 2)", "Error number of arguments (given 2 -> expected 1)"},
        {"local v = ZEK.Vec(1, 2); v:GetX(1)", "Error number of arguments (given 1 -> expected 0)"},
        {"ZEK.Vec(1)", "Error number of arguments (given 1 -> expected 2)"},
        {"ZEK.Test.Add(1)", "Error number of arguments (given 1 -> expected 2)"},
        {"ZEK.Vec.GetX(ZEK.Vec)", "Expected object of type Vec at #1"},
        {"ZEK.Vec.GetX(42)", "Invalid object for this method"},
        {"ZEK.Vec.GetX(io.stdout)", "Invalid object for this method"},
        {"ZEK.Vec.GetX(ZEK.Handle())", "Invalid object for this method"},
        {"ZEK.Resource()", "ClassInfo 'Resource' is abstract ( or doesn't have a constructor ) "},
        {"ZEK.Test.XOf(nil)",
         "Can not get a reference of class static const char *ZEK::TypeID<ZekTest::Vec>::Name() [T = ZekTest::Vec]"},
        {"ZEK.Test.XOfPointer(ZEK.Handle())",
         "Can not get a reference of class static const char *ZEK::TypeID<ZekTest::Vec *>::Name() [T = "
         "ZekTest::Vec *]"},
        {"ZEK.Test.XOfCopy({})",
         "Can not get a reference of class static const char *ZEK::TypeID<ZekTest::Vec>::Name() [T = ZekTest::Vec]"},
        {"local a, b = ZEK.Vec(1, 1), ZEK.Vec(1, 1); local same = a == b",
         "__eq metamethod called but no implementation was given"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Contains(L.Run(c.code), c.error)) << c.code << " gave " << L.Run(c.code);
}

TEST_F(ZEKInstance, ConstructorsWithoutParametersIgnoreArguments)
{
    LuaState L;
    // A constructor bound without parameters ignores what it is given, whereas ZEK.Vec(1) fails on
    // the count.
    EXPECT_EQ(L.Eval("result = ZEK.Handle(1, 2, 3):Value()"), "7");
    // Calling an instance constructs a new object of its class.
    EXPECT_EQ(L.Eval("local v = ZEK.Vec(1, 2); result = v(5, 6):GetX()"), "5");
}

TEST_F(ZEKInstance, ValueConversions)
{
    LuaState L;
    struct Case
    {
        const char* code;
        const char* result;
    };
    // Numbers for Add are cut to ints: '3' and 2.9 give 3 + 2 = 5, and nil counts as 0. Where a
    // null pointer is allowed, a value of the wrong class arrives as null. Big holds its input in
    // range: -5 and NaN become 0, and 1e300 comes back as 2^64, the double nearest to 2^64 - 1.
    // Strings keep their zero bytes in both directions.
    const Case cases[] = {
        {"result = ZEK.Test.Echo(nil)", ""},
        {"result = ZEK.Test.Echo(12)", "12"},
        {"result = ZEK.Test.Add(nil, 2)", "2"},
        {"result = ZEK.Test.Add('3', 2.9)", "5"},
        {"result = ZEK.Test.IsNull(nil)", "true"},
        {"result = ZEK.Test.IsNull(ZEK.Handle())", "true"},
        {"result = ZEK.Test.IsNull(ZEK.Vec(1, 1))", "false"},
        {"result = ZEK.Test.Truth(0)", "true"},
        {"result = ZEK.Test.Truth(nil)", "false"},
        {"result = ZEK.Test.Bytes(nil)", "nil"},
        {"result = ZEK.Vec(1, 1):Null()", "nil"},
        {"local v = ZEK.Vec(1, 1); result = rawequal(v:Self(), v) or ZEK.rawptr(v:Self()) == ZEK.rawptr(v)", "true"},
        {"result = ZEK.Vec(2, 0):Sum(ZEK.Vec(3, 0))", "5"},
        {"result = ZEK.Vec(2, 3):Doubled():GetY()", "6"},
        {"result = ZEK.Test.XOfPointer(ZEK.Vec(8, 0)) + ZEK.Test.XOfCopy(ZEK.Vec(1, 0))", "9"},
        {"result = string.format('%.0f', ZEK.Test.Huge())", "9007199254740992"},
        {"result = ZEK.Test.Big(-5)", "0"},
        {"result = ZEK.Test.Big(0/0)", "0"},
        {"result = ZEK.Test.Big(1e300) == 2^64", "true"},
        {"result = ZEK.Test.TextLength('a\\0b')", "3"},
        {"result = #ZEK.Test.Echo('a\\0b\\0')", "4"},
        {"result = ZEK.Test.Echo('\\195\\169t\\195\\169')", "\xC3\xA9t\xC3\xA9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(L.Eval(c.code), c.result) << c.code;
}

TEST_F(ZEKInstance, DownwardStepsCheckTheRealClass)
{
    LuaState L;
    // A Font where a Bitmap is expected gives no object.
    EXPECT_EQ(L.Eval("result = ZEK.Test.BitmapWidth(ZEK.Font())"), "-1");
    EXPECT_EQ(L.Eval("result = ZEK.Test.BitmapWidth(ZEK.Bitmap())"), "640");
    EXPECT_TRUE(Contains(L.Run("ZEK.Bitmap.Width(ZEK.Font())"), "Invalid object for this method"));
    // Base methods reach the derived object.
    EXPECT_EQ(L.Eval("local b = ZEK.Bitmap(); b:SetID(4); result = b:GetID() * 10 + ZEK.Resource.Kind(b)"), "41");

    // A non-polymorphic base is stepped down from only to the class the
    // instance was pushed as.
    PlainBase base;
    ZEK::Manager::defaultManager()->getClass("PlainBase")->push_ptr(L, &base);
    lua_setglobal(L, "base");
    // "base" was pushed as PlainBase, and with no virtual functions there is no way to ask for its
    // real class, so the step down gives no object.
    EXPECT_EQ(L.Eval("result = ZEK.Test.PlainValue(base)"), "-1");
    EXPECT_EQ(L.Eval("result = ZEK.Test.PlainValue(ZEK.PlainDerived()) + ZEK.PlainBase.Base(ZEK.PlainDerived())"), "3");
}

TEST_F(ZEKInstance, ReadOnlyInstancesRefuseWriting)
{
    LuaState L;
    Vec vec(2, 3);
    ZEK::Manager::defaultManager()->getClass("Vec")->push_const_ptr(L, &vec);
    lua_setglobal(L, "ro");
    EXPECT_EQ(L.Eval("result = ro:GetX()"), "2");
    // The object is there but read-only, and the refusal uses the same text as for a missing
    // object; GetX still works.
    EXPECT_TRUE(Contains(L.Run("ro:SetX(1)"), "Invalid object for this method"));
    EXPECT_EQ(vec.GetX(), 2);
}

TEST_F(ZEKInstance, TrackedObjectsDeletedWhileHeld)
{
    LuaState L;
    auto* scene = new Scene();
    ZEK::Manager::defaultManager()->getClass("Scene")->push_ptr(L, scene);
    lua_setglobal(L, "scene");
    EXPECT_EQ(L.Eval("result = scene:Index()"), "3");
    delete scene;
    // The script's value notices the delete: the call is refused and rawptr answers 0, though the
    // userdata itself lives on.
    EXPECT_TRUE(Contains(L.Run("scene:Index()"), "Invalid object for this method"));
    EXPECT_EQ(L.Eval("result = ZEK.rawptr(scene)"), "0");
}

TEST_F(ZEKInstance, ExplicitFinalizerCallsCannotFreeTwice)
{
    Vec::destroyedVec = 0;
    LuaState L;
    EXPECT_EQ(L.Run("v = ZEK.Vec(1, 2); getmetatable(v).__gc(v)"), "");
    EXPECT_EQ(Vec::destroyedVec, 1);
    // The first call emptied the instance, so a second one does nothing, and neither does the
    // collection after v = nil; the count stays at 1.
    EXPECT_EQ(L.Run("getmetatable(v).__gc(v)"), "");
    EXPECT_TRUE(Contains(L.Run("v:GetX()"), "Invalid object for this method"));
    EXPECT_TRUE(Contains(L.Run("getmetatable(v).__gc(io.stdout)"),
                         "ZEK check ERROR: __garbageCollector called on a no-instance value"));
    L.Run("v = nil");
    L.Collect();
    EXPECT_EQ(Vec::destroyedVec, 1);
}

TEST_F(ZEKInstance, ForeignTablesWithAClassMetatableAreNoInstances)
{
    LuaState L;
    // A plain table can wear the class metatable, so the metatable alone must not be taken as
    // proof of an instance.
    EXPECT_TRUE(Contains(L.Run("local fake = setmetatable({}, getmetatable(ZEK.Vec)); ZEK.Vec.GetX(fake)"),
                         "Invalid object for this method"));
    // The reverse case: a real userdata of another library whose metatable is given the class
    // marker. The change touches the metatable shared by the files of this state, which goes away
    // with L.
    EXPECT_EQ(L.Run("getmetatable(io.stdout).__class_ptr = getmetatable(ZEK.Vec).__class_ptr; "
                    "assert(ZEK.type(io.stdout) == nil); assert(not pcall(ZEK.Vec.GetX, io.stdout))"),
              "");
}

} // namespace

namespace {

// Runs f(L) in a protected call; the error text or empty.
std::string Protected(lua_State* L, lua_CFunction f)
{
    // The function is pushed without upvalues, so only a captureless lambda or plain function
    // fits.
    lua_pushcfunction(L, f);
    const int status = lua_pcall(L, 0, 0, 0);
    // The text is copied before the pop, because Lua may free the string once it leaves the stack.
    std::string error = status != LUA_OK ? lua_tostring(L, -1) : "";
    if (status != LUA_OK)
        lua_pop(L, 1);
    return error;
}

TEST_F(ZEKInstance, MissingClassesAndFactories)
{
    // A state whose manager knows none of the test classes.
    ZEK::Manager other;
    // The leading + turns the lambda into a plain function pointer.
    other.set("XOf", new ZEK::Private::FC_Function<double, const Vec&>(+[](const Vec& v) { return v.GetX(); }));
    other.set("NewVec", new ZEK::Private::FC_DefaultClassConstructor<Vec, double, double>());
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    // This state is opened by hand so that its ZEK table comes from "other" and not from the
    // default manager.
    other.registerZEK(L);
    auto run = [L](const char* code) {
        std::string error;
        if (luaL_dostring(L, code) != LUA_OK) {
            error = lua_tostring(L, -1);
            lua_pop(L, 1);
        }
        return error;
    };
    // The class is looked up before the value is judged: nil gives "Unknown class" here, but "Can
    // not get a reference" where Vec is registered.
    EXPECT_TRUE(Contains(run("ZEK.XOf(nil)"),
                         "Unknown class static const char *ZEK::TypeID<ZekTest::Vec>::Name() [T = ZekTest::Vec]"));
    EXPECT_TRUE(Contains(run("ZEK.NewVec(1, 2)"),
                         "Class static const char *ZEK::TypeID<ZekTest::Vec>::Name() [T = ZekTest::Vec] is not "
                         "avaliable! "));
    // Closed while "other" still exists, since the state's ZEK table came from it.
    lua_close(L);

    LuaState state;
    // These pushes raise Lua errors straight from C++, so they run through Protected; an error
    // outside a protected call would make Lua abort the process.
    EXPECT_EQ(
        Protected(state,
                  [](lua_State* L) {
                      // The state's own address serves as a pointer that is not null, so the
                      // refusal must come from the class.
                      ZEK::Manager::defaultManager()->getClass(ZEK::TypeID<ZEK::HybridBase>::Info())->push_ptr(L, L);
                      return 0;
                  }),
        std::string("Can not push a ptr of class ") + ZEK::TypeID<ZEK::HybridBase>::Name());
    // A null pointer can be neither referred to nor copied, and each push names its own failure.
    EXPECT_EQ(Protected(state,
                        [](lua_State* L) {
                            ZEK::Manager::defaultManager()->getClass("Vec")->push_ref(L, nullptr);
                            return 0;
                        }),
              "Can not push a NULL reference of class Vec");
    EXPECT_EQ(Protected(state,
                        [](lua_State* L) {
                            ZEK::Manager::defaultManager()->getClass("Vec")->push_copy(L, nullptr);
                            return 0;
                        }),
              "Can not push copy from NULL of class Vec");
}

} // namespace
