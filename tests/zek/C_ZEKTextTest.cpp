// Texts: the text, font name, colours, alignment codes, styles and the
// window of lines, read back from the item.

#include "ShapeFixture.h"

#include <gtest/gtest.h>

#include "items/I_TItem.h"
#include "zek/C_ZEKText.h"

using shapes::ShapeFixture;

namespace {

// Each test starts with one script text in the Lua global t. m_id is that item's id, which lets a
// test read the stored property elements directly and compare them with what the script getters
// say.
class Texts : public ShapeFixture
{
protected:
    void SetUp() override
    {
        ShapeFixture::SetUp();
        Eval("t = ZEK.Text(0, true)");
        m_id = IdOf("t");
    }
    unsigned int m_id = 0;
};

// One row runs code, compares the raw elements of one property, then evaluates read. The rows
// share a single text, so each builds on the state the previous ones left.
struct Step
{
    const char* code;
    unsigned short property;
    const char* elements;
    const char* read; // Lua expression read back after the step
    const char* value;
};

} // namespace

TEST_F(Texts, ANewTextAnswersItsDefaults)
{
    EXPECT_EQ(Eval("local c = t:GetColor(); local h = t:GetHighlightColor(); result = '[' .. t:GetText() .. ']' .. "
                   "tostring(t:GetFont()) .. c:GetRed() .. c:GetAlpha() .. h:GetGreen() .. t:GetHAlign() .. "
                   "t:GetVAlign() .. tostring(t:GetBold()) .. t:GetNbLine() .. t:GetStartLine()"),
              "[]nil25525525503false00");
}

TEST_F(Texts, SettersWriteTheirElements)
{
    // Alignment codes differ from the stored elements: horizontal 5 is stored as 3, vertical 4 as
    // 2. Horizontal 3 and -1 and vertical 2 are no valid codes and leave the old value. In
    // property 42 the second element is the start line minus one, so SetRange(2, 5), count first,
    // stores [2, 4].
    const Step steps[] = {
        {"t:SetText('a\\nb')", 5, "[\"a\nb\"]", "t:GetText()", "a\nb"},
        {"t:SetText(42)", 5, "[\"42\"]", "t:GetText()", "42"},
        {"t:SetText(nil)", 5, "[\"\"]", "t:GetText()", ""},
        {"t:SetHAlign(5)", 18, "[3, 0]", "t:GetHAlign()", "5"},
        {"t:SetVAlign(4)", 18, "[3, 2]", "t:GetVAlign()", "4"},
        {"t:SetHAlign(3)", 18, "[3, 2]", "t:GetHAlign()", "5"},
        {"t:SetVAlign(2)", 18, "[3, 2]", "t:GetVAlign()", "4"},
        {"t:SetHAlign(-1)", 18, "[3, 2]", "t:GetHAlign()", "5"},
        {"t:SetVAlign(1)", 18, "[3, 1]", "t:GetVAlign()", "1"},
        {"t:SetNbLine(3)", 42, "[3, 0]", "t:GetStartLine()", "1"},
        {"t:SetStartLine(0)", 42, "[3, -1]", "t:GetStartLine()", "0"},
        {"t:SetRange(2, 5)", 42, "[2, 4]", "t:GetStartLine()", "5"},
        {"t:SetBold(true)", 39, "[true]", "tostring(t:GetBold())", "true"},
        {"t:SetItalic(1)", 16, "[true]", "tostring(t:GetItalic())", "true"},
        {"t:SetUnderline(true)", 17, "[true]", "tostring(t:GetUnderline())", "true"},
        {"t:SetWordWrap(true)", 23, "[true]", "tostring(t:GetWordWrap())", "true"},
        {"t:SetColor(Color(10, 20, 30, 40))", 19, "[10, 20, 30, 40]", "t:GetColor():GetAlpha()", "40"},
        {"t:SetHighlightColor(Color(1, 2, 3, 4))", 41, "[1, 2, 3, 4]", "t:GetHighlightColor():GetBlue()", "3"},
        {"t:SetFont(nil)", 15, "none", "tostring(t:GetFont())", "nil"},
    };
    for (const Step& step : steps) {
        Eval(step.code);
        EXPECT_EQ(Elements(m_id, step.property), step.elements) << step.code;
        EXPECT_EQ(Eval(std::string("result = ") + step.read), step.value) << step.code;
    }
    EXPECT_EQ(Elements(m_id, 19), "[10, 20, 30, 40]") << "the highlight colour has its own property";
}

TEST_F(Texts, FontsAreStoredByResourceName)
{
    // The property holds the resource name, not the name the script gave, and no size. GetFont
    // still answers the script's own name and size.
    Eval("f = Font('verdana', 12); t:SetFont(f)");
    EXPECT_EQ(Elements(m_id, 15), "[\"verdana_medium\"]");
    EXPECT_EQ(Eval("result = t:GetFont():GetName() .. t:GetFont():GetSize()"), "verdana12");
    // Font set before OnCreate arrives: the item already holds its name.
    m_scriptEvents.queued.clear();
    Eval("u = ZEK.Text(0, true); u:SetFont(Font('roboto', 9))");
    // The queue was emptied just before, so the one OnCreate belongs to u, and it is still waiting
    // when the name is read below.
    EXPECT_EQ(m_scriptEvents.Queued(S_TEvent::OnCreate), 1);
    EXPECT_EQ(Elements(IdOf("u"), 15), "[\"roboto\"]");
    // A font without resource stores an empty name.
    Eval("t:SetFont(Font('nofont', 3))");
    EXPECT_EQ(Elements(m_id, 15), "[\"\"]");
    EXPECT_EQ(Eval("result = tostring(t:GetFont())"), "nil");
}

TEST_F(Texts, ColoursAreNewObjectsTheScriptOwns)
{
    Eval("t:SetColor(Color(1, 2, 3, 4))");
    // rawequal compares identity, so two calls must give two separate objects.
    EXPECT_EQ(Eval("result = tostring(rawequal(t:GetColor(), t:GetColor()))"), "false");
    // Components outside 0 to 255 written by other means give an invalid colour.
    Item(m_id)->GetIProperty(19)->SetPropertyValue(0, 300, false);
    // Only red was set to 300, yet green and alpha read 0 too, though their elements still hold 2
    // and 4.
    EXPECT_EQ(Eval("local c = t:GetColor(); result = c:GetRed() .. c:GetGreen() .. c:GetAlpha()"), "000");
}

TEST_F(Texts, TooLongTextsAreRefusedWhole)
{
    // Two limits apply, one on characters and one on UTF-8 bytes. The three-byte sign reaches the
    // second first: 21,844 of them are far below 60,000 characters but make 65,532 bytes.
    const struct
    {
        const char* piece;
        int count;
        bool kept;
    } cases[] = {
        {"x", 60000, true}, // the most characters a property keeps
        {"x", 60001, false},
        {"\xe2\x82\xac", 21843, true}, // 65,529 UTF-8 bytes
        {"\xe2\x82\xac", 21844, false},
    };
    for (const auto& c : cases) {
        // A refused text must leave this one in place. Its length of 4 tells a refusal from a
        // shortened text, and # counts bytes, which is why text.size() is the other expected
        // value.
        Eval("t:SetText('kept')");
        std::string text;
        for (int i = 0; i < c.count; ++i)
            text += c.piece;
        LogCapture log;
        Eval("t:SetText('" + text + "')");
        EXPECT_EQ(Eval("result = #t:GetText()"), c.kept ? std::to_string(text.size()) : "4") << c.count;
        EXPECT_EQ(log.Contains("too long"), !c.kept) << c.count;
    }
}

TEST_F(Texts, PointerMethodsCallTheScriptSide)
{
    // Label is taken from ZEK.Text and given a method in Lua. Calling it on an instance must pass
    // the three numbers on and bring the function's return value back.
    Eval("Label = ZEK.Text.Label\n"
         "function Label:MousePress(b, x, y) pressed = b .. ' ' .. x .. ' ' .. y; return true end\n"
         "l = Label(0, true)");
    EXPECT_EQ(Eval("result = tostring(l:MousePress(1, 10, 20)) .. ' ' .. pressed"), "true 1 10 20");
    LogCapture log;
    // t has no MouseUp function in Lua, so the call answers false and logs a line instead of
    // raising an error.
    EXPECT_EQ(Eval("result = tostring(t:MouseUp(1, 2, 3))"), "false");
    EXPECT_TRUE(log.Contains("Invalid method MouseUp")) << log.Text().toStdString();
}
