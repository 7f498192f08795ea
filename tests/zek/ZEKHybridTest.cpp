/*
 * Checks objects that live in C++ but can gain fields and methods from scripts. A Widget is
 * attached to one Lua state, which holds its fields; native calls such as Create, Click and Lock
 * then run the script handlers OnCreate, OnClick and OnLock. Attaching has to come before field
 * use or handler calls. The tests cover who deletes the object, what a handler's answer or error
 * becomes, how long a found handler is kept, and what happens when the object or its state goes
 * first.
 */
#include "ZEKTestSupport.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace ZekTest;

namespace {

class ZEKHybrid : public ::testing::Test
{
protected:
    void SetUp() override { RegisterTestClasses(); }

    static bool Contains(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }

    // A widget made natively and attached to L as the global "w".
    static Widget* Attached(LuaState& L)
    {
        // The caller owns the widget and has to delete it: push_ptr gives the script a reference
        // without ownership. Attaching is what makes fields work; a widget that is only pushed
        // refuses them.
        auto* widget = new Widget();
        widget->attach(L);
        ZEK::Manager::defaultManager()->getClass("Widget")->push_ptr(L, widget);
        lua_setglobal(L, "w");
        return widget;
    }
};

TEST_F(ZEKHybrid, ScriptMethodsOnTheClassAndOnSubclasses)
{
    LuaState L;
    ASSERT_EQ(L.Run("function ZEK.Widget:Hello() return 'class' .. self:Native() end\n"
                    "Button = ZEK.Widget.Button\n"
                    "function Button:Hello() return 'button' end\n"
                    "function Button:Only() return 'only' end\n"
                    "a = ZEK.Widget(); b = Button()"),
              "");
    EXPECT_EQ(L.Eval("result = a:Hello() .. ' ' .. b:Hello() .. ' ' .. b:Only()"), "class5 button only");
    // Reading the subclass again gives the same value, so methods added through either name are
    // shared; Only stays on Button and is not seen by its base.
    EXPECT_EQ(L.Eval("result = rawequal(ZEK.Widget.Button, Button) and a.Only == nil"), "true");
    EXPECT_TRUE(Contains(L.Run("ZEK.Widget.count = 1"),
                         "hybrid instances can only have new methods (functions) indexed by strings ( called with: "
                         "class[ (string) ] = (number) )"));
    EXPECT_TRUE(Contains(L.Run("ZEK.Widget[1] = print"), "class[ (number) ] = (function) )"));
    EXPECT_TRUE(
        Contains(L.Run("Button.x = 1"), "Only functions can be added to hybrid classes (invalid x of type number)"));

    // An object made through a subclass is not the script's: native code deletes it.
    lua_getglobal(L, "b");
    // The global "b" still holds its userdata after this delete, and the next call through it must
    // be refused instead of reaching the freed object.
    delete static_cast<Widget*>(ZEK::Manager::defaultManager()->getClass("Widget")->get_ptr(L, -1));
    lua_pop(L, 1);
    EXPECT_TRUE(Contains(L.Run("b:Native()"), "Invalid object for this method"));
}

TEST_F(ZEKHybrid, FieldsPersistAcrossNewUserdata)
{
    LuaState L;
    Widget* widget = Attached(L);
    // The fields belong to the attached object, not to the userdata "w", so the handler finds them
    // through its own self. Number keys are kept as text: w[3] is read back as self['3'].
    ASSERT_EQ(L.Run("w.score = 10; w[3] = 'three'; function ZEK.Widget:OnCreate() return self.score == 10 and "
                    "self['3'] == 'three' end"),
              "");
    EXPECT_TRUE(widget->Create());
    EXPECT_EQ(L.Eval("result = w[{}]"), "nil");
    // Attached again to its own state: a new, empty field table.
    widget->attach(L);
    EXPECT_EQ(L.Eval("result = w.score"), "nil");
    EXPECT_EQ(L.Eval("result = w.Native ~= nil and w:Native()"), "5");
    delete widget;
}

TEST_F(ZEKHybrid, OtherStatesAndDetachedObjects)
{
    LuaState L;
    LuaState other;
    Widget* widget = Attached(L);
    // Pushing into a foreign state works; it is the field access there that is refused, with the
    // owning state's address in the text.
    ZEK::Manager::defaultManager()->getClass("Widget")->push_ptr(other, widget);
    lua_setglobal(other, "w");
    char expected[96];
    std::snprintf(expected, sizeof expected, "Can not use that object outside its lua_state(%p)",
                  static_cast<void*>(L.get()));
    EXPECT_TRUE(Contains(other.Run("local x = w.field"), expected));
    EXPECT_TRUE(Contains(other.Run("w.field = 1"), expected));

    // A local widget is fine here because the pushed pointer does not own it.
    Widget detached;
    ZEK::Manager::defaultManager()->getClass("Widget")->push_ptr(L, &detached);
    lua_setglobal(L, "d");
    EXPECT_TRUE(Contains(L.Run("local x = d.field"), "Hybrid instance not attached or invalid method"));

    // An object deleted while a script holds it.
    delete widget;
    // The two errors differ because a field needs the object's own table, while Native is found
    // without it and fails only when the method checks its self.
    EXPECT_TRUE(Contains(L.Run("local x = w.field"), "Invalid instance at #1"));
    EXPECT_TRUE(Contains(L.Run("w:Native()"), "Invalid object for this method"));
}

TEST_F(ZEKHybrid, CallMethodAnswers)
{
    LuaState L;
    Widget* widget = Attached(L);
    struct Case
    {
        const char* body;
        bool answer;
    };
    // The answer is the Lua truth of the first result, so 0, '' and {} count as true, "return
    // false, true" as false, and no result as false.
    const Case cases[] = {
        {"", false},         {"return nil", false}, {"return false", false},       {"return 0", true},
        {"return ''", true}, {"return {}", true},   {"return false, true", false},
    };
    for (const Case& c : cases) {
        // A new widget for each body, since a widget keeps the first handler it finds and would go
        // on answering with the old one.
        auto* fresh = new Widget();
        fresh->attach(L);
        ASSERT_EQ(L.Run(std::string("function ZEK.Widget:OnCreate() ") + c.body + " end"), "");
        const int top = lua_gettop(L);
        EXPECT_EQ(fresh->Create(), c.answer) << c.body;
        EXPECT_EQ(lua_gettop(L), top);
        delete fresh;
    }
    ASSERT_EQ(L.Run("function ZEK.Widget:OnClick(button, x, y) seen = {button, x, y}; return true end\n"
                    "function ZEK.Widget:OnLock(who) locked = who; return true end"),
              "");
    EXPECT_TRUE(widget->Click(-1, 0.1f, 2.5f));
    EXPECT_EQ(L.Eval("result = seen[1] .. ' ' .. tostring(seen[2] == 0.1) .. ' ' .. seen[3]"), "-1 false 2.5");
    // The float 0.1f reaches the script widened to a double, 0.10000000149011612, which is why it
    // differs from Lua's 0.1; 2.5 is exact in both.
    EXPECT_EQ(L.Eval("result = seen[2] - 0.10000000149011612"), "0");
    EXPECT_TRUE(widget->Lock(QString::fromUtf8("\xC3\xA9t\xC3\xA9") + QChar(0) + "x"));
    // Length in UTF-8 bytes: 2 + 1 + 2 for the accented word, 1 for the zero byte and 1 for "x".
    EXPECT_EQ(L.Eval("result = #locked"), "7");
    delete widget;
}

// A widget remembers the outcome of its first lookup of a handler, whether found or missing.
// Changing the class later therefore reaches only widgets that have not yet called that handler,
// though a missing one is logged on each call.
TEST_F(ZEKHybrid, MissingMethodsStayMissingAndAreLoggedEveryCall)
{
    LuaState L;
    Widget* widget = Attached(L);
    LogCapture log;
    const int top = lua_gettop(L);
    EXPECT_FALSE(widget->Lock("someone"));
    EXPECT_FALSE(widget->Lock("someone"));
    EXPECT_EQ(log.Count("Invalid method OnLock\r\n callstack:"), 2) << log.Text().toStdString();

    // Defined later: unseen by this object, seen by a new one.
    ASSERT_EQ(L.Run("function ZEK.Widget:OnLock() return true end"), "");
    EXPECT_FALSE(widget->Lock("someone"));
    auto* later = new Widget();
    later->attach(L);
    EXPECT_TRUE(later->Lock("someone"));

    // Replaced after the first call: the first definition stays.
    ASSERT_EQ(L.Run("function ZEK.Widget:OnLock() return false end"), "");
    EXPECT_TRUE(later->Lock("someone"));
    EXPECT_EQ(lua_gettop(L), top);
    delete later;
    delete widget;
}

TEST_F(ZEKHybrid, HandlersThatRaiseOrAreNoFunctions)
{
    LuaState L;
    LogCapture log;
    Widget* widget = Attached(L);
    const int top = lua_gettop(L);
    ASSERT_EQ(L.Run("function ZEK.Widget:OnCreate() error('boom') end"), "");
    // The error ends in the log and Create answers false; nothing is left on the Lua stack.
    EXPECT_FALSE(widget->Create());
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_TRUE(log.Contains("ZEK Exception: \n" + QString(55, '-') + "\nLua Error:\n\t")) << log.Text().toStdString();
    EXPECT_TRUE(log.Contains("boom")) << log.Text().toStdString();

    // A field that is no function counts as no method.
    auto* other = new Widget();
    other->attach(L);
    ZEK::Manager::defaultManager()->getClass("Widget")->push_ptr(L, other);
    lua_setglobal(L, "o");
    // Writing into __hybrid directly gets past the check that lets a class take only functions.
    // "other" has not called Lock yet, so it meets the 42 on its first lookup.
    ASSERT_EQ(L.Run("function ZEK.Widget:Any() end; getmetatable(ZEK.Widget).__hybrid.OnLock = 42"), "");
    log.Clear();
    EXPECT_FALSE(other->Lock("x"));
    EXPECT_TRUE(log.Contains("Invalid method OnLock")) << log.Text().toStdString();
    EXPECT_EQ(lua_gettop(L), top);
    delete other;
    delete widget;
}

TEST_F(ZEKHybrid, HandlerMayDeleteItsOwnObject)
{
    LuaState L;
    Widget::destroyedWidget = 0;
    // "held" owns the object (made by a class call); the handler finalizes it.
    ASSERT_EQ(L.Run("held = ZEK.Widget()"), "");
    lua_getglobal(L, "held");
    auto* widget = static_cast<Widget*>(ZEK::Manager::defaultManager()->getClass("Widget")->get_ptr(L, -1));
    lua_pop(L, 1);
    ASSERT_NE(widget, nullptr);
    // Finalizing "held" destroys the widget while its Create is still running. Create must then
    // return the handler's answer without touching its own members again.
    ASSERT_EQ(L.Run("function ZEK.Widget:OnCreate() getmetatable(self).__gc(held); return true end"), "");
    const int top = lua_gettop(L);
    EXPECT_TRUE(widget->Create());
    EXPECT_EQ(Widget::destroyedWidget, 1);
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(ZEKHybrid, ConstructedObjectsAreAttachedAndCollected)
{
    Widget::destroyedWidget = 0;
    {
        LuaState L;
        ASSERT_EQ(L.Run("local w = ZEK.Widget(); w.x = 1; assert(w.x == 1)"), "");
        L.Collect();
        // Checked while the state is still open, so it is the collection that destroyed the widget
        // and not the closing of the state.
        EXPECT_EQ(Widget::destroyedWidget, 1);
    }
}

TEST_F(ZEKHybrid, ObjectsOutliveTheirState)
{
    auto* widget = new Widget();
    {
        LuaState L;
        widget->attach(L);
        ASSERT_EQ(L.Run("function ZEK.Widget:OnCreate() return true end"), "");
        // Running the handler once makes the widget look it up in this state before the state
        // closes.
        EXPECT_TRUE(widget->Create());
    }
    delete widget; // no use of the closed state
}

TEST_F(ZEKHybrid, ReattachingToAnotherStateIsRefused)
{
    LuaState L;
    LuaState other;
    LogCapture log;
    Widget* widget = Attached(L);
    widget->attach(other);
    EXPECT_TRUE(log.Contains("Trying to reattach an Hybrid instance ")) << log.Text().toStdString();
    // The refusal is only logged; the widget stays attached to its first state.
    EXPECT_EQ(widget->attachedState(), L.get());
    delete widget;
}

} // namespace
