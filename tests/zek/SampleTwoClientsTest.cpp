// Two participants run "Sample" over the loopback relay: what one's script
// makes reaches the other's script through the other's own item table, Lua
// state and event manager, and only the owner's changes travel.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "SampleParticipants.h"
#include "items/C_TItem.h"
#include "items/I_TItem.h"
#include "manager/C_TRoom.h"
#include "renderer/C_TSceneObject.h"
#include "support/LogCapture.h"
#include "synch/I_TProperty.h"
#include "zek/C_ZEKSynchObject.h"

using namespace sampleparticipants;

namespace {

class SampleTwoClients : public SampleParticipants
{};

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
    EXPECT_EQ(Eval(m_b, "result = tostring(" + token + ".OnClick == Token.OnClick) .. ' ' .. " + token
                            + ":GetClass() .. ' ' .. " + token + ":GetID()"),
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
    Eval(m_b, "local t = " + token
                  + "; t.MemberLongs.score = 9; t.MemberLongs.extra = 1; "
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
              "pawn:SetMove(true); pawn:SetFocus(true); pawn:SetKeepOwnership(true); "
              "TSetParent(pawn:GetID(), 52); result = 1");
    const unsigned int id = IdOf(m_a, "pawn");
    const std::string pawn = Global(id);
    ASSERT_TRUE(Until([&] { return Item(m_b, id) != nullptr && Eval(m_b, "result = PAWN_CREATED") == "1"; }));
    EXPECT_EQ(
        C_ZEKSynchObject::CreationStatement(Item(m_b, id)),
        QStringLiteral("T_Item_%1 = ZEK.Sprite.Pawn(%1,true)\nT_Item_%1Res = T_Item_%1:GetBitmap() or Bitmap(%2)\n")
            .arg(id)
            .arg(red));
    EXPECT_EQ(Eval(m_b, "result = " + pawn + ":GetBitmapCount() .. ' ' .. " + pawn + "Res:GetID() .. ' ' .. " + pawn
                            + ":GetBitmap():GetID()"),
              "2 " + std::to_string(red) + " " + std::to_string(red));

    // Without a size of its own the pawn is drawn at its face's size on both boards.
    ASSERT_TRUE(Until([&] { return Shown(m_a, id) && Shown(m_b, id); }));
    for (Participant* p : {&m_a, &m_b}) {
        const C_TSceneObject* object = Item(*p, id)->GetSceneObject();
        EXPECT_EQ(object->getWidth(), 40);
        EXPECT_EQ(object->getHeight(), 30);
    }
    // B's scene finds the pawn, a sprite, and hands it over as one.
    const int type = Item(m_b, id)->GetSceneObject()->getType();
    EXPECT_EQ(Eval(m_b, "local found = " + pawn + ":GetScene():FindClosestObject(" + pawn + ":GetX(), " + pawn
                            + ":GetY(), " + std::to_string(type)
                            + "); result = tostring(found:ToSprite():GetID() == " + pawn + ":GetID())"),
              "true");

    // A's click on A's board turns A's pawn over; B sees the blue face.
    Click(m_a, OnScreen(m_a, id) + QPoint(5, 6));
    ASSERT_TRUE(Until([&] { return Elements(m_b, id, 6) == "[1]"; }));
    EXPECT_EQ(Elements(m_a, id, 6), "[1]");
    EXPECT_EQ(Eval(m_b, "local p = " + pawn
                            + "; result = p:GetCurrentBitmapIndex() .. ' ' .. "
                              "p:GetBitmapAt(p:GetCurrentBitmapIndex()):GetFileName()"),
              "1 img/blue.png");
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

    // B's own handles of the faces, made at its start, outlive A's pawn's
    // arrival: a pawn B makes with them afterwards has both faces.
    EXPECT_EQ(Eval(m_b, "mine = ZEK.Sprite.Pawn(0, false); mine:AddBitmap(red); mine:AddBitmap(blue); "
                        "result = red:GetID() .. ' ' .. mine:GetBitmapCount() .. ' ' .. mine:GetBitmapAt(1):GetID()"),
              std::to_string(red) + " 2 " + std::to_string(blue));
}

TEST_F(SampleTwoClients, APawnDraggedOnAsBoardMovesOnBoth)
{
    Join();
    if (HasFatalFailure())
        return;

    Eval(m_a, "red, blue = MakePawnBitmaps(); pawn = ZEK.Sprite.Pawn(0, true); pawn:SetClass('Pawn'); "
              "pawn:AddBitmap(red); pawn:AddBitmap(blue); pawn:SetMove(true); pawn:SetFocus(true); "
              "pawn:SetKeepOwnership(true); TSetParent(pawn:GetID(), 52); pawn:SetPos(-20, 10, 0); result = 1");
    Eval(m_b, "red, blue = MakePawnBitmaps(); result = 1");
    const unsigned int id = IdOf(m_a, "pawn");
    C_TRoom room;
    GiveRoom(m_a, room);
    const unsigned int hand = IdOf(m_a, "MakePawnHand(ROOM)");
    ASSERT_TRUE(
        Until([&] { return Shown(m_a, id) && Shown(m_b, id) && Item(m_a, hand)->GetSceneObject() != nullptr; }));
    EXPECT_EQ(Own(m_a).events.DragContainer(0), hand);
    const QPoint from = OnScreen(m_a, id);
    EXPECT_EQ(OnScreen(m_b, id), from);

    // Pressed, moved 30 px right and 10 down with the button held: the pawn
    // rides on A's hand from the first move, and stays where it is let go.
    const QPoint grab = from + QPoint(4, -3);
    Press(m_a, grab);
    Tick(m_a);
    Drag(m_a, grab + QPoint(12, 4));
    Tick(m_a);
    EXPECT_EQ(Own(m_a).events.DraggedItem(0), id);
    Drag(m_a, grab + QPoint(30, 10));
    Tick(m_a);
    Tick(m_a);
    EXPECT_EQ(OnScreen(m_a, id), from + QPoint(30, 10));
    Release(m_a, grab + QPoint(30, 10));
    Tick(m_a);
    EXPECT_EQ(Own(m_a).events.DraggedItem(0), 0U);

    // B's copy lands where A let it go, on the table again.
    const std::string moved = "[10, 20, ";
    EXPECT_EQ(Elements(m_a, id, 1).substr(0, moved.size()), moved) << Elements(m_a, id, 1);
    ASSERT_TRUE(Until([&] { return Elements(m_b, id, 1) == Elements(m_a, id, 1); })) << Elements(m_b, id, 1);
    ASSERT_TRUE(Until([&] { return OnScreen(m_b, id) == from + QPoint(30, 10); }));
    EXPECT_EQ(Eval(m_b, "result = " + Global(id) + ":GetParent() == nil and " + Global(id) + ":GetScene() ~= nil"),
              "true");
}

TEST_F(SampleTwoClients, APressOnBsBoardReachesBsTokenInTheTokensOwnFrame)
{
    Join();
    if (HasFatalFailure())
        return;

    // Two tokens of A: one upright, one long and turned a quarter.
    Eval(m_a, "upright = MakeToken(); upright:SetFocus(true); upright:SetSize(20, 20); upright:SetPos(20, -10, 0); "
              "turned = MakeToken(); turned:SetFocus(true); turned:SetSize(30, 10); turned:SetPos(-40, 0, 0); "
              "turned:SetAngle(90); result = 1");
    const unsigned int upright = IdOf(m_a, "upright");
    const unsigned int turned = IdOf(m_a, "turned");
    ASSERT_TRUE(Until([&] { return Shown(m_b, upright) && Shown(m_b, turned); }));

    struct S_TCase
    {
        unsigned int id;
        QPoint offset; // from the token's centre on the board
        const char* heard;
    };
    const S_TCase cases[] = {
        {upright, QPoint(3, 4), "click 1 3 4"},
        {upright, QPoint(-9, 0), "click 1 -9 0"},
        // Outside the token as it would lie upright: only its turn puts it there.
        {turned, QPoint(0, 12), "click 1 12 0"},
    };
    for (const S_TCase& c : cases) {
        Eval(m_b, "TOKEN_HEARD = {}; result = 1");
        Click(m_b, OnScreen(m_b, c.id) + c.offset);
        EXPECT_TRUE(Until([&] { return Eval(m_b, "result = #TOKEN_HEARD") != "0"; }));
        EXPECT_EQ(Eval(m_b, "result = table.concat(TOKEN_HEARD, '; ')"), c.heard)
            << c.offset.x() << ", " << c.offset.y();
    }
    EXPECT_EQ(Eval(m_a, "result = #TOKEN_HEARD"), "0") << "A's own board was not touched";

    // The upright token's handler raises: its click is logged with the
    // script's traceback and answered false, which is what the turned token
    // (registered for clicks elsewhere) hears; a click later in the same tick
    // still arrives.
    Eval(m_b, "TOKEN_HEARD = {}; TOKEN_CLICK_FAILS = " + std::to_string(upright) + "; " + Global(turned)
                  + ":RegisterEvent(EventClick); result = 1");
    LogCapture log;
    Click(m_b, OnScreen(m_b, upright));
    Click(m_b, OnScreen(m_b, turned));
    Tick(m_b);
    EXPECT_EQ(Eval(m_b, "result = table.concat(TOKEN_HEARD, '; ')"), "somewhere false; click 1 0 0");
    EXPECT_TRUE(log.Contains(QStringLiteral("the token refuses the click"))) << log.Text().toStdString();
    EXPECT_TRUE(log.Contains(QStringLiteral("Traceback:"))) << log.Text().toStdString();
}

} // namespace

// The shipped Sample table, whose stacks of pages take places beside the board.
class SampleShippedTwoClients : public SampleParticipants
{
protected:
    SampleShippedTwoClients()
    {
        m_script = QStringLiteral(CORVALE_TEST_DATA) + QStringLiteral("/../../packages/Sample/Sample.lua");
    }
};

TEST_F(SampleShippedTwoClients, AStackWaitsForThePlacesListAnotherHoldsAndTakesAPlaceOfItsOwn)
{
    Join();
    if (HasFatalFailure())
        return;
    // The room's creator makes the list with the table.
    Eval(m_a, "MakeStackPlaces(); result = 1");
    ASSERT_TRUE(Until([&] { return Eval(m_b, "result = tostring(SAMPLE_STACK_PLACES ~= nil)") == "true"; }));

    // A holds the room's list of places beside the board, as a slow table
    // laying a stack of its own does.
    Eval(m_a, "SAMPLE_STACK_PLACES:Acquire(99); result = 1");
    ASSERT_TRUE(
        Until([&] { return Eval(m_a, "result = tostring(SAMPLE_STACK_PLACES:IsCurrentUserOwner())") == "true"; }));

    // B's document waits for a place past the time-out of a silent room: the
    // refusals are the room's answer, so B does not lay it from its own copy
    // of the list, which cannot know the place A is taking.
    Eval(m_b, "bobAt = 0; asked = TGetElapsedMillisecond(); TakePlace(function(place) bobAt = place.slot; return "
              "'bob' end); result = 1");
    // Rounds until the room's clock passed 8 s, each with the relay's turn:
    // a count of rounds bounds it, not the machine's speed.
    const auto waited = [&] {
        return Eval(m_b, "result = tostring(TGetElapsedMillisecond() - asked >= 8000)") == "true";
    };
    for (int round = 0; round < 20000 && !waited(); ++round) {
        Tick(m_a);
        Tick(m_b);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(waited());
    EXPECT_EQ(Eval(m_b, "result = bobAt"), "0");

    // A takes the first place and gives the list back: B's next ask is
    // granted with A's place in it.
    Eval(m_a, "SAMPLE_STACK_PLACES.MemberStrings.places = '1=ann'; SAMPLE_STACK_PLACES:Release(); result = 1");
    ASSERT_TRUE(Until([&] { return Eval(m_b, "result = bobAt") != "0"; }));
    EXPECT_EQ(Eval(m_b, "result = bobAt"), "2");
    EXPECT_TRUE(Until([&] { return Eval(m_a, "result = SAMPLE_STACK_PLACES.MemberStrings.places") == "1=ann;2=bob"; }));
}
