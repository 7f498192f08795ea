#include "synch/C_TPropertyBytes.h"

#include <functional>
#include <memory>

#include <QtEndian>

#include <gtest/gtest.h>

#include "synch/C_TSynchItem.h"
#include "synch/SynchTestSupport.h"

using namespace synchtest;

namespace {

C_TByteArray Bytes(const char* text)
{
    return C_TByteArray(QByteArray(text));
}

// A version-3 item record with the given properties, in the given order.
C_TByteArray ItemWithProperties(const QList<QPair<unsigned short, QByteArray>>& properties)
{
    QByteArray out;
    const auto u16 = [&out](unsigned int v) {
        char b[2];
        qToLittleEndian<quint16>(static_cast<quint16>(v), b);
        out.append(b, 2);
    };
    const auto u32 = [&out](unsigned int v) {
        char b[4];
        qToLittleEndian<quint32>(v, b);
        out.append(b, 4);
    };
    out.append('\x03');
    u32(0x333340);
    out.append('\x01');
    u16(0); // class
    u16(0); // name
    out.append(QByteArray("\x08\x07\x06\x05\x04\x03\x02\x01", 8));
    u16(0); // lockers
    u16(0); // flags
    out.append('\x01');
    u32(50);
    u16(static_cast<unsigned int>(properties.size()));
    for (const auto& property : properties) {
        u16(property.first);
        u16(static_cast<unsigned int>(property.second.size()));
        out.append(property.second);
    }
    u16(0); // members
    return C_TByteArray(out);
}

} // namespace

TEST(PropertyBytes, ValuesReplaceInPlaceOrMoveAndStaySorted)
{
    C_TPropertyBytes values;
    values.Set(9, "nine", 4);
    values.Set(2, "two", 3);
    values.Set(5, "", 0);
    EXPECT_EQ(values.Count(), 3U);
    EXPECT_EQ(values.EncodedSize(), 3 * 4U + 7U);
    values.Set(2, "TWO", 3);            // same length: in place
    values.Set(9, "a longer nine", 13); // other length: moved
    EXPECT_EQ(values.Value(2), Bytes("TWO"));
    EXPECT_EQ(values.Value(9), Bytes("a longer nine"));
    EXPECT_TRUE(values.Contains(5));
    EXPECT_FALSE(values.Contains(6));
    EXPECT_TRUE(values.Value(6).isEmpty());
    // Many moves reclaim the old bytes without losing a value.
    for (int i = 0; i < 500; ++i) {
        const QByteArray value(1 + i % 40, static_cast<char>('a' + i % 26));
        values.Set(9, value.constData(), static_cast<unsigned int>(value.size()));
        ASSERT_EQ(values.Value(9), C_TByteArray(value)) << i;
        ASSERT_EQ(values.Value(2), Bytes("TWO")) << i;
    }
    // Written in ascending id, each (id, length, value).
    QByteArray written(static_cast<int>(values.EncodedSize()), '\0');
    EXPECT_EQ(values.Write(written.data()), written.data() + written.size());
    EXPECT_EQ(written.left(7), QByteArray("\x02\x00\x03\x00TWO", 7));
    EXPECT_EQ(written.mid(7, 4), QByteArray("\x05\x00\x00\x00", 4));
}

// Item bytes whose property list is out of order or names an id twice read
// as the map they always made: later values win, written in ascending id.
TEST(PropertyBytes, ReceivedListsOutOfOrderOrRepeatedKeepTheLastValue)
{
    struct Row
    {
        const char* name;
        QList<QPair<unsigned short, QByteArray>> given;
        QList<QPair<unsigned short, QByteArray>> kept;
    };
    const Row rows[] = {
        {"ascending", {{2, "a"}, {5, "bb"}}, {{2, "a"}, {5, "bb"}}},
        {"descending", {{5, "bb"}, {2, "a"}}, {{2, "a"}, {5, "bb"}}},
        {"repeated", {{5, "bb"}, {2, "a"}, {5, "ccc"}}, {{2, "a"}, {5, "ccc"}}},
        {"none", {}, {}},
    };
    for (const Row& row : rows) {
        C_TSynchItem item(0, 0, QString());
        ASSERT_TRUE(item.Deserialize(ItemWithProperties(row.given))) << row.name;
        EXPECT_EQ(item.PropertyCount(), row.kept.size()) << row.name;
        for (const auto& property : row.kept)
            EXPECT_EQ(item.GetProperty(property.first), C_TByteArray(property.second)) << row.name;
        EXPECT_EQ(item.Serialize(), ItemWithProperties(row.kept)) << row.name;
        EXPECT_EQ(item.SerializeSize(), static_cast<unsigned int>(ItemWithProperties(row.kept).size())) << row.name;
    }
}

// An item keeps its encoded bytes between snapshots: every change must make
// it encode afresh. Each step runs on an item whose bytes were just written
// and on a twin that never wrote them; both must then write the same bytes.
TEST(PropertyBytes, EveryChangeRefreshesTheKeptEncoding)
{
    using Step = std::function<void(C_TSynchItem&)>;
    const QList<QPair<const char*, Step>> steps = {
        {"acquire", [](C_TSynchItem& i) { i.Acquire(7); }},
        {"lock", [](C_TSynchItem& i) { i.Lock(9); }},
        {"unlock", [](C_TSynchItem& i) { i.Unlock(9); }},
        {"set lockers",
         [](C_TSynchItem& i) {
             i.SetLockers({1, 2});
         }},
        {"unlock all", [](C_TSynchItem& i) { i.UnlockAll(); }},
        {"zone", [](C_TSynchItem& i) { i.SetZone(4); }},
        {"parent", [](C_TSynchItem& i) { i.SetParentID(77); }},
        {"flag", [](C_TSynchItem& i) { i.SetFlag(70, true); }},
        {"flags",
         [](C_TSynchItem& i) {
             i.SetFlags({3, 4});
         }},
        {"property", [](C_TSynchItem& i) { i.SetProperty(3, Bytes("value")); }},
        {"property again", [](C_TSynchItem& i) { i.SetProperty(3, Bytes("VALUE")); }},
        {"name", [](C_TSynchItem& i) { i.SetName(QStringLiteral("named")); }},
        {"class", [](C_TSynchItem& i) { i.SetClass(QStringLiteral("Cls")); }},
        {"member", [](C_TSynchItem& i) { i.AddMember(MakeItem(0x333399, i.GetOwner())); }},
        {"member gone",
         [](C_TSynchItem& i) {
             std::unique_ptr<I_TSynchItem> member(i.GetMembers().value(0));
             i.RemoveMember(member.get());
         }},
        {"release", [](C_TSynchItem& i) { i.Release(); }},
        {"forced", [](C_TSynchItem& i) { i.ForceAcquire(8); }},
        {"read",
         [](C_TSynchItem& i) {
             C_TSynchItem other(0x333340, 1, QStringLiteral("Cls"));
             other.Acquire(8);
             other.SetProperty(4, Bytes("read"));
             i.Deserialize(other.Serialize());
         }},
    };
    C_TSynchItem primed(0x333340, 1, QString());
    C_TSynchItem twin(0x333340, 1, QString());
    for (const auto& step : steps) {
        (void)primed.Serialize();
        step.second(primed);
        step.second(twin);
        EXPECT_EQ(primed.Serialize(), twin.Serialize()) << step.first;
        EXPECT_EQ(primed.SerializeSize(), static_cast<unsigned int>(twin.Serialize().size())) << step.first;
    }
}

// Table bytes whose ids do not ascend, or repeat, still read every item once.
TEST(PropertyBytes, TableRecordsInAnyIdOrder)
{
    TestTable source;
    for (unsigned int id : {0x333350U, 0x333340U, 0x333360U})
        source.AddItem(MakeItem(id, 8));
    const C_TByteArray ascending = source.Serialize();
    // The same three records, written highest id first, and the first again.
    C_TByteArray reordered(QByteArray(3, '\0'));
    reordered.SetData(0U, static_cast<unsigned char>(3));
    reordered.SetData(1U, static_cast<unsigned short>(4));
    QList<C_TByteArray> records;
    for (unsigned int id : {0x333360U, 0x333350U, 0x333340U, 0x333360U}) {
        const C_TByteArray bytes = source.GetItem(id)->Serialize();
        C_TByteArray record(QByteArray(2 + bytes.size(), '\0'));
        record.SetData(0U, bytes);
        reordered.append(record);
    }
    TestTable table;
    ASSERT_TRUE(table.Deserialize(reordered));
    EXPECT_EQ(table.GetItemIDList(), (QList<unsigned int>{0x333340, 0x333350, 0x333360}));
    EXPECT_EQ(table.Serialize(), ascending);
}
