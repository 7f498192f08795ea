#include "ZEKTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace ZekTest;

namespace {

// A base that lies at a different place in each of its two derived classes,
// so a cast kept for the wrong class reads another object's field.
struct Counted
{
    int count = 0;
};

class Labelled
{
public:
    explicit Labelled(int label)
        : m_label(label)
    {
    }
    virtual ~Labelled() = default;
    int GetLabel() const { return m_label; }
    void SetLabel(int label) { m_label = label; }

private:
    int m_label;
};

class Shifted : public Counted, public Labelled
{
public:
    Shifted()
        : Labelled(11)
    {
        count = -1;
    }
};

class Straight : public Labelled
{
public:
    Straight()
        : Labelled(22)
    {
    }
};

// Accessors reached through field syntax, one with a name longer than any
// short buffer.
class Accessed
{
public:
    int GetValue() const { return m_value; }
    void SetValue(int value) { m_value = value; }
    int GetAnAccessorWhoseNameIsMuchLongerThanAnyShortBufferWouldHoldForItsKey() const { return m_value * 2; }
    void SetAnAccessorWhoseNameIsMuchLongerThanAnyShortBufferWouldHoldForItsKey(int value) { m_value = value / 2; }

private:
    int m_value = 4;
};

class ZEKDispatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTestClasses();
        ZEK::Class<Shifted>("Shifted")
            .constructor<Shifted()>()
            .set("GetLabel", &Labelled::GetLabel)
            .set("SetLabel", &Labelled::SetLabel);
        ZEK::Class<Straight>("Straight")
            .constructor<Straight()>()
            .set("GetLabel", &Labelled::GetLabel)
            .set("SetLabel", &Labelled::SetLabel);
        ZEK::Class<Accessed>("Accessed")
            .constructor<Accessed()>()
            .set("GetValue", &Accessed::GetValue)
            .set("SetValue", &Accessed::SetValue)
            .set("GetAnAccessorWhoseNameIsMuchLongerThanAnyShortBufferWouldHoldForItsKey",
                 &Accessed::GetAnAccessorWhoseNameIsMuchLongerThanAnyShortBufferWouldHoldForItsKey)
            .set("SetAnAccessorWhoseNameIsMuchLongerThanAnyShortBufferWouldHoldForItsKey",
                 &Accessed::SetAnAccessorWhoseNameIsMuchLongerThanAnyShortBufferWouldHoldForItsKey);
    }

    static bool Contains(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }
};

TEST_F(ZEKDispatch, OneMethodServesObjectsOfSeveralClassesInTurn)
{
    LuaState L;
    // The same wrapper sees a Shifted, a Straight, a Shifted again: each
    // answer must come from its own object, wherever its base lies.
    ASSERT_EQ(L.Run("s = ZEK.Shifted(); t = ZEK.Straight(); get = ZEK.Shifted.GetLabel; set = ZEK.Shifted.SetLabel"),
              "");
    EXPECT_EQ(L.Eval("local r = {} for i = 1, 3 do r[#r + 1] = get(s) .. '/' .. get(t) end "
                     "result = table.concat(r, ' ')"),
              "11/22 11/22 11/22");
    EXPECT_EQ(L.Eval("set(t, 5); set(s, 6); result = get(t) .. '/' .. get(s) .. '/' .. s:GetLabel()"), "5/6/6");
    // A class with no path to the method's class is refused each time,
    // before and after the kept cast is used.
    for (const char* code : {"get(ZEK.Vec(1, 2))", "get(s); get(ZEK.Vec(1, 2))"})
        EXPECT_TRUE(Contains(L.Run(code), "Invalid object for this method")) << code;
}

TEST_F(ZEKDispatch, FieldSyntaxReachesAccessorsOfAnyLength)
{
    LuaState L;
    ASSERT_EQ(L.Run("a = ZEK.Accessed()"), "");
    const struct
    {
        const char* code;
        const char* result;
    } cases[] = {
        {"result = a.value", "4"},
        {"a.value = 9; result = a:GetValue()", "9"},
        {"result = a.anAccessorWhoseNameIsMuchLongerThanAnyShortBufferWouldHoldForItsKey", "18"},
        {"a.anAccessorWhoseNameIsMuchLongerThanAnyShortBufferWouldHoldForItsKey = 30; result = a.value", "15"},
        {"result = tostring(a.nothing)", "nil"},
        {"result = tostring(a[''])", "nil"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(L.Eval(row.code), row.result) << row.code;
    EXPECT_TRUE(Contains(L.Run("a.nothing = 1"), "__newindex metamethod not implemented"));
}

TEST_F(ZEKDispatch, NativeCallsSurviveAScriptFinalizingItsSelf)
{
    LuaState L;
    Widget::destroyedWidget = 0;
    auto* widget = new Widget();
    widget->attach(L);
    // Each call finalizes the instance it was handed; the next call must
    // still hand over one that holds the widget.
    ASSERT_EQ(L.Run("calls = 0\n"
                    "function ZEK.Widget:OnCreate()\n"
                    "  calls = calls + 1\n"
                    "  local native = self:Native()\n"
                    "  getmetatable(self).__gc(self)\n"
                    "  return native == 5\n"
                    "end"),
              "");
    for (int call = 0; call < 3; ++call)
        EXPECT_TRUE(widget->Create()) << call;
    EXPECT_EQ(L.Eval("result = calls"), "3");
    EXPECT_EQ(Widget::destroyedWidget, 0);
    delete widget;
}

} // namespace
