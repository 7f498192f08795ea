// What the five drawable shape classes share: construction, the item they
// make or bind, their method tables, casts and event operations.

#include "ShapeFixture.h"

#include <gtest/gtest.h>

#include "items/I_TItem.h"
#include "zek/C_ZEKSplineHybrid.h"
#include "zek/C_ZEKSpriteHybrid.h"
#include "zek/C_ZEKSpriteStreamHybrid.h"
#include "zek/S_TEvent.h"
#include "zek/ZEK.h"

using shapes::ShapeFixture;

namespace {

class ShapeFrame : public ShapeFixture
{};

// One row per class: the script that makes the shape and what its new item must then hold. "none"
// stands for a property that was not written at all.
struct NewShape
{
    const char* make;
    bool userGlobal;
    int itemType;
    // Property id, then its elements; flag 6 (release on top).
    std::vector<std::pair<unsigned short, const char*>> properties;
    bool releaseOnTop;
};

} // namespace

TEST_F(ShapeFrame, NewShapesMarkTheirItem)
{
    // Id 0 asks for a new item, and the second argument decides whether it is global to users. The
    // spline starts with four zeros in property 19, while the stream sprite leaves its item at
    // type 0 and writes no property 4; like the sprite, it sets flag 6.
    const NewShape cases[] = {
        {"ZEK.Spline(0, false)", false, 11, {{7, "[0]"}, {19, "[0, 0, 0, 0]"}, {4, "none"}}, false},
        {"ZEK.Sprite(0, true)", true, 1, {{4, "[1]"}, {5, "none"}, {8, "none"}}, true},
        {"ZEK.Text(0, false)", false, 9, {{4, "[2]"}, {5, "none"}, {19, "none"}}, false},
        {"ZEK.Stabiline(0, false)", false, 12, {{4, "[10]"}, {14, "[0, 0]"}, {7, "none"}, {90, "none"}}, false},
        {"ZEK.SpriteStream(0, false)", false, 0, {{4, "none"}, {5, "none"}}, true},
    };
    for (const NewShape& c : cases) {
        // Events queued for the previous shape are dropped, so the single OnCreate counted below
        // belongs to this one.
        m_scriptEvents.queued.clear();
        Eval(std::string("s = ") + c.make);
        const unsigned int id = IdOf("s");
        I_TItem* item = Item(id);
        ASSERT_NE(item, nullptr) << c.make;
        EXPECT_EQ(item->GetType(), c.itemType) << c.make;
        EXPECT_EQ(Eval("result = tostring(s:IsGlobal())"), c.userGlobal ? "true" : "false") << c.make;
        for (const auto& [property, elements] : c.properties)
            EXPECT_EQ(Elements(id, property), elements) << c.make << " property " << property;
        EXPECT_EQ(item->GetFlag(6), c.releaseOnTop) << c.make;
        EXPECT_EQ(m_scriptEvents.Queued(S_TEvent::OnCreate), 1) << c.make;
    }
}

TEST_F(ShapeFrame, AttachingWritesNothingButTheStreamSpritesFlag)
{
    const char* classes[] = {"Sprite", "Text", "Stabiline", "Spline", "SpriteStream"};
    for (const char* name : classes) {
        // The item is made by the table and not by a script, so whatever changes on it later was
        // done by the attaching constructor.
        I_TItem* item = m_table->CreateItem(1, false, 0);
        ASSERT_NE(item, nullptr);
        // Type 1 is the sprite's own type. A text, which gives its new items type 9, would show
        // here if attaching set the type.
        item->SetType(1);
        const unsigned int id = item->GetID();
        // An id other than 0 binds the shape to the existing item instead of making one.
        Eval("s = ZEK." + std::string(name) + "(" + std::to_string(id) + ", true)");
        EXPECT_EQ(IdOf("s"), id) << name;
        EXPECT_EQ(item->GetType(), 1) << name;
        EXPECT_EQ(Elements(id, 4), "none") << name;
        EXPECT_EQ(item->GetFlag(6), std::string(name) == "SpriteStream") << name;
    }
}

TEST_F(ShapeFrame, ScriptMisuseGivesBinderErrors)
{
    // The rows fall into four groups: wrong counts, which leave out the object itself; an argument
    // that is not the expected object; a method called on a shape of another class; and methods
    // the class does not have. The last group ends in Lua's own "attempt to call" error, because
    // the lookup gives nil before any binding code runs.
    const std::pair<const char*, const char*> cases[] = {
        {"ZEK.Sprite(0)", "Error number of arguments (given 1 -> expected 2)"},
        {"ZEK.Spline(0, true, 3)", "Error number of arguments (given 3 -> expected 2)"},
        {"s = ZEK.Spline(0, true); s:StartDraw(1)", "Error number of arguments (given 1 -> expected 0)"},
        {"s = ZEK.Spline(0, true); s:AddPoint(1, 2)", "Error number of arguments (given 2 -> expected 3)"},
        {"t = ZEK.Text(0, true); t:SetRange(1)", "Error number of arguments (given 1 -> expected 2)"},
        {"t = ZEK.Text(0, true); t:GetText(1)", "Error number of arguments (given 1 -> expected 0)"},
        {"l = ZEK.Stabiline(0, true); l:GetColor(1)", "Error number of arguments (given 1 -> expected 0)"},
        {"t = ZEK.Text(0, true); t:SetColor(3)", "Can not get a reference of class"},
        {"l = ZEK.Stabiline(0, true); l:SetColor('red')", "Can not get a reference of class"},
        {"t = ZEK.Text(0, true); ZEK.Sprite.GetAlpha(t)", "Invalid object for this method"},
        {"s = ZEK.Sprite(0, true); ZEK.Text.GetText(s)", "Invalid object for this method"},
        {"l = ZEK.Stabiline(0, true); l:SetULong32List(ULong32List())", "attempt to call"},
        {"s = ZEK.SpriteStream(0, true); s:SetCppClass('x')", "attempt to call"},
        {"s = ZEK.Spline(0, true); s:SetOrigin(1, 2)", "attempt to call"},
    };
    for (const auto& [code, error] : cases)
        EXPECT_TRUE(Fails(code, error)) << code << " gave " << Run(code);
}

TEST_F(ShapeFrame, EachClassRegistersItsOwnMethodSet)
{
    // Counts of the class tables, and names that mark the differences.
    ZEK::Manager* manager = ZEK::Manager::defaultManager();
    // The sizes are exact, so adding or removing a bound method of either class means changing its
    // number here.
    const struct
    {
        const char* name;
        ZEK::ClassInfo* info;
        size_t methods;
    } classes[] = {
        {"Sprite", manager->getClass(ZEK::TypeID<C_ZEKSpriteHybrid>::Hash()), 141},
        {"SpriteStream", manager->getClass(ZEK::TypeID<C_ZEKSpriteStreamHybrid>::Hash()), 111},
    };
    for (const auto& c : classes) {
        // Stops before the table is read: a class that is not registered has no info to ask.
        ASSERT_NE(c.info, nullptr) << c.name;
        EXPECT_EQ(c.info->entries().size(), c.methods) << c.name;
    }
}

TEST_F(ShapeFrame, CastsReturnTheSameObjectUnderItsClass)
{
    // The cast is not always named after the class: a Stabiline is reached through ToLine.
    const std::pair<const char*, const char*> cases[] = {
        {"Sprite", "ToSprite"},
        {"Text", "ToText"},
        {"Stabiline", "ToLine"},
        {"Spline", "ToSpline"},
        {"SpriteStream", "ToSpriteStream"},
    };
    for (const auto& [name, cast] : cases) {
        Eval(std::string("s = ZEK.") + name + "(0, true)");
        // Compares ids because what counts is that both handles stand for the same item.
        EXPECT_EQ(Eval(std::string("result = tostring(s:") + cast + "():GetID() == s:GetID())"), "true") << name;
    }
    // Seen as a plain scripted object, the sprite casts back to itself.
    Eval("s = ZEK.Sprite(0, true); p = ZEK.SynchObject(0, true); s:SetMemberOf(p)");
    // The container is a plain object, so casting it gives nil. The second half calls the base
    // class's ToSprite on the sprite itself and must find it again.
    EXPECT_EQ(Eval("result = tostring(s:GetMemberOf():ToSprite()) .. ' ' .. "
                   "tostring(ZEK.SynchObject.ToSprite(s):GetID() == s:GetID())"),
              "nil true");
    EXPECT_EQ(Eval("result = tostring(p:ToSprite()) .. tostring(p:ToText()) .. tostring(p:ToSpline())"), "nilnilnil");
}

// A container, an anchor and the objects of the member and reference maps
// may be of any class: each comes back under its own class.
TEST_F(ShapeFrame, ContainersAnchorsAndMappedObjectsComeBackUnderTheirOwnClass)
{
    // Sets up one object for each way of reaching another: s lies in the layer l, k is anchored to
    // s, and p refers to s in one map and holds t in the other.
    Eval("s = ZEK.Sprite(0, true); l = ZEK.Layer(0, true); s:SetMemberOf(l); "
         "t = ZEK.Text(0, true); k = ZEK.Linkline(0, true); k:SetAnchor(s); "
         "p = ZEK.SynchObject(0, true); p.RefObjects.pic = s; p.MemberObjects.label = t");
    // The method ToLayer answers only when the container really is a layer, so this checks the
    // class as well as the id.
    EXPECT_EQ(Eval("result = tostring(s:GetMemberOf():GetID() == l:GetID()) .. ' ' .. "
                   "tostring(s:GetMemberOf():ToLayer():GetID() == l:GetID())"),
              "true true");
    EXPECT_EQ(Eval("result = tostring(k:GetAnchor():ToSprite():GetID() == s:GetID())"), "true");
    // A key that was never set reads as nil and raises no error.
    EXPECT_EQ(Eval("result = tostring(p.RefObjects.pic:GetID() == s:GetID()) .. ' ' .. "
                   "tostring(p.MemberObjects.label:ToText() ~= nil) .. ' ' .. tostring(p.RefObjects.none)"),
              "true true nil");
    // A plain scripted object stays one.
    EXPECT_EQ(Eval("q = ZEK.SynchObject(0, true); l:SetMemberOf(q); result = tostring(l:GetMemberOf():ToLayer()) "
                   ".. ' ' .. tostring(l:GetMemberOf():GetID() == q:GetID())"),
              "nil true");
}

TEST_F(ShapeFrame, EventOperationsCallTheScriptMethodOrLogTheMissingOne)
{
    // The handler is put on ZEK.Spline.Curve and the object is made from that class. Newlines
    // separate the statements, as Lua needs no other mark between them.
    Eval("Curve = ZEK.Spline.Curve\n"
         "function Curve:OnUpdate() updates = (updates or 0) + 1; return true end\n"
         "s = Curve(0, false)");
    // ToSpline gives the C++ side access to the script's object; a null result stays null through
    // the static_cast, so the check below still catches it.
    auto* spline = static_cast<C_ZEKSplineHybrid*>(Item(IdOf("s"))->GetZEKObject(false)->ToSpline());
    ASSERT_NE(spline, nullptr);
    // The true returned by the script comes back as the operation's own result.
    EXPECT_TRUE(spline->OnUpdate());
    EXPECT_EQ(Eval("result = updates"), "1");
    // Opened after the successful call, so the messages checked below come from the missing method
    // alone.
    LogCapture log;
    // Curve defines no OnDelete. The operation answers false and logs the missing name with a call
    // stack, and nothing is thrown at the C++ caller.
    EXPECT_FALSE(spline->OnDelete());
    EXPECT_TRUE(log.Contains("Invalid method OnDelete")) << log.Text().toStdString();
    EXPECT_TRUE(log.Contains("callstack")) << log.Text().toStdString();
}
