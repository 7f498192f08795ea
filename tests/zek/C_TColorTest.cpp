/*
 * Runs short Lua snippets against the script-side colour and compares the text they leave in
 * result, or the error they raise, with expected strings. The fixture registers the types in
 * SetUp, before a test body builds its own LuaState, so no script variable passes from one test to
 * the next. ColourHolder serves to check that a colour returned by pointer stays shared with its
 * holder. The last test checks C_TColor in C++ alone.
 */
#include "ZEKTestSupport.h"

#include "zek/C_TColor.h"
#include "zek/RegisterZEKTypes.h"

#include <gtest/gtest.h>

using namespace ZekTest;

namespace {

// An object that holds a colour and hands scripts a pointer to it.
class ColourHolder
{
public:
    C_TColor* Colour() { return &m_colour; }
    C_TColor m_colour{0, 0, 0, 255};
};

class ZEKColour : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterZEKTypes();
        ZEK::Class<ColourHolder, ZEK::Instance::NoCopy>("ColourHolder")
            .constructor<ColourHolder()>()
            .set("Colour", &ColourHolder::Colour);
    }
};

struct Case
{
    const char* code;
    const char* result;
};

TEST_F(ZEKColour, ComponentsReadBackAndOutOfRangeMakesInvalid)
{
    LuaState L;
    const char* read = "result = c:GetRed() .. ',' .. c:GetGreen() .. ',' .. c:GetBlue() .. ',' .. c:GetAlpha()";
    // 10.9 loses its fraction, and 4294967306, which is 2^32 + 10, wraps to 10. The text 'x'
    // counts as 0. One component outside 0 to 255 voids the whole colour, so even an alpha given
    // as 255 reads back as 0.
    const Case cases[] = {
        {"c = ZEK.Color(255, 128, 0, 255)", "255,128,0,255"},
        {"c = ZEK.Color(256, 0, 0, 255)", "0,0,0,0"},
        {"c = ZEK.Color(-1, 0, 0, 0)", "0,0,0,0"},
        {"c = ZEK.Color(10.9, 0, 0, 255)", "10,0,0,255"},
        {"c = ZEK.Color(4294967306, 0, 0, 255)", "10,0,0,255"},
        {"c = ZEK.Color('20', 'x', 0, 255)", "20,0,0,255"},
        {"c = ZEK.Color(0, 0, 0, 255); c:SetRed(200)", "200,0,0,255"},
        {"c = ZEK.Color(0, 0, 0, 255); c:SetNamedColor('#102030')", "16,32,48,255"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(L.Eval(std::string(c.code) + "; " + read), c.result) << c.code;
}

TEST_F(ZEKColour, BindingErrors)
{
    LuaState L;
    const Case cases[] = {
        {"ZEK.Color(1, 2, 3)", "Error number of arguments (given 3 -> expected 4)"},
        {"ZEK.Color(1, 2, 3, 4, 5)", "Error number of arguments (given 5 -> expected 4)"},
        {"ZEK.Color(1, 2, 3, 4):GetAlpha(1)", "Error number of arguments (given 1 -> expected 0)"},
        {"ZEK.Color(1, 2, 3, 4):SetAlpha()", "Error number of arguments (given 0 -> expected 1)"},
        {"ZEK.Color(1, 2, 3, 4).SetNamedColor('red')", "Invalid object for this method"},
        {"ZEK.Color.GetRed(ZEK.Point())", "Invalid object for this method"},
    };
    for (const Case& c : cases) {
        const std::string error = L.Run(c.code);
        EXPECT_NE(error.find(c.result), std::string::npos) << c.code << " gave " << error;
    }
}

TEST_F(ZEKColour, AColourReturnedByPointerChangesInItsHolder)
{
    LuaState L;
    // Collecting the script's handle must leave the holder's colour alone, since the handle only
    // points at m_colour. The global holder lives on in L for the next Eval, where ZEK.copy gives
    // a separate colour.
    EXPECT_EQ(L.Eval("holder = ZEK.ColourHolder(); local c = holder:Colour(); c:SetBlue(77); c = nil; "
                     "collectgarbage(); result = holder:Colour():GetBlue()"),
              "77");
    EXPECT_EQ(L.Eval("local c = holder:Colour(); local copy = ZEK.copy(c); copy:SetBlue(5); "
                     "result = c:GetBlue() .. ',' .. copy:GetBlue()"),
              "77,5");
}

TEST(C_TColor, IsAPlainQColor)
{
    // Equal sizes mean that C_TColor adds no data, so nothing is lost when it is used as a QColor.
    static_assert(sizeof(C_TColor) == sizeof(QColor));
    const C_TColor colour(1, 2, 3, 4);
    const QColor& asQColor = colour;
    EXPECT_EQ(asQColor, QColor(1, 2, 3, 4));
    EXPECT_FALSE(C_TColor(256, 0, 0, 255).isValid());
    EXPECT_EQ(C_TColor(QColor(Qt::red)).red(), 255);
}

} // namespace
