// Straight lines and splines: pen widths, colours and points in the item.

#include "ShapeFixture.h"

#include <gtest/gtest.h>

#include "items/I_TItem.h"
#include "synch/I_TProperty.h"

using shapes::ShapeFixture;

namespace {

// Checks how straight lines and splines store themselves in an item, with each setter followed by
// a look at the property and at the getter. Both use property 7 for the pen width and 19 for the
// colour, and a straight line also keeps its two end points in property 90. The tests also attach
// splines to items made directly on the table, to show what happens when a property is absent or
// holds another value type.
class Lines : public ShapeFixture
{};

// One row: the script to run, the property and elements it should leave, then a Lua expression and
// the text it should give. An empty script checks the state left by the row before.
struct StabilineStep
{
    const char* code;
    unsigned short property;
    const char* elements;
    const char* read;
    const char* value;
};

} // namespace

TEST_F(Lines, StraightLinePropertiesFollowTheSetters)
{
    Eval("l = ZEK.Stabiline(0, true)");
    const unsigned int id = IdOf("l");
    // A new line has zero width and points but an opaque white-valued default, with red and alpha
    // both 255. A new spline, tested below, answers 0 for both.
    EXPECT_EQ(Eval("local c = l:GetColor(); result = l:GetPenWidth() .. l:GetStartPointX() .. l:GetEndPointY() .. "
                   "' ' .. c:GetRed() .. c:GetAlpha()"),
              "000 255255");
    // Property 90 holds start x, start y, end x and end y. Setting one end keeps the other, so [0,
    // 0, 5, 6] becomes [3, 4, 5, 6]. The text '-2' is taken as a number.
    const StabilineStep steps[] = {
        {"l:SetEndPoint(5, 6)", 90, "[0, 0, 5, 6]", "l:GetStartPointX() .. l:GetEndPointX()", "05"},
        {"l:SetStartPoint(3, 4)", 90, "[3, 4, 5, 6]", "l:GetStartPointY()", "4"},
        {"l:SetEndPoint(0, '-2')", 90, "[3, 4, 0, -2]", "l:GetEndPointY()", "-2"},
        {"l:SetPenWidth(2.5)", 7, "[2.5]", "l:GetPenWidth()", "2.5"},
        {"l:SetColor(Color(10, 20, 30, 40))", 19, "[10, 20, 30, 40]", "l:GetColor():GetGreen()", "20"},
    };
    for (const StabilineStep& step : steps) {
        Eval(step.code);
        EXPECT_EQ(Elements(id, step.property), step.elements) << step.code;
        EXPECT_EQ(Eval(std::string("result = ") + step.read), step.value) << step.code;
    }
    EXPECT_EQ(Elements(id, 14), "[0, 0]");
}

TEST_F(Lines, SplinesWriteOnlyTheirPenWidthAndKeepTheirPointsToTheBoard)
{
    Eval("s = ZEK.Spline(0, true)");
    const unsigned int id = IdOf("s");
    EXPECT_EQ(Eval("local c = s:GetColor(); result = s:GetPenWidth() .. c:GetRed() .. c:GetAlpha()"), "000");
    // A negative width is stored as given. Adding a point and drawing leaves the point count at 0,
    // and asking for point 5 or -1 gives a point at zero, not an error.
    const StabilineStep steps[] = {
        {"s:SetPenWidth(-3)", 7, "[-3]", "s:GetPenWidth()", "-3"},
        {"s:SetColor(Color(255, 0, 0, 255))", 19, "[255, 0, 0, 255]", "s:GetColor():GetRed()", "255"},
        {"s:AddPoint(1, 2, 3); s:StartDraw(); s:EndDraw()", 7, "[-3]", "s:GetNbPoint()", "0"},
        {"", 7, "[-3]", "s:GetPointIndex(5):GetX() .. s:GetPointIndex(-1):GetY()", "00"},
    };
    for (const StabilineStep& step : steps) {
        Eval(step.code);
        EXPECT_EQ(Elements(id, step.property), step.elements) << step.code;
        EXPECT_EQ(Eval(std::string("result = ") + step.read), step.value) << step.code;
    }
    // Attached to an item without pen width or colour: nothing is created.
    I_TItem* bare = m_table->CreateItem(1, false, 0);
    // The object attaches to an existing item by its id. SetPenWidth changes only a property that
    // is already there, so here it stays "none" and the getters answer nil and 0.
    Eval("b = ZEK.Spline(" + std::to_string(bare->GetID()) + ", true); b:SetPenWidth(4)");
    EXPECT_EQ(Elements(bare->GetID(), 7), "none");
    EXPECT_EQ(Eval("result = tostring(b:GetColor()) .. b:GetPenWidth()"), "nil0");
}

TEST_F(Lines, AStraightLinesFloatWidthIsNoSplineWidth)
{
    // An item whose pen width a straight line wrote.
    I_TItem* line = m_table->CreateItem(1, false, 0);
    // The width is stored as a TDouble, as a straight line's 2.5 needs. The spline does not round
    // it to 2: it logs the wrong type and answers 0.
    line->CreateProperty(7, I_TProperty::TDouble, 1, false)->SetPropertyValue(0, 2.5f, false);
    Eval("s = ZEK.Spline(" + std::to_string(line->GetID()) + ", true)");
    LogCapture log;
    EXPECT_EQ(Eval("result = s:GetPenWidth()"), "0");
    EXPECT_TRUE(log.Contains("bad type")) << log.Text().toStdString();
}
