// Two participants share one board through a loopback logical server: items
// travel between them and change owners on the production path.

#include <gtest/gtest.h>

#include "items/C_TItemHistory.h"
#include "support/LogCapture.h"
#include "support/TwoParticipantsBoard.h"

using namespace twoparticipants;

namespace {

class TwoClientsBoard : public TwoParticipantsBoard
{
protected:
    static unsigned long long Owner(Participant& p, unsigned int id)
    {
        I_TItem* item = Item(p, id);
        return item ? item->GetOwner() : ~0ULL;
    }
    static float X(Participant& p, unsigned int id)
    {
        float x = -1;
        I_TItem* item = Item(p, id);
        if (item)
            item->GetPropertyValue(PROPERTY_POSITION_VALUE, 0, &x);
        return x;
    }

    // The participant moves an item it owns; sent with its next tick.
    void Move(Participant& p, unsigned int id, float x)
    {
        Enter(p);
        ASSERT_TRUE(Item(p, id)->SetPropertyValue(PROPERTY_POSITION_VALUE, 0, x, false));
    }

    // A's new board item at x, announced and seen by B.
    unsigned int Create(float x)
    {
        Enter(m_a);
        I_TItem* item = m_a.table->CreateItem(C_TItemManager::kRoot, false, 0);
        if (!item)
            return 0;
        item->CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 5, false);
        item->SetPropertyValue(PROPERTY_POSITION_VALUE, 0, x, true);
        const unsigned int id = item->GetID();
        if (!Until([&] { return Item(m_b, id) != nullptr; }))
            return 0;
        return id;
    }

    bool Acquire(Participant& p, unsigned int id)
    {
        Enter(p);
        return C_TClientSynchItem::getInstance()->Acquire(id);
    }
};

TEST_F(TwoClientsBoard, BothJoinAndAnItemTravelsBetweenOwners)
{
    Join();
    if (HasFatalFailure())
        return;

    // A creates an item: it reaches B free, at A's position.
    const unsigned int id = Create(10.0F);
    ASSERT_NE(id, 0U);
    EXPECT_EQ(Owner(m_b, id), 0U);
    EXPECT_FLOAT_EQ(X(m_b, id), 10.0F);

    // A takes it and moves it: B learns the owner, then sees the move.
    ASSERT_TRUE(Acquire(m_a, id));
    ASSERT_TRUE(Until([&] { return Owner(m_a, id) == m_a.user && Owner(m_b, id) == m_a.user; }));
    Move(m_a, id, 250.0F);
    ASSERT_TRUE(Until([&] { return X(m_b, id) == 250.0F; }));

    // B's attempt is refused: the item stays A's everywhere, A keeps moving it.
    {
        LogCapture log;
        ASSERT_TRUE(Acquire(m_b, id));
        ASSERT_TRUE(Until([&] { return m_relay.Refused(MSG_ASK_ACQUIRE) == 1; }));
        ASSERT_TRUE(Until([&] { return log.Contains("Receive Acquire refuse for item " + QString::number(id)); }));
    }
    EXPECT_EQ(m_relay.Owner(id), m_a.user);
    EXPECT_EQ(Owner(m_a, id), m_a.user);
    EXPECT_EQ(Owner(m_b, id), m_a.user);
    Move(m_a, id, 300.0F);
    ASSERT_TRUE(Until([&] { return X(m_b, id) == 300.0F; }));

    // A releases it; B takes it and moves it, and A sees the move.
    Enter(m_a);
    ASSERT_TRUE(C_TClientSynchItem::getInstance()->Release(Item(m_a, id)));
    ASSERT_TRUE(Until([&] { return Owner(m_a, id) == 0 && Owner(m_b, id) == 0; }));
    ASSERT_TRUE(Acquire(m_b, id));
    ASSERT_TRUE(Until([&] { return Owner(m_b, id) == m_b.user && Owner(m_a, id) == m_b.user; }));
    EXPECT_FLOAT_EQ(X(m_b, id), 300.0F);
    Move(m_b, id, 42.0F);
    ASSERT_TRUE(Until([&] { return X(m_a, id) == 42.0F; }));
    EXPECT_EQ(m_relay.Refused(MSG_ASK_UPDATE_ITEM), 0);
    EXPECT_EQ(m_relay.Refused(MSG_ASK_RELEASE), 0);
}

// The room panel's undo and redo reach the table's history through the core:
// the move A takes back leaves B's board too, and the redo brings it back.
TEST_F(TwoClientsBoard, TheCoresUndoAndRedoTakeAMoveBackAndForthOnEveryBoard)
{
    Join();
    if (HasFatalFailure())
        return;
    const unsigned int id = Create(10.0F);
    ASSERT_NE(id, 0U);
    ASSERT_TRUE(Acquire(m_a, id));
    // A may move it once its own board knows it holds it: the grant reaches
    // each board from the server, in no fixed order.
    ASSERT_TRUE(Until([&] { return Owner(m_a, id) == m_a.user && Owner(m_b, id) == m_a.user; }));

    Enter(m_a);
    EXPECT_FALSE(m_core->Undo()) << "nothing was recorded yet";
    C_TItemHistory* history = m_a.table->GetHistory();
    history->StartChangeItem(Item(m_a, id));
    Move(m_a, id, 250.0F);
    history->EndChangeItem(Item(m_a, id));
    ASSERT_TRUE(Until([&] { return X(m_b, id) == 250.0F; }));

    Enter(m_a);
    EXPECT_TRUE(m_core->Undo());
    // A's own board takes the restored state as every other's does, from the server.
    ASSERT_TRUE(Until([&] { return X(m_b, id) == 10.0F && X(m_a, id) == 10.0F; }));

    Enter(m_a);
    EXPECT_TRUE(m_core->Redo());
    ASSERT_TRUE(Until([&] { return X(m_b, id) == 250.0F && X(m_a, id) == 250.0F; }));
    Enter(m_a);
    EXPECT_FALSE(m_core->Redo()) << "the one step was made again already";
}

} // namespace
