// Two participants run "Sample" over the loopback relay: what one's script
// makes reaches the other's script through the other's own item table, Lua
// state and event manager, and only the owner's changes travel.

#include <gtest/gtest.h>

#include "SampleParticipants.h"
#include "items/C_TItem.h"
#include "items/I_TItem.h"
#include "support/LogCapture.h"
#include "synch/I_TProperty.h"
#include "zek/C_ZEKSynchObject.h"

using namespace sampleparticipants;

namespace {

class SampleTwoClients : public SampleParticipants
{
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
              "pawn:SetMove(true); pawn:SetKeepOwnership(true); "
              "TSetParent(pawn:GetID(), 52); result = 1");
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
    EXPECT_EQ(Eval(m_b, "local p = " + pawn + "; result = p:GetCurrentBitmapIndex() .. ' ' .. "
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
}

}  // namespace
