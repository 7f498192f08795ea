/*
 * Exercises the item table: which range an id belongs to, how new ids are handed out, who destroys
 * an item and when, and how the table is written to bytes and read back. AddItem hands an item
 * over to the table, while AddRefItem only lends it. RemoveItem hides an item at once, but it is
 * destroyed only after Update and then CleanDeletedItems. TestTable records the ids announced as
 * new or deleted, and CountedItem counts the living items, so most ownership tests reset that
 * count first.
 */
#include <memory>

#include <QStringList>
#include <QtEndian>

#include <gtest/gtest.h>

#include "SynchTestSupport.h"
#include "support/LogCapture.h"
#include "synch/C_TSynchCommonManager.h"

using synchtest::CountedItem;
using synchtest::MakeItem;
using synchtest::ServersManagerScope;
using synchtest::TestTable;

namespace {

constexpr unsigned int kBlock = C_TSynchCommonManager::kUserGlobalBlock;
constexpr unsigned int kLocal = C_TSynchCommonManager::kLocalBase;

// The ids of the records of table bytes, in order.
QList<unsigned int> RecordIds(const C_TByteArray& bytes)
{
    // Walks the byte form: a version byte, a 16-bit count, then that many records, each with its
    // length in front. GetData returns the position after what it read, which is where the next
    // read starts.
    QList<unsigned int> ids;
    unsigned short count = 0;
    unsigned int pos = bytes.GetData(1U, count);
    for (unsigned short i = 0; i < count; ++i) {
        C_TByteArray record;
        pos = bytes.GetData(pos, record);
        unsigned int id = 0;
        // Byte 0 of a record is its own version, so the id starts at byte 1.
        record.GetData(1U, id);
        ids.append(id);
    }
    return ids;
}

} // namespace

TEST(SynchTableIds, RangeBoundaries)
{
    struct Row
    {
        unsigned int id;
        bool system;
        bool userGlobal;
        bool local;
    };
    // Each pair of neighbours marks an edge. 1024 is both a system and a user global id, and the
    // ids from 1025 to 0x333332 belong to no range at all.
    const Row rows[] = {{0, true, false, false},          {1024, true, true, false},
                        {1025, false, false, false},      {0x333332, false, false, false},
                        {0x333333, false, true, false},   {0x1833331A, false, true, false},
                        {0x1833331B, false, false, true}, {0xFFFFFFFF, false, false, true}};
    for (const Row& row : rows) {
        EXPECT_EQ(C_TSynchCommonManager::IsSystem(row.id), row.system) << row.id;
        EXPECT_EQ(C_TSynchCommonManager::IsUserGlobal(row.id), row.userGlobal) << row.id;
        EXPECT_EQ(C_TSynchCommonManager::IsLocal(row.id), row.local) << row.id;
    }
}

TEST(SynchTableIds, FirstUserGlobalIdPerSlot)
{
    {
        TestTable table;
        // With no servers manager in scope there is no slot to choose a block by, and counting
        // starts at 0.
        EXPECT_EQ(table.GetNewUserGLobalID(), 0u);
        EXPECT_EQ(table.GetNewUserGLobalID(), 1u);
    }
    // Slot n starts at (n + 1) * kBlock. Slot 119 thus has the last block, from 120 * 0x333333 up
    // to 0x1833331A, directly below the first local id.
    const std::pair<signed char, unsigned int> rows[] = {{0, kBlock}, {2, 3 * kBlock}, {119, 120 * kBlock}};
    for (const auto& row : rows) {
        ServersManagerScope scope(5, row.first);
        TestTable table;
        EXPECT_EQ(table.GetNewUserGLobalID(), row.second) << int(row.first);
        EXPECT_EQ(table.GetNewUserGLobalID(), row.second + 1) << int(row.first);
    }
}

TEST(SynchTableIds, CountersSkipIdsAlreadyUsed)
{
    ServersManagerScope scope(5, 0);
    TestTable table;
    EXPECT_EQ(table.GetNewLocalID(), kLocal);
    table.AddItem(new C_TSynchItem(kLocal + 97, 1, QString()));
    // The counter had reached kLocal + 1; an added item at + 97 moves it past that id, so the next
    // one is + 98 and the gap is not filled.
    EXPECT_EQ(table.GetNewLocalID(), kLocal + 98);

    table.AddItem(new C_TSynchItem(kBlock + 50, 1, QString()));
    table.AddItem(new C_TSynchItem(2 * kBlock + 70, 1, QString())); // slot 1's block
    table.AddItem(new C_TSynchItem(kBlock + 10, 1, QString()));     // below the counter
    // Only + 50 moved the counter. The id in slot 1's block is higher, but following it would hand
    // out another user's ids, and + 10 lies below the counter, which never goes back.
    EXPECT_EQ(table.GetNewUserGLobalID(), kBlock + 51);

    // A referenced item blocks its id like an owned one: + 60 moves the next id to + 61.
    C_TSynchItem referenced(kBlock + 60, 1, QString());
    EXPECT_TRUE(table.AddRefItem(&referenced));
    EXPECT_FALSE(table.AddRefItem(&referenced));
    EXPECT_EQ(table.GetNewUserGLobalID(), kBlock + 61);
    // referenced is declared after table and so is destroyed first; without this call the table
    // would be left with a pointer to a dead item.
    table.RemoveRefItem(kBlock + 60);
}

TEST(SynchTable, DuplicateAddDestroysTheOfferedItem)
{
    CountedItem::s_alive = 0;
    {
        TestTable table;
        auto* first = new CountedItem(kBlock + 1);
        EXPECT_TRUE(table.AddItem(first));
        LogCapture log;
        // AddItem takes the item over even when it answers false: the offered one is deleted, so
        // the caller must not touch or delete it afterwards. The first stays in place.
        EXPECT_FALSE(table.AddItem(new CountedItem(kBlock + 1)));
        EXPECT_TRUE(log.Contains("C_TSynchCommonManager::AddItem() Item 3355444 already exists"));
        EXPECT_EQ(CountedItem::s_alive, 1);
        EXPECT_EQ(table.GetItem(kBlock + 1), first);
        EXPECT_FALSE(table.AddItem(nullptr));
        // Neither the duplicate nor the null pointer was announced as new.
        EXPECT_EQ(table.newIds, (QList<unsigned int>{kBlock + 1}));
    }
    EXPECT_EQ(CountedItem::s_alive, 0);
}

TEST(SynchTable, DeferredDeletion)
{
    CountedItem::s_alive = 0;
    TestTable table;
    table.AddItem(new CountedItem(11));
    table.AddItem(new CountedItem(12));
    // Removing an unknown id answers true as well, and leaves no entry in deleteIds.
    EXPECT_TRUE(table.RemoveItem(99));
    EXPECT_TRUE(table.RemoveItem(11));
    EXPECT_TRUE(table.RemoveItem(12));
    EXPECT_EQ(table.GetItem(11), nullptr);
    EXPECT_FALSE(table.ItemExists(11));
    EXPECT_EQ(table.deleteIds, (QList<unsigned int>{11, 12}));
    // Both items are out of reach by id but still alive, so pointers taken earlier stay valid
    // until CleanDeletedItems.
    EXPECT_EQ(CountedItem::s_alive, 2);
    table.Update(true);
    // The first two entries come from RemoveItem, the last two from Update, which announces each
    // item a second time. Update destroys nothing yet; it leaves two items counted by Deleted.
    EXPECT_EQ(table.deleteIds, (QList<unsigned int>{11, 12, 12, 11})); // last removed first
    EXPECT_EQ(CountedItem::s_alive, 2);
    EXPECT_EQ(table.Deleted(), 2u);
    table.CleanDeletedItems();
    EXPECT_EQ(CountedItem::s_alive, 0);

    // Owned to referenced: the table no longer destroys it.
    auto* owned = new CountedItem(20);
    table.AddItem(owned);
    // The item moves from the owned to the referenced ones: GetItem still finds it, but
    // GetItemIDList no longer lists it.
    table.RemoveItemOwnership(20);
    EXPECT_EQ(table.GetItem(20), owned);
    EXPECT_TRUE(table.GetItemIDList().isEmpty());
    table.Shut();
    EXPECT_EQ(CountedItem::s_alive, 1);
    // Shut left the item alive, so deleting it is now up to whoever took the ownership.
    delete owned;
}

TEST(SynchTable, DuplicateOwnershipDestroysTheOwnedCopy)
{
    CountedItem::s_alive = 0;
    TestTable table;
    table.AddItem(new CountedItem(21));
    // Lives on the stack, so the table must never delete this one. With the owned item of the same
    // id there are two alive.
    CountedItem referenced(21);
    EXPECT_TRUE(table.AddRefItem(&referenced)); // the reference map alone is consulted
    LogCapture log;
    // The owned item should become a reference, but that id is taken there. The table deletes its
    // own copy and keeps the reference, which leaves one item alive.
    table.RemoveItemOwnership(21);
    EXPECT_TRUE(log.Contains("C_TSynchCommonManager::RemoveItemOwnership() Duplicate item 21 delete one"));
    EXPECT_EQ(CountedItem::s_alive, 1);
    EXPECT_EQ(table.GetItem(21), &referenced);
    table.Shut();
}

namespace {

// An item that, as it dies, notes its id and what the table then holds: its
// own id and every other id of the table.
class WitnessItem : public C_TSynchItem
{
public:
    // The table and both lists are held by reference and used in the destructor, so they have to
    // outlive the item.
    WitnessItem(unsigned int id, TestTable& table, const QList<unsigned int>& ids, QStringList& seen)
        : C_TSynchItem(id, 1, QString())
        , m_table(table)
        , m_ids(ids)
        , m_seen(seen)
    {
    }
    ~WitnessItem() override
    {
        QString line = QString::number(GetID()) + ":";
        // The dying item must already be out of the table here; otherwise others could still reach
        // an object that is half destroyed.
        if (m_table.ItemExists(GetID()))
            line += " self";
        for (unsigned int id : m_ids) {
            I_TSynchItem* found = m_table.GetItem(id);
            // Marks an answer that must not occur: the dying item itself, or an item stored under
            // another id.
            if (found == this || (found && found->GetID() != id))
                line += " wrong" + QString::number(id);
            else if (found)
                line += " " + QString::number(id);
        }
        m_seen.append(line);
    }

private:
    TestTable& m_table;
    const QList<unsigned int>& m_ids;
    QStringList& m_seen;
};

} // namespace

// Leaving the table destroys its items in id order, whatever order they came
// in; each dying item no longer finds itself nor those before it, and still
// finds every item after it.
TEST(SynchTable, ShutDestroysInIdOrderWithTheRestStillFound)
{
    // Out of order on purpose, with ids from the system, user global and local ranges, so that the
    // destruction order must come from the ids across all ranges.
    const QList<unsigned int> ids{kBlock + 3, 7, kLocal + 1, 1024, 8, kBlock + 1};
    QStringList seen;
    TestTable table;
    for (unsigned int id : ids)
        ASSERT_TRUE(table.AddItem(new WitnessItem(id, table, ids, seen)));
    // Churn first, so that nodes come back and are handed out again.
    ASSERT_TRUE(table.AddItem(new CountedItem(9)));
    table.RemoveItem(9);
    table.Update(true);
    table.CleanDeletedItems();
    table.Shut();
    const QString b1 = QString::number(kBlock + 1);
    const QString b3 = QString::number(kBlock + 3);
    const QString l1 = QString::number(kLocal + 1);
    // The lines follow the order of destruction, while the ids within a line follow the order of
    // the list above. When 8 dies, 7 is gone and 8 is no longer found, leaving b3, l1, 1024 and
    // b1.
    EXPECT_EQ(seen,
              (QStringList{"7: " + b3 + " " + l1 + " 1024 8 " + b1, "8: " + b3 + " " + l1 + " 1024 " + b1,
                           "1024: " + b3 + " " + l1 + " " + b1, b1 + ": " + b3 + " " + l1, b3 + ": " + l1, l1 + ":"}));
    EXPECT_TRUE(table.GetItemIDList().isEmpty());

    // The emptied table takes items again.
    seen.clear();
    ASSERT_TRUE(table.AddItem(new WitnessItem(kBlock + 3, table, ids, seen)));
    EXPECT_NE(table.GetItem(kBlock + 3), nullptr);
    table.Shut();
    EXPECT_EQ(seen, QStringList{b3 + ":"});
}

// Leaving, an item gives its id to a newcomer: the table holds the id again
// and the newcomer leaves in its turn.
class ReturningItem : public C_TSynchItem
{
public:
    ReturningItem(unsigned int id, TestTable& table, QStringList& seen)
        : C_TSynchItem(id, 1, QString())
        , m_table(table)
        , m_seen(seen)
    {
    }
    ~ReturningItem() override
    {
        // Read before the newcomer is added, when the table must already have let go of the id.
        const bool before = m_table.ItemExists(GetID());
        // The newcomer is a plain CountedItem. A second ReturningItem would add yet another as it
        // died, and the table would never become empty.
        auto* newcomer = new CountedItem(GetID());
        const bool added = m_table.AddItem(newcomer);
        m_seen.append(QStringLiteral("%1 %2 %3").arg(before).arg(added).arg(m_table.GetItem(GetID()) == newcomer));
    }

private:
    TestTable& m_table;
    QStringList& m_seen;
};

TEST(SynchTable, AnIdGivenAgainWhileItsItemLeavesIsHeld)
{
    QStringList seen;
    CountedItem::s_alive = 0;
    {
        TestTable table;
        ASSERT_TRUE(table.AddItem(new ReturningItem(5, table, seen)));
        ASSERT_TRUE(table.AddItem(new CountedItem(6)));
        // Shut has to go on until the table is empty: the newcomer takes id 5 while items are
        // being destroyed, and must go as well.
        table.Shut();
        EXPECT_TRUE(table.GetItemIDList().isEmpty());
    }
    // The id was free, the newcomer was accepted, and a lookup gave the newcomer.
    EXPECT_EQ(seen, QStringList{"0 1 1"});
    EXPECT_EQ(CountedItem::s_alive, 0);
}

TEST(SynchTableBytes, OnlyUserGlobalItemsWith1024First)
{
    TestTable table;
    // 5 is only a system id and kLocal + 7 is local, so both stay out of the bytes. 1024 is also
    // user global and, as the lowest id, comes first although it was added last.
    for (unsigned int id : {5u, kLocal + 7, kBlock + 7, 1024u})
        table.AddItem(MakeItem(id, 3, 1, QStringLiteral("n") + QString::number(id)));
    const C_TByteArray bytes = table.Serialize();
    EXPECT_EQ(bytes.size(), static_cast<int>(table.SerializeSize()));
    EXPECT_EQ(RecordIds(bytes), (QList<unsigned int>{1024, kBlock + 7}));

    TestTable other;
    ASSERT_TRUE(other.Deserialize(bytes));
    EXPECT_EQ(other.newIds, (QList<unsigned int>{1024, kBlock + 7}));
    EXPECT_EQ(other.Serialize(), bytes);
    TestTable empty;
    // A version and a count of 0 make a valid empty table; one byte less cuts the count in half.
    EXPECT_TRUE(empty.Deserialize(C_TByteArray(QByteArray("\x03\x00\x00", 3))));
    EXPECT_FALSE(empty.Deserialize(C_TByteArray(QByteArray("\x03\x00", 2))));
}

TEST(SynchTableBytes, IncomingTableNeverOverwritesWhatTheLocalUserOwns)
{
    ServersManagerScope scope(77, 0);
    TestTable source;
    // Both tables name 77, the local user of the scope above, as the owner of this item; only the
    // property differs.
    C_TSynchItem* mine = MakeItem(kBlock + 1, 77);
    mine->SetProperty(1, C_TByteArray(QByteArray("theirs")));
    C_TSynchItem* theirs = MakeItem(kBlock + 2, 88);
    theirs->SetProperty(1, C_TByteArray(QByteArray("new")));
    source.AddItem(mine);
    source.AddItem(theirs);
    const C_TByteArray bytes = source.Serialize();

    TestTable local;
    C_TSynchItem* localMine = MakeItem(kBlock + 1, 77);
    localMine->SetProperty(1, C_TByteArray(QByteArray("mine")));
    C_TSynchItem* localTheirs = MakeItem(kBlock + 2, 88);
    local.AddItem(localMine);
    local.AddItem(localTheirs);
    ASSERT_TRUE(local.Deserialize(bytes));
    // The record of the own item is passed over without failing the read, and the next record,
    // owned by 88, is still applied.
    EXPECT_EQ(local.GetItem(kBlock + 1)->GetProperty(1), QByteArray("mine"));
    EXPECT_EQ(local.GetItem(kBlock + 2)->GetProperty(1), QByteArray("new"));
}

TEST(SynchTableBytes, HostileTableBytesChangeNothing)
{
    TestTable source;
    source.AddItem(MakeItem(kBlock + 1, 3));
    source.AddItem(MakeItem(kBlock + 2, 3));
    const C_TByteArray good = source.Serialize();

    std::vector<C_TByteArray> rows;
    // Cuts the table at every length from 3, where the count is complete but no record follows, up
    // to one byte short of the end.
    for (int length = 3; length < good.size(); ++length)
        rows.push_back(C_TByteArray(good.left(length)));
    C_TByteArray moreCount(good);
    // Promises three records where two are present, so the bytes run out at the third.
    moreCount.SetData(1U, static_cast<unsigned short>(3));
    rows.push_back(moreCount);
    rows.push_back(C_TByteArray(QByteArray("\x03\x01\x00\x03\x00\x03\x01\x02", 8))); // a record shorter than its id
    C_TByteArray badSecond(good);
    // The last byte is the high half of the 16-bit member count of the last record, so 0 becomes
    // 256.
    badSecond[good.size() - 1] = 1; // the last record now promises a member it lacks
    rows.push_back(badSecond);

    for (const C_TByteArray& row : rows) {
        TestTable table;
        // Has the id of the first record but another owner. In several rows that record is intact,
        // so reading must check all the records before applying one, or owner 4 would turn into 3.
        table.AddItem(MakeItem(kBlock + 1, 4));
        EXPECT_FALSE(table.Deserialize(row)) << row.toHex().toStdString();
        EXPECT_EQ(table.GetItemIDList(), (QList<unsigned int>{kBlock + 1}));
        EXPECT_EQ(table.GetItem(kBlock + 1)->GetOwner(), 4u);
    }
}

// The count has 16 bits. A table that received more items than that (from
// peers or a file) still sends the first 65,535 in id order, never nothing.
TEST(SynchTableBytes, AtMostTheRecordsTheCountCarriesAreWritten)
{
    TestTable table;
    for (unsigned int i = 0; i < 65535; ++i)
        table.AddItem(new C_TSynchItem(kBlock + i, 1, QString()));
    {
        LogCapture log;
        // Exactly as many items as the count can carry, with ids up to kBlock + 65534: all are
        // written and nothing is logged.
        const C_TByteArray bytes = table.Serialize();
        EXPECT_EQ(static_cast<int>(table.SerializeSize()), bytes.size());
        EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 1), 65535);
        EXPECT_FALSE(log.Contains("left out"));
    }
    table.AddItem(new C_TSynchItem(kBlock + 65535, 1, QString()));
    LogCapture log;
    const C_TByteArray bytes = table.Serialize();
    // SerializeSize must leave out the same item as Serialize, or a buffer of that size would not
    // fit the bytes.
    EXPECT_EQ(static_cast<int>(table.SerializeSize()), bytes.size());
    // 65,536 stored in 16 bits would read as 0, and a receiver would take the table for empty.
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 1), 65535);
    EXPECT_TRUE(log.Contains("1 items beyond the first 65535 of the table left out"));
    TestTable newcomer;
    ASSERT_TRUE(newcomer.Deserialize(bytes));
    EXPECT_EQ(newcomer.GetItemIDList().size(), 65535);
    EXPECT_TRUE(newcomer.ItemExists(kBlock + 65534));
    EXPECT_FALSE(newcomer.ItemExists(kBlock + 65535));
}

// Consecutive snapshots of one table: each shows the items held at that time,
// whichever way they came or went.
TEST(SynchTableBytes, SnapshotsFollowEveryChangeOfTheTable)
{
    TestTable table;
    table.AddItem(MakeItem(kBlock + 2, 3));
    EXPECT_EQ(RecordIds(table.Serialize()), (QList<unsigned int>{kBlock + 2}));
    table.AddItem(MakeItem(kBlock + 1, 3));
    table.AddItem(MakeItem(kBlock + 3, 3));
    EXPECT_EQ(RecordIds(table.Serialize()), (QList<unsigned int>{kBlock + 1, kBlock + 2, kBlock + 3}));
    // Removed but neither updated nor cleaned away: the item still exists, yet the next snapshot
    // no longer has it.
    table.RemoveItem(kBlock + 2);
    EXPECT_EQ(RecordIds(table.Serialize()), (QList<unsigned int>{kBlock + 1, kBlock + 3}));
    // Handed to a container: referred to, no longer a record of its own.
    table.RemoveItemOwnership(kBlock + 3);
    // The table will not destroy this item any more, so the test has to.
    const std::unique_ptr<I_TSynchItem> handed(table.GetItem(kBlock + 3));
    EXPECT_EQ(RecordIds(table.Serialize()), (QList<unsigned int>{kBlock + 1}));
    table.DeleteAllItems();
    EXPECT_TRUE(RecordIds(table.Serialize()).isEmpty());
    table.AddItem(MakeItem(kBlock + 4, 3));
    EXPECT_EQ(RecordIds(table.Serialize()), (QList<unsigned int>{kBlock + 4}));
    // handed is destroyed before table, so Shut runs while every item the table may still refer to
    // exists.
    table.Shut();
}

// A snapshot copies the bytes an item kept from its last encoding: after
// each kind of change between two snapshots, every record must still be its
// item's bytes as the item writes them now. A clone keeps bytes of its own,
// valid once the original is gone.
TEST(SynchTableBytes, SnapshotsCarryEachItemsCurrentBytes)
{
    TestTable table;
    for (unsigned int id : {kBlock + 1, kBlock + 2, kBlock + 3, kBlock + 4})
        table.AddItem(MakeItem(id, 3));
    const auto records = [&table]() {
        const C_TByteArray bytes = table.Serialize();
        QList<C_TByteArray> found;
        unsigned short count = 0;
        unsigned int pos = bytes.GetData(1U, count);
        for (unsigned short i = 0; i < count; ++i) {
            C_TByteArray record;
            pos = bytes.GetData(pos, record);
            found.append(record);
        }
        // The last record must end exactly where the bytes end.
        EXPECT_EQ(pos, static_cast<unsigned int>(bytes.size()));
        return found;
    };
    const auto expectItemsBytes = [&table](const QList<C_TByteArray>& found, const char* step) {
        // ASSERT returns from the lambda, which must therefore return nothing; the test itself
        // goes on.
        ASSERT_EQ(found.size(), 4) << step;
        for (int i = 0; i < found.size(); ++i) {
            const I_TSynchItem* item = table.GetItem(kBlock + 1 + static_cast<unsigned int>(i));
            ASSERT_NE(item, nullptr) << step;
            EXPECT_EQ(found[i], item->Serialize()) << step << ", item " << i + 1;
        }
    };
    const QList<C_TByteArray> before = records();
    expectItemsBytes(before, "first snapshot");

    table.GetItem(kBlock + 1)->SetProperty(5, C_TByteArray("a longer value than before", 26));
    table.GetItem(kBlock + 2)->AddMember(MakeItem(0x333399, 3));
    // The clone is taken first, then the original is removed and really destroyed, and only then
    // is the clone added. Added earlier it would be a duplicate, and the table would delete it.
    std::unique_ptr<I_TSynchItem> copy(table.GetItem(kBlock + 3)->Clone());
    table.RemoveItem(kBlock + 3);
    table.Update(true);
    table.CleanDeletedItems();
    // AddItem takes the item over, so the pointer has to give it up.
    ASSERT_TRUE(table.AddItem(copy.release()));
    const QList<C_TByteArray> after = records();
    expectItemsBytes(after, "after the changes");
    // Items 1 and 2 were changed and need new bytes. Item 3 is now the clone and item 4 was left
    // alone, so both must repeat their old bytes.
    EXPECT_NE(after[0], before[0]);
    EXPECT_NE(after[1], before[1]);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_EQ(after[3], before[3]);

    // The member changes without telling its container: the container's
    // record follows anyway.
    table.GetItem(kBlock + 2)->GetAllSubMembers().value(0)->SetProperty(6, C_TByteArray("m", 1));
    expectItemsBytes(records(), "after a member changed");
    table.Shut();
}
