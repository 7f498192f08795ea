#include <algorithm>

#include <gtest/gtest.h>

#include "items/ItemTableFixture.h"

using namespace itemtable;

namespace {

constexpr unsigned short kValue = 320;

} // namespace

// The per-tick pass visits the items that have work, not the whole table.
class UpdatePass : public ItemTableFixture
{
protected:
    // Settled items with a value property, visited once so that nothing is
    // left for the next pass.
    QList<I_TItem*> Items(int count)
    {
        QList<I_TItem*> items;
        for (int i = 0; i < count; ++i) {
            I_TItem* item = Settled();
            item->CreateProperty(kValue, I_TProperty::TLong, 1, false);
            items.append(item);
        }
        m_table->UpdateAllItem();
        m_table->visited.clear();
        m_client->sent.clear();
        return items;
    }
};

TEST_F(UpdatePass, VisitsOnlyChangedItemsInIdOrderAndSendsEachOnce)
{
    const QList<I_TItem*> items = Items(40);
    m_table->UpdateAllItem();
    EXPECT_TRUE(m_table->visited.isEmpty());
    EXPECT_EQ(m_table->QueuedForUpdateCount(), 0U);

    // Changed twice before the pass, in descending id: one visit each, in
    // ascending id, and one update request each.
    for (int round = 0; round < 2; ++round) {
        items[30]->SetPropertyValue(kValue, 0, round + 1, false);
        items[7]->SetPropertyValue(kValue, 0, round + 1, false);
    }
    EXPECT_EQ(m_table->QueuedForUpdateCount(), 2U);
    m_table->UpdateAllItem();
    EXPECT_EQ(m_table->visited, (QList<unsigned int>{items[7]->GetID(), items[30]->GetID()}));
    EXPECT_EQ(m_client->sent.size(), 2);
    EXPECT_FALSE(items[7]->ItemChanged());

    m_table->visited.clear();
    m_table->UpdateAllItem();
    EXPECT_TRUE(m_table->visited.isEmpty());
}

// What the scripts do while the pass runs: items removed, destroyed, made or
// changed. A removed or destroyed item is not visited; a new or changed one
// waits for the next pass.
TEST_F(UpdatePass, ItemsRemovedOrMadeDuringThePass)
{
    const QList<I_TItem*> items = Items(4);
    const unsigned int first = items[0]->GetID();
    const unsigned int destroyed = items[1]->GetID();
    const unsigned int removed = items[2]->GetID();
    const unsigned int later = items[3]->GetID();
    for (I_TItem* item : items)
        item->SetPropertyValue(kValue, 0, 5, false);
    unsigned int made = 0;
    m_table->beforeVisit = [&](I_TItem* item) {
        if (item->GetID() != first || made != 0)
            return;
        m_table->DeleteItem(destroyed);
        m_table->CleanDeletedItems();
        m_table->RemoveItem(removed);
        items[3]->SetPropertyValue(kValue, 0, 6, false);
        made = m_table->CreateItem(1, false, 0)->GetID();
    };
    m_table->UpdateAllItem();
    EXPECT_EQ(m_table->visited, (QList<unsigned int>{first, later}));
    EXPECT_FALSE(m_table->ItemExists(destroyed));

    m_table->visited.clear();
    m_table->Update(true);
    EXPECT_EQ(m_table->visited, (QList<unsigned int>{made}));
}

TEST_F(UpdatePass, AnItemDestroyedWhileListedLeavesTheList)
{
    const QList<I_TItem*> items = Items(3);
    const unsigned int id = items[1]->GetID();
    items[1]->SetPropertyValue(kValue, 0, 9, false);
    items[2]->SetPropertyValue(kValue, 0, 9, false);
    EXPECT_EQ(m_table->QueuedForUpdateCount(), 2U);
    m_table->DeleteItem(id);
    m_table->CleanDeletedItems();
    EXPECT_EQ(m_table->QueuedForUpdateCount(), 1U);
    m_table->UpdateAllItem();
    EXPECT_EQ(m_table->visited, (QList<unsigned int>{items[2]->GetID()}));
}

// Items the table took out between two passes, still alive: one removed and
// changed again is not visited (nor sent); one handed to a container is
// visited as a referenced item, after the owned ones.
TEST_F(UpdatePass, ItemsTakenOutBetweenPassesAreSeenAsTheTableHoldsThem)
{
    const QList<I_TItem*> items = Items(3);
    for (I_TItem* item : items)
        item->SetPropertyValue(kValue, 0, 1, false);
    m_table->UpdateAllItem();
    m_table->visited.clear();
    m_client->sent.clear();

    const unsigned int removed = items[0]->GetID();
    const unsigned int handed = items[1]->GetID();
    m_table->RemoveItem(removed);
    m_table->RemoveItemOwnership(handed);
    for (I_TItem* item : items)
        item->SetPropertyValue(kValue, 0, 2, false);
    m_table->UpdateAllItem();
    EXPECT_EQ(m_table->visited, (QList<unsigned int>{items[2]->GetID(), handed}));
    // Back to the table, which destroys it with the others.
    m_table->RemoveRefItem(handed);
    EXPECT_TRUE(m_table->AddItem(static_cast<I_TSynchItem*>(items[1])));
}

// A board leaving or a script clearing it destroys listed items by the
// hundred: the others stay listed in order, and items made afterwards (maybe
// where destroyed ones lived) are listed and visited.
TEST_F(UpdatePass, ManyItemsDestroyedWhileListedLeaveTheOthersListed)
{
    const QList<I_TItem*> items = Items(30);
    QList<unsigned int> kept;
    QList<unsigned int> doomed;
    for (int i = 0; i < items.size(); ++i) {
        items[i]->SetPropertyValue(kValue, 0, 3, false);
        (i % 3 == 0 ? doomed : kept).append(items[i]->GetID());
    }
    for (unsigned int id : doomed)
        m_table->DeleteItem(id);
    m_table->CleanDeletedItems();
    EXPECT_EQ(m_table->QueuedForUpdateCount(), static_cast<std::size_t>(kept.size()));
    QList<I_TItem*> made;
    for (int i = 0; i < 5; ++i) {
        made.append(Settled());
        made.last()->CreateProperty(kValue, I_TProperty::TLong, 1, false);
    }
    m_table->UpdateAllItem();
    QList<unsigned int> expected = kept;
    for (I_TItem* item : made)
        expected.append(item->GetID());
    EXPECT_EQ(m_table->visited, expected);
}

// Leaving drops the listed items with the table; the next board's items,
// maybe where the old ones lived, are listed and visited in id order.
TEST_F(UpdatePass, ATableShutWithListedItemsListsTheNextBoardsItems)
{
    const QList<I_TItem*> items = Items(20);
    for (I_TItem* item : items)
        item->SetPropertyValue(kValue, 0, 4, false);
    EXPECT_EQ(m_table->QueuedForUpdateCount(), static_cast<std::size_t>(items.size()));
    m_table->Shut();
    EXPECT_EQ(m_table->QueuedForUpdateCount(), 0U);

    m_table->Init();
    m_table->visited.clear();
    const QList<I_TItem*> next = Items(20);
    for (int i = next.size() - 1; i >= 0; --i)
        next[i]->SetPropertyValue(kValue, 0, 5, false);
    EXPECT_EQ(m_table->QueuedForUpdateCount(), static_cast<std::size_t>(next.size()));
    m_table->UpdateAllItem();
    QList<unsigned int> expected;
    for (I_TItem* item : next)
        expected.append(item->GetID());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(m_table->visited, expected);
}
