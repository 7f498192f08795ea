#include <memory>

#include <gtest/gtest.h>

#include "SynchTestSupport.h"
#include "support/LogCapture.h"
#include "synch/C_TSynchItemManager.h"

using synchtest::CountedItem;
using synchtest::MakeItem;

namespace {

C_TSynchItem* ZoneItem(unsigned int id, unsigned int parent, unsigned char zone = 1, unsigned char type = 1)
{
    C_TSynchItem* item = MakeItem(id, 3, type);
    item->SetParentID(parent);
    item->SetZone(zone);
    return item;
}

QList<unsigned int> RecordIds(const C_TByteArray& bytes)
{
    QList<unsigned int> ids;
    unsigned short count = 0;
    unsigned int pos = bytes.GetData(1U, count);
    for (unsigned short i = 0; i < count; ++i) {
        C_TByteArray record;
        pos = bytes.GetData(pos, record);
        unsigned int id = 0;
        record.GetData(1U, id);
        ids.append(id);
    }
    EXPECT_EQ(pos, static_cast<unsigned int>(bytes.size()));
    return ids;
}

} // namespace

TEST(ZoneTable, ParentsComeBeforeChildrenAndLinkLinesLast)
{
    C_TSynchItemManager table;
    table.AddItem(ZoneItem(10, 30));
    table.AddItem(ZoneItem(20, 0));
    table.AddItem(ZoneItem(30, 0));
    table.AddItem(ZoneItem(5, 0, 1, 13));
    table.AddItem(ZoneItem(6, 0, 1, 1));
    const C_TByteArray bytes = table.Serialize(1);
    EXPECT_EQ(RecordIds(bytes), (QList<unsigned int>{6, 30, 10, 20, 5}));
    EXPECT_EQ(static_cast<int>(table.SerializeSize(1)), bytes.size());
}

TEST(ZoneTable, ParentThatIsAMemberBringsItsOutermostContainer)
{
    C_TSynchItemManager table;
    table.AddItem(ZoneItem(2, 41));
    C_TSynchItem* container = ZoneItem(40, 0);
    container->AddMember(MakeItem(41, 3));
    table.AddItem(container);
    EXPECT_EQ(table.GetItem(41)->GetMemberOf(), container);
    EXPECT_EQ(RecordIds(table.Serialize()), (QList<unsigned int>{40, 2}));

    // A parent that is a member of no table item is logged and skipped.
    C_TSynchItem stray(50, 1, QString());
    table.AddRefItem(&stray);
    table.AddItem(ZoneItem(3, 50));
    LogCapture log;
    EXPECT_EQ(RecordIds(table.Serialize()), (QList<unsigned int>{40, 2, 3}));
    EXPECT_TRUE(log.Contains("C_TSynchItemManager::Serialize() found a parent not in m_items : id 50"));
    table.RemoveItem(3);
    table.Update(false);
}

TEST(ZoneTable, ZoneFilterAndEachItemOnce)
{
    C_TSynchItemManager table;
    table.AddItem(ZoneItem(1, 0, 1));
    table.AddItem(ZoneItem(2, 1, 2));
    table.AddItem(ZoneItem(3, 2, 2));
    table.AddItem(ZoneItem(4, 0, 2, 13));
    table.AddItem(ZoneItem(7, 4, 2)); // hangs under a link line
    EXPECT_EQ(RecordIds(table.Serialize(2)), (QList<unsigned int>{2, 3, 4, 7}));
    EXPECT_EQ(RecordIds(table.Serialize(255)), (QList<unsigned int>{1, 2, 3, 4, 7}));
    EXPECT_EQ(RecordIds(table.Serialize(9)), QList<unsigned int>{});
    for (unsigned char zone : {1, 2, 9, 255})
        EXPECT_EQ(static_cast<int>(table.SerializeSize(zone)), table.Serialize(zone).size()) << int(zone);
}

TEST(ZoneTable, ParentCycleIsLoggedAndBounded)
{
    C_TSynchItemManager table;
    table.AddItem(ZoneItem(1, 2));
    table.AddItem(ZoneItem(2, 1));
    table.AddItem(ZoneItem(3, 3)); // its own parent
    LogCapture log;
    const C_TByteArray bytes = table.Serialize();
    EXPECT_EQ(RecordIds(bytes), (QList<unsigned int>{1, 2, 3}));
    EXPECT_EQ(log.Count("Too Much recursion in parents / member of for item id 1"), 1);
    EXPECT_EQ(log.Count("Too Much recursion in parents / member of for item id 2"), 1);
    EXPECT_EQ(log.Count("Too Much recursion in parents / member of for item id 3"), 1);
    EXPECT_EQ(static_cast<int>(table.SerializeSize()), bytes.size());
}

TEST(ZoneTable, MembersAreReferencedNotWritten)
{
    C_TSynchItemManager table;
    C_TSynchItem* container = ZoneItem(9, 0);
    container->AddMember(MakeItem(7, 3));
    container->AddMember(MakeItem(8, 3));
    table.AddItem(container);
    EXPECT_NE(table.GetItem(7), nullptr);
    EXPECT_NE(table.GetItem(8), nullptr);
    EXPECT_EQ(RecordIds(table.Serialize()), QList<unsigned int>{9});
    EXPECT_FALSE(table.AddItem(MakeItem(7, 3))); // destroyed: the id is taken
    EXPECT_TRUE(table.RemoveItem(9));
    EXPECT_EQ(table.GetItem(7), nullptr);
    EXPECT_FALSE(table.RemoveItem(9));
}

TEST(ZoneTable, DeserializeIsAllOrNothingAndReplacesCleanly)
{
    C_TSynchItemManager source;
    for (unsigned int id : {1u, 2u, 3u})
        source.AddItem(ZoneItem(id, 0));
    C_TByteArray bytes = source.Serialize();

    C_TByteArray shortOne(bytes.left(bytes.size() - static_cast<int>(source.GetItem(3)->SerializeSize()) - 2));
    C_TSynchItemManager target;
    EXPECT_FALSE(target.Deserialize(shortOne));
    EXPECT_EQ(target.GetItem(1), nullptr);
    EXPECT_FALSE(target.Deserialize(C_TByteArray(QByteArray("\x03\x01", 2))));

    CountedItem::s_alive = 0;
    auto* old = new CountedItem(2);
    old->Acquire(3);
    old->AddMember(MakeItem(70, 3));
    target.AddItem(old);
    ASSERT_TRUE(target.Deserialize(bytes));
    EXPECT_EQ(CountedItem::s_alive, 0); // the replaced item is gone
    EXPECT_EQ(target.GetItem(70), nullptr);
    EXPECT_EQ(target.Serialize(), bytes);
}

TEST(ZoneTable, CloneOwnsItsOwnItems)
{
    auto table = std::make_unique<C_TSynchItemManager>();
    C_TSynchItem* container = ZoneItem(9, 0);
    container->AddMember(MakeItem(7, 3));
    table->AddItem(container);
    table->AddItem(ZoneItem(10, 9));
    std::unique_ptr<C_TSynchItemManager> copy(table->Clone());
    EXPECT_NE(copy->GetItem(9), table->GetItem(9));
    EXPECT_EQ(copy->GetItem(7)->GetMemberOf(), copy->GetItem(9));
    EXPECT_EQ(copy->Serialize(), table->Serialize());
    table.reset();
    EXPECT_EQ(copy->GetItem(10)->GetParentID(), 9u);
}
