// What every scripted board class inherits from the scripted object: the
// argument conversions and checks of its methods, the three shared methods
// (drag, flags, fitting inside the screen) on the classes that offer them,
// the casts reached from any board object, and event methods that stay
// missing for an object once it found none.

#include "ShapeFixture.h"

#include <gtest/gtest.h>

#include "items/I_TItem.h"
#include "support/LogCapture.h"

using shapes::ShapeFixture;

namespace {

struct BoardClass
{
    const char* name;
    bool drags; // "StartDrag"
    bool flags; // "SetFlag", "GetFlag"
    bool fits;  // "FitInsideScreen"
};

constexpr BoardClass kBoardClasses[] = {
    {"SynchObject", false, false, false}, {"Layer", true, true, true},        {"Linkline", true, false, false},
    {"Sprite", true, true, true},         {"SpriteStream", true, true, true}, {"Spline", true, false, true},
    {"Stabiline", true, false, true},     {"Text", true, true, true},
};

class BoardClassBinding : public ShapeFixture
{};

TEST_F(BoardClassBinding, ArgumentsConvertAlikeOnEveryClass)
{
    struct Row
    {
        const char* code;
        const char* result;
    };
    const Row rows[] = {
        {"o:SetZone(300); result = o:GetZone()", "44"},
        {"o:SetZone(-1); result = o:GetZone()", "255"},
        {"o:SetX('abc'); result = o:GetX()", "0"},
        {"o:SetX('2.5'); result = o:GetX()", "2.5"},
        {"o:SetVisible(false); o:SetVisible(0); result = tostring(o:GetVisible())", "true"},
        // A class is set once: each text goes to an object of its own.
        {"p:SetClass(nil); result = '[' .. p:GetClass() .. ']'", "[]"},
        {"q:SetClass(12); result = q:GetClass()", "12"},
    };
    const Row errors[] = {
        {"ZEK.%s.GetID()", "Invalid object for this method"},
        {"ZEK.%s.GetID(nil)", "Invalid object for this method"},
        {"ZEK.%s.GetID(5)", "Invalid object for this method"},
        {"o:SetX()", "Error number of arguments (given 0 -> expected 1)"},
        {"o:SetX(1, 2)", "Error number of arguments (given 2 -> expected 1)"},
    };
    for (const BoardClass& board : kBoardClasses) {
        SCOPED_TRACE(board.name);
        const std::string make = std::string("ZEK.") + board.name + "(0, true)";
        Eval("o = " + make + "; p = " + make + "; q = " + make);
        for (const Row& row : rows)
            EXPECT_EQ(Eval(row.code), row.result) << row.code;
        for (const Row& error : errors) {
            std::string code = error.code;
            if (const std::size_t at = code.find("%s"); at != std::string::npos)
                code.replace(at, 2, board.name);
            EXPECT_TRUE(Fails(code, error.result)) << code;
        }
    }
}

TEST_F(BoardClassBinding, SharedMethodsExistWhereTheClassOffersThem)
{
    for (const BoardClass& board : kBoardClasses) {
        SCOPED_TRACE(board.name);
        Eval(std::string("o = ZEK.") + board.name + "(0, false)");
        I_TItem* item = Item(IdOf("o"));
        ASSERT_NE(item, nullptr);

        m_scriptEvents.drags.clear();
        m_scriptEvents.dragPoints.clear();
        if (board.drags) {
            Eval("o:StartDrag(10, '20', 1)");
            ASSERT_EQ(m_scriptEvents.drags.size(), 1);
            EXPECT_EQ(m_scriptEvents.drags.first().first, item);
            EXPECT_EQ(m_scriptEvents.drags.first().second, 0) << "finger 1 drags with slot 0";
            EXPECT_EQ(m_scriptEvents.dragPoints.first(), QPointF(10, 20));
            EXPECT_TRUE(Fails("o:StartDrag(10, 20)", "Error number of arguments (given 2 -> expected 3)"));
        } else {
            EXPECT_NE(Run("o:StartDrag(10, 20, 1)"), "");
            EXPECT_TRUE(m_scriptEvents.drags.isEmpty());
        }

        if (board.flags) {
            EXPECT_EQ(Eval("o:SetFlag(12, 1); result = tostring(o:GetFlag(12)) .. tostring(o:GetFlag(200))"),
                      "truefalse");
            EXPECT_TRUE(item->GetFlag(12));
            EXPECT_EQ(Eval("o:SetFlag(12, nil); result = tostring(o:GetFlag(12))"), "false");
            EXPECT_TRUE(Fails("o:GetFlag()", "Error number of arguments (given 0 -> expected 1)"));
        } else {
            EXPECT_NE(Run("o:SetFlag(12, true)"), "");
            EXPECT_FALSE(item->GetFlag(12));
        }

        // No scene shows these items, so nothing can be fitted.
        if (board.fits)
            EXPECT_EQ(Eval("result = tostring(o:FitInsideScreen(0))"), "false");
        else
            EXPECT_NE(Run("o:FitInsideScreen(0)"), "");
    }
}

// The casts of the straight line and the stream sprite take any board
// object and answer nil for one of another class.
TEST_F(BoardClassBinding, LineAndStreamCastsCheckTheObjectTheyAreGiven)
{
    Eval("plain = ZEK.SynchObject(0, false); sprite = ZEK.Sprite(0, false); "
         "line = ZEK.Stabiline(0, false); stream = ZEK.SpriteStream(0, false)");
    struct Row
    {
        const char* code;
        const char* result;
    };
    const Row rows[] = {
        {"result = tostring(ZEK.Stabiline.ToLine(plain))", "nil"},
        {"result = tostring(ZEK.Stabiline.ToLine(sprite))", "nil"},
        {"result = tostring(ZEK.Stabiline.ToLine(stream))", "nil"},
        {"result = tostring(ZEK.Stabiline.ToLine(line):GetID() == line:GetID())", "true"},
        {"result = tostring(ZEK.SpriteStream.ToSpriteStream(plain))", "nil"},
        {"result = tostring(ZEK.SpriteStream.ToSpriteStream(sprite))", "nil"},
        {"result = tostring(ZEK.SpriteStream.ToSpriteStream(line))", "nil"},
        {"result = tostring(ZEK.SpriteStream.ToSpriteStream(stream):GetID() == stream:GetID())", "true"},
        {"result = ZEK.type(ZEK.SpriteStream.ToSpriteStream(stream)) .. ZEK.type(ZEK.Stabiline.ToLine(line))",
         "SpriteStreamStabiline"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Eval(row.code), row.result) << row.code;
    EXPECT_TRUE(Fails("ZEK.Stabiline.ToLine(5)", "Invalid object for this method"));
    EXPECT_TRUE(Fails("ZEK.SpriteStream.ToSpriteStream(nil)", "Invalid object for this method"));
    EXPECT_TRUE(Fails("line:ToLine(1)", "Error number of arguments (given 1 -> expected 0)"));
}

// An object looks each event method up once: one found missing stays
// missing for that object; objects made after the class gains it see it.
TEST_F(BoardClassBinding, AMissingEventMethodStaysMissingForTheObject)
{
    for (const char* name : {"SynchObject", "Text", "Stabiline", "Spline"}) {
        SCOPED_TRACE(name);
        const std::string subclass = std::string("Late") + name;
        Eval(subclass + " = ZEK." + name + "." + subclass + "; early = " + subclass + "(0, false)");
        LogCapture log;
        EXPECT_EQ(Eval("result = tostring(early:OnCreate())"), "false");
        EXPECT_EQ(log.Count("Invalid method OnCreate"), 1) << log.Text().toStdString();
        Eval("function " + subclass + ":OnCreate() return true end");
        EXPECT_EQ(Eval("result = tostring(early:OnCreate())"), "false");
        EXPECT_EQ(log.Count("Invalid method OnCreate"), 2) << log.Text().toStdString();
        EXPECT_EQ(Eval("late = " + subclass + "(0, false); result = tostring(late:OnCreate())"), "true");
    }
}

} // namespace
