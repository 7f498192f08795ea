/*
 * Checks the numbers that the rectangle and point classes give back to scripts after their setters
 * run. Each test feeds a table of short scripts to a fresh Lua state and compares the text left in
 * "result", or a part of the error. The integer and floating-point rectangles place their right
 * and bottom edges differently, and the integer types wrap at 32 bits.
 */
#include "ZEKTestSupport.h"

#include "zek/RegisterZEKTypes.h"

#include <gtest/gtest.h>

using namespace ZekTest;

namespace {

class ZEKGeometry : public ::testing::Test
{
protected:
    void SetUp() override { RegisterZEKTypes(); }
};

// "result" is the whole expected answer, except in BindingErrors, where it is a part of the error
// text.
struct Case
{
    const char* code;
    const char* result;
};

TEST_F(ZEKGeometry, RectKeepsItsInsideEdgesAndWraps)
{
    LuaState L;
    // The right edge is left + width - 1, so an empty rectangle ends at -1. SetLeft moves one edge
    // only: with right at 4, SetLeft(2) gives width 4 - 2 + 1 = 3. From x 2147483647, width 2 puts
    // the right edge one past the largest int, which wraps, and the width wraps back to 2.
    const Case cases[] = {
        {"local r = ZEK.Rect(); result = r:GetWidth() .. ',' .. r:GetHeight() .. ',' .. r:GetRight() .. ',' .. "
         "r:GetBottom()",
         "0,0,-1,-1"},
        {"local r = ZEK.Rect(); r:SetLeft(10); result = r:GetRight() .. ',' .. r:GetWidth()", "-1,-10"},
        {"local r = ZEK.Rect(); r:SetWidth(5); local a = r:GetRight(); r:SetLeft(2); result = a .. ',' .. "
         "r:GetRight() .. ',' .. r:GetWidth()",
         "4,4,3"},
        {"local r = ZEK.Rect(); r:SetRight(9); result = r:GetWidth()", "10"},
        {"local r = ZEK.Rect(); r:SetX(2147483647); r:SetWidth(2); result = r:GetRight() .. ',' .. r:GetWidth()",
         "-2147483648,2"},
        {"local r = ZEK.Rect(); r:SetY(3); r:SetHeight(4); result = r:GetTop() .. ',' .. r:GetBottom() .. ',' .. "
         "r:GetY()",
         "3,6,3"},
        {"local r = ZEK.Rect(); r:SetTop(5); r:SetBottom(2); result = r:GetHeight()", "-2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(L.Eval(c.code), c.result) << c.code;
}

TEST_F(ZEKGeometry, RectFPlacesItsEdgesOutside)
{
    LuaState L;
    // Here the right edge is x + width with no 1 taken off. Moving the left edge of 0..10 to 4
    // keeps the right at 10 and leaves width 6; SetRight(20) then makes it 20 - 4 = 16.
    const Case cases[] = {
        {"local r = ZEK.RectF(); result = r:GetX() + r:GetY() + r:GetWidth() + r:GetHeight()", "0"},
        {"local r = ZEK.RectF(); r:SetWidth(10); r:SetLeft(4); result = r:GetX() .. ',' .. r:GetWidth() .. ',' .. "
         "r:GetRight()",
         "4,6,10"},
        {"local r = ZEK.RectF(); r:SetWidth(10); r:SetLeft(4); r:SetRight(20); result = r:GetWidth()", "16"},
        {"local r = ZEK.RectF(); r:SetY(2); r:SetBottom(5); result = r:GetHeight() .. ',' .. r:GetTop()", "3,2"},
        {"local r = ZEK.RectF(); r:SetHeight(1.5); r:SetTop(0.5); result = r:GetHeight() .. ',' .. r:GetBottom()",
         "1,1.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(L.Eval(c.code), c.result) << c.code;
}

TEST_F(ZEKGeometry, PointCutsToThirtyTwoBitsAndPointFTakesNumbers)
{
    LuaState L;
    // 4294967297 is 2^32 + 1, so its low 32 bits leave 1. Text that is no number becomes 0, and so
    // does nil. PointF ignores constructor arguments, hence "0,0" for PointF(3, 4).
    const Case cases[] = {
        {"local p = ZEK.Point(); p:SetX(2.9); result = p:GetX()", "2"},
        {"local p = ZEK.Point(); p:SetX(-2.9); result = p:GetX()", "-2"},
        {"local p = ZEK.Point(); p:SetX('7'); result = p:GetX()", "7"},
        {"local p = ZEK.Point(); p:SetX('a'); result = p:GetX()", "0"},
        {"local p = ZEK.Point(); p:SetX(4294967297); result = p:GetX()", "1"},
        {"local p = ZEK.Point(); p:SetY(2147483648); result = p:GetY()", "-2147483648"},
        {"local p = ZEK.PointF(); p:SetX(2.5); p:SetY('-1.25'); result = p:GetX() .. ',' .. p:GetY()", "2.5,-1.25"},
        {"local p = ZEK.PointF(); p:SetX(nil); result = p:GetX()", "0"},
        {"local p = ZEK.PointF(3, 4); result = p:GetX() .. ',' .. p:GetY()", "0,0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(L.Eval(c.code), c.result) << c.code;
}

TEST_F(ZEKGeometry, BindingErrors)
{
    LuaState L;
    // A missing self, a self of another class and a nil self all give the same object error; the
    // count error needs a valid object first.
    const Case cases[] = {
        {"ZEK.PointF():SetX()", "Error number of arguments (given 0 -> expected 1)"},
        {"ZEK.PointF():GetX(1)", "Error number of arguments (given 1 -> expected 0)"},
        {"ZEK.Rect().SetX(5)", "Invalid object for this method"},
        {"local p = ZEK.Point(); p.SetX(ZEK.Rect(), 1)", "Invalid object for this method"},
        {"ZEK.Rect.GetWidth(nil)", "Invalid object for this method"},
    };
    for (const Case& c : cases)
        EXPECT_NE(L.Run(c.code).find(c.result), std::string::npos) << c.code << " gave " << L.Run(c.code);
}

} // namespace
