// Two participants run "Sample" over the loopback relay: what one's script
// makes reaches the other's script through the other's own item table, Lua
// state and event manager, and only the owner's changes travel.

#include <gtest/gtest.h>

#include <QMouseEvent>

#include "SampleParticipants.h"
#include "items/C_TItem.h"
#include "items/I_TItem.h"
#include "renderer/C_TInput.h"
#include "renderer/C_TRendererView2DM.h"
#include "renderer/C_TScene.h"
#include "renderer/C_TSceneObject.h"
#include "support/C_TImageSoftRenderer.h"
#include "support/TestClock.h"
#include "support/LogCapture.h"
#include "synch/I_TProperty.h"
#include "zek/C_ZEKSynchObject.h"

using namespace sampleparticipants;

namespace {

class SampleTwoClients : public SampleParticipants
{
protected:
    // The elements of a property of the participant's item as "[a, b]"
    // ("none" without the item or the property).
    static std::string Elements(Participant& p, unsigned int id, unsigned short property)
    {
        I_TItem* item = Item(p, id);
        const I_TProperty* values = item != nullptr ? item->GetIProperty(property) : nullptr;
        if (values == nullptr)
            return "none";
        std::string text = "[";
        for (int i = 0; i < values->GetSize(); ++i) {
            float value = 0;
            values->GetPropertyValue(i, &value);
            text += (i > 0 ? ", " : "") + QString::number(value).toStdString();
        }
        return text + "]";
    }
    static int Size(Participant& p, unsigned int id, unsigned short property)
    {
        I_TItem* item = Item(p, id);
        const I_TProperty* values = item != nullptr ? item->GetIProperty(property) : nullptr;
        return values != nullptr ? values->GetSize() : -1;
    }
    static std::string Global(unsigned int id) { return "T_Item_" + std::to_string(id); }

    // A few more rounds, so that what should not happen had its chance.
    void Settle()
    {
        for (int round = 0; round < 5; ++round) {
            Tick(m_a);
            Tick(m_b);
        }
    }
};

TEST_F(SampleTwoClients, ATokensMembersAndReferenceReachTheOtherScript)
{
    Join();
    if (HasFatalFailure())
        return;

    Eval(m_a, "token = MakeToken(); result = 1");
    const unsigned int id = IdOf(m_a, "token");
    const unsigned int target = IdOf(m_a, "token.RefObjects.target");
    const unsigned int part = IdOf(m_a, "token.MemberObjects.part");
    ASSERT_TRUE(Until([&] { return Item(m_b, id) != nullptr && Item(m_b, target) != nullptr; }));
    ASSERT_TRUE(Until([&] { return Eval(m_b, "result = TOKEN_CREATED") == "1"; }));

    // B's item table made the object with the statement of A's class.
    EXPECT_EQ(C_ZEKSynchObject::CreationStatement(Item(m_b, id)),
              QStringLiteral("T_Item_%1 = ZEK.Layer.Token(%1,true)\n").arg(id));
    const std::string token = Global(id);
    EXPECT_EQ(Eval(m_b, "result = tostring(" + token + ".OnClick == Token.OnClick) .. ' ' .. " + token +
                            ":GetClass() .. ' ' .. " + token + ":GetID()"),
              "true Token " + std::to_string(id));

    // Both scripts read the same values, the same reference and the same member.
    const std::string read = "local t = %1; result = t.MemberLongs.score .. ' ' .. t.MemberStrings.label .. ' ' .. "
                             "t.RefObjects.target:GetID() .. ' ' .. t.MemberObjects.part:GetID()";
    const std::string expected = "7 \xC3\xA9 " + std::to_string(target) + " " + std::to_string(part);
    EXPECT_EQ(Eval(m_a, QString::fromStdString(read).arg("token").toStdString()), expected);
    EXPECT_EQ(Eval(m_b, QString::fromStdString(read).arg(QString::fromStdString(token)).toStdString()), expected);

    // One creation call on each side, however many rounds pass.
    Settle();
    EXPECT_EQ(Eval(m_a, "result = TOKEN_CREATED"), "1");
    EXPECT_EQ(Eval(m_b, "result = TOKEN_CREATED"), "1");

    // B may not change A's token: its writes change nothing on either side.
    EXPECT_EQ(Item(m_b, id)->GetOwner(), m_a.user);
    const int names = Size(m_b, id, 302);
    ASSERT_GT(names, 0);
    Eval(m_b, "local t = " + token + "; t.MemberLongs.score = 9; t.MemberLongs.extra = 1; "
              "t.MemberStrings.label = 'x'; result = 1");
    EXPECT_EQ(Size(m_b, id, 302), names) << "B's name list keeps its size";
    Settle();
    EXPECT_EQ(Eval(m_b, QString::fromStdString(read).arg(QString::fromStdString(token)).toStdString()), expected);
    EXPECT_EQ(Eval(m_a, QString::fromStdString(read).arg("token").toStdString()), expected);
    EXPECT_EQ(Eval(m_a, "result = tostring(token:MemberLongExists('extra'))"), "false");

    // A's own change reaches B's script.
    Eval(m_a, "token.MemberLongs.score = 8; result = 1");
    EXPECT_TRUE(Until([&] { return Eval(m_b, "result = " + token + ".MemberLongs.score") == "8"; }));
}

TEST_F(SampleTwoClients, APawnsFaceTurnsOverForBothAndOnlyTheOwnerTurnsIt)
{
    Join();
    if (HasFatalFailure())
        return;

    // Both scripts make the two faces at start: the same local ids on both sides.
    const std::string faces = "red, blue = MakePawnBitmaps(); result = red:GetID() .. ' ' .. blue:GetID()";
    const std::string ids = Eval(m_a, faces);
    EXPECT_EQ(Eval(m_b, faces), ids);
    const unsigned int red = IdOf(m_a, "red");
    const unsigned int blue = IdOf(m_a, "blue");
    EXPECT_EQ(Eval(m_a, "result = red:GetWidth() .. 'x' .. red:GetHeight() .. ' ' .. blue:GetWidth() .. 'x' .. "
                        "blue:GetHeight()"),
              "40x30 20x10");

    Eval(m_a, "pawn = ZEK.Sprite.Pawn(0, true); pawn:SetClass('Pawn'); pawn:AddBitmap(red); pawn:AddBitmap(blue); "
              "pawn:SetMove(true); TSetParent(pawn:GetID(), 52); result = 1");
    const unsigned int id = IdOf(m_a, "pawn");
    const std::string pawn = Global(id);
    ASSERT_TRUE(Until([&] { return Item(m_b, id) != nullptr && Eval(m_b, "result = PAWN_CREATED") == "1"; }));
    EXPECT_EQ(C_ZEKSynchObject::CreationStatement(Item(m_b, id)),
              QStringLiteral("T_Item_%1 = ZEK.Sprite.Pawn(%1,true)\nT_Item_%1Res = Bitmap(%2)\n").arg(id).arg(red));
    EXPECT_EQ(Eval(m_b, "result = " + pawn + ":GetBitmapCount() .. ' ' .. " + pawn + "Res:GetID() .. ' ' .. " + pawn +
                            ":GetBitmap():GetID()"),
              "2 " + std::to_string(red) + " " + std::to_string(red));

    // A's click turns A's pawn over; B sees the blue face.
    S_TEvent click(S_TEvent::OnClick);
    click.m_itemID = id;
    click.m_ID32 = 1;
    click.m_x = 5;
    click.m_y = 6;
    Own(m_a).events.AddEvent(click);
    ASSERT_TRUE(Until([&] { return Elements(m_b, id, 6) == "[1]"; }));
    EXPECT_EQ(Elements(m_a, id, 6), "[1]");
    EXPECT_EQ(Eval(m_b, "result = " + pawn + ":GetCurrentBitmapIndex() .. ' ' .. " + pawn + ":GetBitmap():GetID()"),
              "1 " + std::to_string(blue));
    auto* shown = dynamic_cast<C_TItem*>(Item(m_b, id));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetResource(), Own(m_b).resources->GetResource(blue));

    // B's own turn changes nothing anywhere.
    Eval(m_b, pawn + ":SetCurrentBitmapIndex(0); result = 1");
    EXPECT_EQ(Elements(m_b, id, 6), "[1]");
    Settle();
    EXPECT_EQ(Elements(m_a, id, 6), "[1]");
    EXPECT_EQ(Elements(m_b, id, 6), "[1]");
    EXPECT_EQ(Eval(m_b, "result = PAWN_CREATED"), "1");
}

}  // namespace

namespace {

// Pointer input on a participant's board. The process has one view, so
// both participants' items put their scene objects into it; a pointer
// event names its item by id, and each participant's event manager finds
// the item in its own table.
class SampleOnBoard : public SampleTwoClients
{
protected:
    // A pressed and released left button at a board pixel, handed to the
    // participant's event manager as its board widget hands it.
    void Click(Participant& p, QPoint at)
    {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            Own(p).events.SystemEvent(new QMouseEvent(type, at, at, at, Qt::LeftButton, held, Qt::NoModifier));
        }
    }

    // Where the participant's board shows a scene point of the item's scene.
    static QPoint OnBoard(Participant& p, unsigned int id, QPointF scenePoint)
    {
        I_TItem* item = Item(p, id);
        C_TSceneObject* object = item != nullptr ? item->GetSceneObject() : nullptr;
        if (object == nullptr || object->getScene() == nullptr)
            return QPoint(-1, -1);
        return object->getScene()->SceneToScreen(static_cast<float>(scenePoint.x()),
                                                 static_cast<float>(scenePoint.y()));
    }

    // A's token in scene 2, 40 x 40 at (10, 5), taking the pointer; B holds
    // it with its scene object.
    unsigned int PlacedToken()
    {
        Eval(m_a, "token = MakeToken(); token:SetSize(40, 40); token:SetX(10); token:SetY(5); token:SetFocus(true); "
                  "result = 1");
        const unsigned int id = IdOf(m_a, "token");
        if (!Until([&] {
                I_TItem* item = Item(m_b, id);
                return item != nullptr && item->GetSceneObject() != nullptr && Eval(m_b, "result = TOKEN_CREATED") == "1";
            }))
            return 0;
        return id;
    }
    std::string Heard(Participant& p) { return Eval(p, "result = table.concat(TOKEN_HEARD, '; ')"); }
};

TEST_F(SampleOnBoard, AClickOnBsBoardReachesBsTokenInItsOwnCoordinates)
{
    Join();
    if (HasFatalFailure())
        return;
    const unsigned int id = PlacedToken();
    ASSERT_NE(id, 0U);
    const QPoint at = OnBoard(m_b, id, QPointF(13, 9));
    Click(m_b, at);
    ASSERT_TRUE(Until([&] { return !Heard(m_b).empty(); }));
    EXPECT_EQ(Heard(m_b), "click 1 3 4") << at.x() << "," << at.y();
    EXPECT_EQ(Heard(m_a), "") << "a click on B's board stays on B";
}

TEST_F(SampleOnBoard, AFailingClickHandlerAnswersFalseAndTheTickGoesOn)
{
    Join();
    if (HasFatalFailure())
        return;
    const unsigned int id = PlacedToken();
    ASSERT_NE(id, 0U);
    // A second token of B's own, away from the click, hears every click.
    Eval(m_b, "watcher = MakeToken(); watcher:RegisterEvent(1); TOKEN_CLICK_FAILS = true; result = 1");
    const QPoint at = OnBoard(m_b, id, QPointF(13, 9));
    S_TEvent drop(S_TEvent::OnDrop);
    drop.m_itemID = id;
    drop.m_ID32 = 1;
    LogCapture log;
    Click(m_b, at);
    Own(m_b).events.AddEvent(drop);
    ASSERT_TRUE(Until([&] { return Heard(m_b).find("drop") != std::string::npos; }));
    EXPECT_EQ(Heard(m_b), "drop 1; somewhere false");
    EXPECT_TRUE(log.Contains("the token refuses the click")) << log.Text().toStdString();
    EXPECT_TRUE(log.Contains("callstack")) << log.Text().toStdString();
}

}  // namespace

namespace {

class SamplePawnOnBoard : public SampleOnBoard
{
protected:
    void Press(Participant& p, QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        Own(p).events.SystemEvent(new QMouseEvent(type, at, at, at, button, held, Qt::NoModifier));
    }
};

TEST_F(SamplePawnOnBoard, AClickAndADragOnAsBoardReachB)
{
    Join();
    if (HasFatalFailure())
        return;
    const std::string faces = "red, blue = MakePawnBitmaps(); result = 1";
    Eval(m_a, faces);
    Eval(m_b, faces);
    Eval(m_a, "pawn = ZEK.Sprite.Pawn(0, true); pawn:SetClass('Pawn'); pawn:AddBitmap(red); pawn:AddBitmap(blue); "
              "pawn:SetMove(true); TSetParent(pawn:GetID(), 52); pawn:SetFocus(true); result = 1");
    const unsigned int id = IdOf(m_a, "pawn");
    ASSERT_TRUE(Until([&] {
        I_TItem* item = Item(m_b, id);
        return item != nullptr && item->GetSceneObject() != nullptr && Eval(m_b, "result = PAWN_CREATED") == "1";
    }));

    // A click on A's board turns the pawn over for both.
    const QPoint centre = OnBoard(m_a, id, QPointF(5, 5));
    Click(m_a, centre);
    ASSERT_TRUE(Until([&] { return Elements(m_b, id, 6) == "[1]"; }));
    EXPECT_EQ(Eval(m_b, "result = " + Global(id) + ":GetBitmap():GetFileName()"), "img/blue.png");

    // A drags it with A's hand: B's copy moves as well.
    Eval(m_a, "hand = ZEK.Layer(0, true); TSetParent(hand:GetID(), 52); result = 1");
    Own(m_a).events.SetDragContainer(Item(m_a, IdOf(m_a, "hand")), 0);
    const std::string before = Elements(m_b, id, 1);
    Press(m_a, QEvent::MouseButtonPress, centre, Qt::LeftButton);
    Press(m_a, QEvent::MouseMove, centre + QPoint(10, 0), Qt::LeftButton);
    ASSERT_TRUE(Until([&] { return Own(m_a).events.DraggedItem(0) == id; }));
    Eval(m_a, "hand:SetX(30); hand:SetY(20); result = 1");
    Tick(m_a);
    Press(m_a, QEvent::MouseButtonRelease, centre + QPoint(10, 0), Qt::NoButton);
    ASSERT_TRUE(Until([&] { return Elements(m_b, id, 1) != before && Elements(m_b, id, 1) == Elements(m_a, id, 1); }))
        << before << " " << Elements(m_a, id, 1);
}

}  // namespace
