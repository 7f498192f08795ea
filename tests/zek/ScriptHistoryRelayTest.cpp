// A participant's script undoes and redoes its own move over the loopback
// relay: the restored state is the room's, so the other participant's
// board follows, while each participant keeps a history of its own.

#include <gtest/gtest.h>

#include "SampleParticipants.h"
#include "global/RecordIds.h"

using namespace sampleparticipants;

namespace {

constexpr unsigned short kPosition = 1;

class ScriptHistoryRelay : public SampleParticipants
{
protected:
    // A's pawn at (-20, 10), seen by both; "pawn" and the history "h" in A's script.
    unsigned int Pawn(bool keepOwnership)
    {
        Eval(m_a, std::string("red, blue = MakePawnBitmaps(); pawn = ZEK.Sprite.Pawn(0, true); pawn:SetClass('Pawn'); "
                              "pawn:AddBitmap(red); pawn:SetKeepOwnership(")
                      + (keepOwnership ? "true" : "false")
                      + "); TSetParent(pawn:GetID(), 52); pawn:SetPos(-20, 10, 0); h = ZEK.History(); result = 1");
        const unsigned int id = IdOf(m_a, "pawn");
        EXPECT_TRUE(Until([&] { return Elements(m_b, id, kPosition) == Elements(m_a, id, kPosition); }));
        return id;
    }
    void UndoAndRedoReachBoth(bool keepOwnership);
    // Whether both tables settle with the pawn's position starting so.
    bool BothAt(unsigned int id, const std::string& start)
    {
        return Until([&] {
            const std::string a = Elements(m_a, id, kPosition);
            return a.compare(0, start.size(), start) == 0 && Elements(m_b, id, kPosition) == a;
        });
    }
};

// Undo and redo of A's move of a pawn: both tables follow each step, and B's
// own history holds none of A's steps.
void ScriptHistoryRelay::UndoAndRedoReachBoth(bool keepOwnership)
{
    Join();
    if (HasFatalFailure())
        return;
    Eval(m_b, "red, blue = MakePawnBitmaps(); result = 1");
    const unsigned int id = Pawn(keepOwnership);
    ASSERT_TRUE(BothAt(id, "[-20, 10, ")) << Elements(m_a, id, kPosition) << " / " << Elements(m_b, id, kPosition);
    if (!keepOwnership) {
        Eval(m_a, "TAcquire(pawn:GetID()); result = 1");
        ASSERT_TRUE(Until([&] { return Item(m_a, id)->GetOwner() == m_a.user; }));
    }

    Eval(m_a, "h:StartChangeObject(pawn); pawn:SetPos(30, -5, 0); h:EndChangeObject(pawn); result = 1");
    ASSERT_TRUE(BothAt(id, "[30, -5, ")) << Elements(m_b, id, kPosition);

    EXPECT_EQ(Eval(m_a, "result = tostring(h:Undo())"), "true");
    EXPECT_TRUE(BothAt(id, "[-20, 10, ")) << Elements(m_a, id, kPosition) << " / " << Elements(m_b, id, kPosition);
    EXPECT_EQ(Eval(m_b, "local h = ZEK.History(); result = tostring(h:CanUndo()) .. tostring(h:CanRedo())"),
              "falsefalse");

    // The undo gave the pawn back to the room: the redo takes it again.
    EXPECT_EQ(Eval(m_a, "result = tostring(h:Redo())"), "true");
    EXPECT_TRUE(BothAt(id, "[30, -5, ")) << Elements(m_a, id, kPosition) << " / " << Elements(m_b, id, kPosition);
    EXPECT_EQ(m_relay.Refused(MSG_ASK_TRY_CHANGE_ITEM), 0);
}

TEST_F(ScriptHistoryRelay, AnUndoneMoveOfAPawnTheRoomHandsBackReachesTheOther)
{
    UndoAndRedoReachBoth(false);
}

TEST_F(ScriptHistoryRelay, AnUndoneMoveOfAPawnItsOwnerKeepsReachesTheOther)
{
    UndoAndRedoReachBoth(true);
}

TEST_F(ScriptHistoryRelay, AnUndoOfAPawnAnotherParticipantHoldsChangesNothing)
{
    Join();
    if (HasFatalFailure())
        return;
    Eval(m_b, "red, blue = MakePawnBitmaps(); result = 1");
    const unsigned int id = Pawn(false);
    Eval(m_a, "TAcquire(pawn:GetID()); result = 1");
    ASSERT_TRUE(Until([&] { return Item(m_a, id)->GetOwner() == m_a.user; }));
    Eval(m_a, "h:StartChangeObject(pawn); pawn:SetPos(30, -5, 0); h:EndChangeObject(pawn); TRelease(pawn:GetID()); "
              "result = 1");
    ASSERT_TRUE(Until([&] { return Item(m_b, id)->GetOwner() == 0 && Item(m_a, id)->GetOwner() == 0; }));
    Eval(m_b, "TAcquire(" + std::to_string(id) + "); result = 1");
    ASSERT_TRUE(Until([&] { return Item(m_a, id)->GetOwner() == m_b.user; }));

    Eval(m_a, "h:Undo(); result = 1");
    EXPECT_TRUE(Until([&] { return m_relay.Refused(MSG_ASK_TRY_CHANGE_ITEM) == 1; }));
    Settle();
    EXPECT_TRUE(BothAt(id, "[30, -5, ")) << Elements(m_a, id, kPosition) << " / " << Elements(m_b, id, kPosition);
    EXPECT_EQ(Item(m_a, id)->GetOwner(), m_b.user);
}

} // namespace
