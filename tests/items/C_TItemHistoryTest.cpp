#include "items/C_TItemHistory.h"

#include "items/ItemTableFixture.h"
#include "support/LogCapture.h"
#include "synch/C_TSynchItem.h"

#include <iterator>

using namespace itemtable;

namespace {

constexpr unsigned short kValue = 320;

int Value(I_TItem* item)
{
    int value = -1;
    item->GetPropertyValue(kValue, 0, &value);
    return value;
}

} // namespace

// The core's table with its history, and board items whose value property
// is changed through recorded steps.
class ItemHistory : public ItemTableFixture
{
protected:
    void SetUp() override
    {
        ItemTableFixture::SetUp();
        m_history = m_table->GetHistory();
        ASSERT_NE(m_history, nullptr);
    }

    I_TItem* NewItem(int value)
    {
        I_TItem* item = Settled();
        item->CreateProperty(kValue, I_TProperty::TLong, 1, false);
        item->SetPropertyValue(kValue, 0, value, true);
        return item;
    }

    // One recorded step: value from → to.
    void Change(I_TItem* item, int to)
    {
        m_history->StartChangeItem(item);
        item->SetPropertyValue(kValue, 0, to, true);
        m_history->EndChangeItem(item);
    }

    int Messages81() const { return m_gui.messages.filter(QRegExp(QStringLiteral("^81/"))).size(); }

    C_TItemHistory* m_history = nullptr;
};

TEST_F(ItemHistory, UndoAndRedoOfOneStep)
{
    I_TItem* item = NewItem(1);
    m_events.queued.clear();
    m_gui.messages.clear();
    EXPECT_FALSE(m_history->CanUndo());
    EXPECT_FALSE(m_history->Undo());
    EXPECT_FALSE(m_history->Redo());
    EXPECT_TRUE(m_events.queued.isEmpty());
    EXPECT_TRUE(m_gui.messages.isEmpty());

    Change(item, 2);
    EXPECT_EQ(m_events.Queued(S_TEvent::OnHistoryChanged), 2);
    EXPECT_EQ(Messages81(), 2);
    EXPECT_EQ(m_gui.messages.last(), QStringLiteral("81/1"));

    struct Row
    {
        const char* step;
        // A flag, not a member-function pointer: GCC 12's vptr sanitizer
        // checks the wrong object on such a call and reports a stack fault.
        bool undo;
        bool result;
        int value;
        bool canUndo;
        bool canRedo;
        QString message;
    };
    const Row rows[] = {
        {"undo", true, true, 1, false, true, QStringLiteral("81/2")},
        {"second undo", true, false, 1, false, true, QString()},
        {"redo", false, true, 2, true, false, QStringLiteral("81/1")},
        {"second redo", false, false, 2, true, false, QString()},
        {"undo again", true, true, 1, false, true, QStringLiteral("81/2")},
    };
    for (const Row& row : rows) {
        m_events.queued.clear();
        m_gui.messages.clear();
        EXPECT_EQ(row.undo ? m_history->Undo() : m_history->Redo(), row.result) << row.step;
        EXPECT_EQ(Value(item), row.value) << row.step;
        EXPECT_EQ(m_history->CanUndo(), row.canUndo) << row.step;
        EXPECT_EQ(m_history->CanRedo(), row.canRedo) << row.step;
        if (!row.result) {
            EXPECT_TRUE(m_events.queued.isEmpty()) << row.step;
            EXPECT_TRUE(m_gui.messages.isEmpty()) << row.step;
            continue;
        }
        // One history notice, then the undo or redo event with the item id.
        ASSERT_EQ(m_events.queued.size(), 2) << row.step;
        EXPECT_EQ(m_events.queued[0].m_type, S_TEvent::OnHistoryChanged);
        EXPECT_EQ(m_events.queued[0].m_bValue, row.canUndo);
        EXPECT_EQ(m_events.queued[0].m_bValue2, row.canRedo);
        EXPECT_EQ(m_events.queued[1].m_type, row.undo ? S_TEvent::OnUndo : S_TEvent::OnRedo);
        EXPECT_EQ(m_events.queued[1].m_ID32, item->GetID());
        EXPECT_EQ(m_gui.messages, QStringList{row.message}) << row.step;
    }
}

TEST_F(ItemHistory, ThirdStepOverwritesTheOldest)
{
    I_TItem* item = NewItem(1);
    Change(item, 2);
    Change(item, 3);
    Change(item, 4);
    EXPECT_TRUE(m_history->Undo());
    EXPECT_EQ(Value(item), 3);
    EXPECT_FALSE(m_history->Undo());
    EXPECT_EQ(Value(item), 3);
    EXPECT_TRUE(m_history->Redo());
    EXPECT_EQ(Value(item), 4);
}

// The table's one step is the newest change: a drag the script left open
// does not take the place of the stroke drawn after it.
TEST_F(ItemHistory, TheStepUndoneIsTheNewestEvenAfterADragLeftOpen)
{
    I_TItem* token = NewItem(1);
    I_TItem* stroke = Settled(C_TItemManager::FLAG_KEEP_OWNERSHIP);
    m_history->StartChangeItem(token);
    token->SetPropertyValue(kValue, 0, 2, true);
    m_history->NewItem(stroke);

    EXPECT_TRUE(m_history->Undo());
    EXPECT_TRUE(stroke->IsTrashed());
    EXPECT_EQ(Value(token), 2);
    EXPECT_FALSE(m_history->Undo());
    EXPECT_TRUE(m_history->Redo());
    EXPECT_FALSE(stroke->IsTrashed());
    EXPECT_TRUE(m_history->Undo());
    EXPECT_TRUE(stroke->IsTrashed());
    EXPECT_EQ(Value(token), 2);
}

TEST_F(ItemHistory, AFullRingOverwritesTheOldestStep)
{
    // Depth 2: two steps can be undone in a row, the third oldest is gone.
    C_TItemHistory ring(2);
    I_TItem* item = NewItem(1);
    for (int to = 2; to <= 5; ++to) {
        ring.StartChangeItem(item);
        item->SetPropertyValue(kValue, 0, to, true);
        ring.EndChangeItem(item);
    }
    EXPECT_TRUE(ring.Undo());
    EXPECT_EQ(Value(item), 4);
    EXPECT_TRUE(ring.Undo());
    EXPECT_EQ(Value(item), 3);
    EXPECT_FALSE(ring.Undo());
    EXPECT_EQ(Value(item), 3);
    EXPECT_TRUE(ring.Redo());
    EXPECT_TRUE(ring.Redo());
    EXPECT_EQ(Value(item), 5);
    EXPECT_FALSE(ring.Redo());
}

// The board's steps, whatever made them, are walked back and forth in the
// order they were made: a drag the script left open, a stroke, a removal,
// then undo to the start and redo to the end, twice.
TEST_F(ItemHistory, EveryStepIsWalkedBothWaysInOrder)
{
    // The table keeps one step; the order rules hold at any depth.
    C_TItemHistory ring(8);
    C_TItemHistory* history = &ring;
    I_TItem* token = NewItem(1);
    I_TItem* other = NewItem(10);
    I_TItem* page = NewItem(0);
    I_TItem* stroke = Settled(C_TItemManager::FLAG_KEEP_OWNERSHIP);

    // A drag whose release closes nothing: the next step closes it first.
    history->StartChangeItem(token);
    token->SetPropertyValue(kValue, 0, 2, true);
    history->NewItem(stroke);
    // A second drag left open, then a third one started on another item.
    history->StartChangeItem(token);
    token->SetPropertyValue(kValue, 0, 3, true);
    history->StartChangeItem(other);
    other->SetPropertyValue(kValue, 0, 11, true);
    history->EndChangeItem(other);
    history->DeleteItem(page);

    // Each state of the board, oldest first.
    struct State
    {
        int token;
        int other;
        bool strokeShown;
        bool pageShown;
    };
    const State states[] = {
        {1, 10, false, true}, {2, 10, false, true}, {2, 10, true, true},
        {3, 10, true, true},  {3, 11, true, true},  {3, 11, true, false},
    };
    const int last = static_cast<int>(std::size(states)) - 1;
    const auto expect = [&](int index, const char* step) {
        const State& state = states[index];
        EXPECT_EQ(Value(token), state.token) << step << " " << index;
        EXPECT_EQ(Value(other), state.other) << step << " " << index;
        EXPECT_EQ(!stroke->IsTrashed(), state.strokeShown) << step << " " << index;
        EXPECT_EQ(!page->IsTrashed(), state.pageShown) << step << " " << index;
    };
    expect(last, "recorded");
    for (int round = 0; round < 2; ++round) {
        for (int index = last - 1; index >= 0; --index) {
            EXPECT_TRUE(history->Undo()) << index;
            expect(index, "undo");
        }
        EXPECT_FALSE(history->Undo());
        EXPECT_FALSE(history->CanUndo());
        for (int index = 1; index <= last; ++index) {
            EXPECT_TRUE(history->Redo()) << index;
            expect(index, "redo");
        }
        EXPECT_FALSE(history->Redo());
        EXPECT_FALSE(history->CanRedo());
    }
    // A redo keeps the steps before it: back and forth in the middle.
    EXPECT_TRUE(history->Undo());
    EXPECT_TRUE(history->Undo());
    EXPECT_TRUE(history->Redo());
    expect(last - 1, "redo in the middle");
    for (int index = last - 2; index >= 0; --index) {
        EXPECT_TRUE(history->Undo()) << index;
        expect(index, "undo after a redo");
    }
}

TEST_F(ItemHistory, UndoDuringAnOpenChangeRestoresTheStart)
{
    I_TItem* item = NewItem(5);
    m_history->StartChangeItem(item);
    item->SetPropertyValue(kValue, 0, 8, true);
    EXPECT_TRUE(m_history->CanUndo());
    EXPECT_TRUE(m_history->Undo());
    EXPECT_FALSE(m_history->HasPendingChange());
    EXPECT_EQ(Value(item), 5);
    EXPECT_TRUE(m_history->Redo());
    EXPECT_EQ(Value(item), 8);
}

TEST_F(ItemHistory, NewItemUndoneGoesToTheTrashAndANewStepDeletesIt)
{
    I_TItem* created = Settled(C_TItemManager::FLAG_KEEP_OWNERSHIP);
    const unsigned int id = created->GetID();
    m_history->NewItem(created);
    EXPECT_TRUE(m_history->Undo());
    ASSERT_FALSE(m_client->restored.isEmpty());
    EXPECT_EQ(m_client->restored.last(), qMakePair(id, 99U));
    EXPECT_TRUE(created->IsTrashed());

    // The undone creation is dropped by the next step, and with it the item
    // that only that step still held.
    I_TItem* other = NewItem(1);
    Change(other, 2);
    EXPECT_FALSE(m_table->ItemExists(id));
    EXPECT_TRUE(m_table->ItemExists(other->GetID()));
}

TEST_F(ItemHistory, DeleteItemMovesToTheTrashAndUndoBringsItBack)
{
    I_TItem* item = NewItem(1);
    const unsigned int id = item->GetID();
    LogCapture log;
    m_history->DeleteItem(item);
    EXPECT_TRUE(log.Contains("C_TItemHistory::DeleteItem id " + QString::number(id)));
    EXPECT_TRUE(item->IsTrashed());
    EXPECT_EQ(m_client->restored.last(), qMakePair(id, 99U));
    EXPECT_TRUE(m_history->Undo());
    EXPECT_EQ(item->GetParentID(), 1U);
    EXPECT_FALSE(item->IsTrashed());
}

TEST_F(ItemHistory, CleanItemFormHistory)
{
    I_TItem* first = NewItem(1);
    I_TItem* second = NewItem(1);
    Change(first, 2);
    Change(second, 2);
    // Only the oldest step mentions the first item: that step alone goes.
    m_history->CleanItemFormHistory(first->GetID());
    EXPECT_TRUE(m_history->CanUndo());
    EXPECT_TRUE(m_history->Undo());
    EXPECT_EQ(Value(second), 1);
    EXPECT_EQ(Value(first), 2);

    // The newest step mentions the item: the history is emptied.
    EXPECT_TRUE(m_history->Redo());
    m_gui.messages.clear();
    m_history->CleanItemFormHistory(second->GetID());
    EXPECT_FALSE(m_history->CanUndo());
    EXPECT_FALSE(m_history->CanRedo());
    EXPECT_EQ(m_gui.messages, QStringList{QStringLiteral("81/0")});

    // An item leaving the table forgets its steps through the table's hook.
    Change(first, 3);
    m_table->DeleteItem(first->GetID());
    EXPECT_FALSE(m_history->CanUndo());
}

TEST_F(ItemHistory, StepsWithoutBothHalvesAreNotRecorded)
{
    I_TItem* item = NewItem(1);
    m_history->EndChangeItem(item);
    m_history->AddAction(item->Clone(), nullptr);
    m_history->NewItem(nullptr);
    m_history->DeleteItem(nullptr);
    EXPECT_FALSE(m_history->CanUndo());
    EXPECT_TRUE(m_gui.messages.isEmpty());

    LogCapture log;
    I_TItem* other = NewItem(1);
    m_history->StartChangeItem(item);
    m_history->EndChangeItem(other);
    EXPECT_TRUE(log.Contains("C_TItemHistory::EndChangeItem() Items ID change between start and end"));
    EXPECT_TRUE(m_history->CanUndo());
}
