#include <memory>

#include <QtEndian>

#include <gtest/gtest.h>

#include "SynchTestSupport.h"
#include "synch/C_TSynchItem.h"
#include "synch/S_TItemRecord.h"

using synchtest::MakeItem;

namespace {

// The rules the board item reads with.
S_TItemRecord::S_TRules BoardRules()
{
    S_TItemRecord::S_TRules rules;
    rules.oldFlagWords = true;
    rules.strictMemberIds = false;
    return rules;
}

void PutU16(C_TByteArray& bytes, int at, unsigned short value)
{
    qToLittleEndian<quint16>(value, reinterpret_cast<uchar*>(bytes.data() + at));
}

// Position of the locker count in a version-3 record with the given texts.
int LockerCountAt(const QString& className, const QString& name)
{
    return 1 + 4 + 1 + 2 + className.toUtf8().size() + 2 + name.toUtf8().size() + 8;
}

} // namespace

// A word count larger than what the record still holds is refused, even when a
// single word would still fit: the rest of the record must not be read from
// the middle of the words.
TEST(S_TItemRecordTest, WordCountsBeyondTheRecordAreRefused)
{
    std::unique_ptr<C_TSynchItem> item(MakeItem(0x4101, 7, 1, QStringLiteral("n")));
    ASSERT_TRUE(item->SetLockers({7}));
    const C_TByteArray good = item->Serialize();
    const int at = LockerCountAt(QStringLiteral("Cls"), QStringLiteral("n"));
    ASSERT_EQ(qFromLittleEndian<quint16>(good.constData() + at), 1);
    ASSERT_TRUE(C_TSynchItem::IsWellFormed(good));

    for (const unsigned short count : {2, 3, 0xFFFF}) {
        C_TByteArray bad = good;
        PutU16(bad, at, count);
        S_TItemRecord record;
        EXPECT_FALSE(S_TItemRecord::Parse(bad, record, S_TItemRecord::S_TRules())) << count;
        S_TItemRecord board;
        EXPECT_FALSE(S_TItemRecord::Parse(bad, board, BoardRules())) << count;
        EXPECT_FALSE(C_TSynchItem::IsWellFormed(bad)) << count;
        std::unique_ptr<C_TSynchItem> fresh(new C_TSynchItem(0, 0, QString()));
        EXPECT_FALSE(fresh->Deserialize(bad)) << count;
        EXPECT_EQ(fresh->GetID(), 0U) << count;
    }
}

// Property 0 of the oldest layout: a plain value for the synchronised item,
// flag words (a byte count, rounded up to whole words) for the board item.
TEST(S_TItemRecordTest, OldPropertyZeroIsReadByRule)
{
    C_TByteArray bytes(4 + 8 + 4 + 2 + 2 + 2 + 8, '\0');
    unsigned int pos = bytes.SetData(0, static_cast<unsigned int>(0x12345600));
    pos = bytes.SetData(pos, static_cast<unsigned long long>(7));
    pos = bytes.SetData(pos, static_cast<unsigned int>(5));
    pos = bytes.SetData(pos, static_cast<unsigned short>(1));
    pos = bytes.SetData(pos, static_cast<unsigned short>(0));
    pos = bytes.SetData(pos, static_cast<unsigned short>(8));
    pos = bytes.SetData(pos, static_cast<unsigned long long>(0x8001));
    ASSERT_EQ(pos, static_cast<unsigned int>(bytes.size()));

    S_TItemRecord board;
    ASSERT_TRUE(S_TItemRecord::Parse(bytes, board, BoardRules()));
    EXPECT_EQ(board.version, 0);
    EXPECT_EQ(board.id, 0x12345600U);
    EXPECT_EQ(board.parentId, 5U);
    EXPECT_TRUE(board.properties.empty());
    ASSERT_EQ(board.oldFlags.size(), 1U);
    EXPECT_EQ(board.oldFlags[0], std::make_pair(0, 0x8001ULL));

    S_TItemRecord plain;
    ASSERT_TRUE(S_TItemRecord::Parse(bytes, plain, S_TItemRecord::S_TRules()));
    EXPECT_TRUE(plain.oldFlags.empty());
    ASSERT_EQ(plain.properties.size(), 1U);
    EXPECT_EQ(plain.properties[0].first, 0);
    EXPECT_EQ(plain.properties[0].second, C_TByteArray(bytes.constData() + 22, 8));

    // A flag entry longer than the record is refused under either rule.
    C_TByteArray shortFlags = bytes;
    shortFlags.SetData(20, static_cast<unsigned short>(9));
    S_TItemRecord refused;
    EXPECT_FALSE(S_TItemRecord::Parse(shortFlags, refused, BoardRules()));
    EXPECT_FALSE(S_TItemRecord::Parse(shortFlags, refused, S_TItemRecord::S_TRules()));
}

// Two members under one id: refused while parsing under the strict rule; the
// board item reads them and refuses them when it takes the record.
TEST(S_TItemRecordTest, RepeatedMemberIdsByRule)
{
    std::unique_ptr<C_TSynchItem> item(MakeItem(0x4200, 7));
    ASSERT_TRUE(item->AddMember(MakeItem(0x4201, 7)));
    ASSERT_TRUE(item->AddMember(MakeItem(0x4202, 7)));
    C_TByteArray bytes = item->Serialize();
    const int second = bytes.lastIndexOf(QByteArray("\x02\x42\x00\x00", 4));
    ASSERT_GT(second, 0);
    bytes[second] = '\x01';

    S_TItemRecord strict;
    EXPECT_FALSE(S_TItemRecord::Parse(bytes, strict, S_TItemRecord::S_TRules()));
    S_TItemRecord board;
    ASSERT_TRUE(S_TItemRecord::Parse(bytes, board, BoardRules()));
    ASSERT_EQ(board.members.size(), 2U);
    EXPECT_EQ(board.members[0].record->id, board.members[1].record->id);

    // Checking only keeps nothing.
    S_TItemRecord::S_TRules check;
    check.keepValues = false;
    S_TItemRecord checked;
    ASSERT_TRUE(S_TItemRecord::Parse(item->Serialize(), checked, check));
    EXPECT_TRUE(checked.members.empty());
    EXPECT_TRUE(checked.properties.empty());
}

// A table's bytes are checked whole before any record is applied, by a walk
// that keeps nothing. It must refuse exactly what parsing refuses: every cut
// and every byte of a few records of each layout set to 0x00 and to 0xFF,
// under both readers' rules.
TEST(S_TItemRecordTest, CheckingRefusesExactlyWhatParsingRefuses)
{
    std::unique_ptr<C_TSynchItem> item(MakeItem(0x4300, 7, 2, QStringLiteral("n\u00e4me")));
    ASSERT_TRUE(item->SetLockers({7, 9}));
    ASSERT_TRUE(item->SetFlags({0x11}));
    item->SetProperty(3, C_TByteArray("abc", 3));
    item->SetProperty(0, C_TByteArray("01234567", 8));
    C_TSynchItem* member = MakeItem(0x4301, 7);
    member->SetProperty(4, C_TByteArray("m", 1));
    ASSERT_TRUE(member->AddMember(MakeItem(0x4302, 7)));
    ASSERT_TRUE(item->AddMember(member));
    ASSERT_TRUE(item->AddMember(MakeItem(0x4303, 7)));
    const C_TByteArray current = item->Serialize();
    C_TByteArray second = current; // the same bytes read as version 2 (no zone byte)
    second[0] = '\x02';

    // Version 1: id, owner, one locker, parent, property 0 (8 bytes) and one more.
    C_TByteArray first(1 + 4 + 8 + 2 + 8 + 4 + 2 + 4 + 8 + 4, '\0');
    unsigned int pos = first.SetData(0, static_cast<unsigned char>(1));
    pos = first.SetData(pos, static_cast<unsigned int>(0x4310));
    pos = first.SetData(pos, static_cast<unsigned long long>(7));
    pos = first.SetData(pos, static_cast<unsigned short>(1));
    pos = first.SetData(pos, static_cast<unsigned long long>(7));
    pos = first.SetData(pos, static_cast<unsigned int>(5));
    pos = first.SetData(pos, static_cast<unsigned short>(2));
    pos = first.SetData(pos, static_cast<unsigned short>(0));
    pos = first.SetData(pos, static_cast<unsigned short>(5)); // flag words: one whole word
    pos = first.SetData(pos, static_cast<unsigned long long>(0x8001));
    pos = first.SetData(pos, static_cast<unsigned short>(6));
    pos = first.SetData(pos, static_cast<unsigned short>(0));
    ASSERT_EQ(pos, static_cast<unsigned int>(first.size()));
    C_TByteArray oldest(first.mid(1)); // version 0: no version byte, no lockers
    oldest.remove(12, 10);
    oldest[0] = '\0';

    S_TItemRecord::S_TRules board = BoardRules();
    board.strictMemberIds = true; // what a table's bytes are checked with
    int refused = 0;
    for (const C_TByteArray& good : {current, second, first, oldest}) {
        std::vector<C_TByteArray> rows;
        for (int length = 0; length <= good.size(); ++length)
            rows.push_back(C_TByteArray(good.left(length)));
        for (int at = 0; at < good.size(); ++at) {
            for (const char value : {'\x00', '\xFF'}) {
                C_TByteArray changed = good;
                changed[at] = value;
                rows.push_back(changed);
            }
        }
        for (const S_TItemRecord::S_TRules& rules : {S_TItemRecord::S_TRules(), BoardRules(), board}) {
            S_TItemRecord::S_TRules check = rules;
            check.keepValues = false;
            for (const C_TByteArray& row : rows) {
                S_TItemRecord parsed;
                const bool parses = S_TItemRecord::Parse(row, parsed, check);
                ASSERT_EQ(S_TItemRecord::Check(row.constData(), static_cast<unsigned int>(row.size()), rules), parses)
                    << row.toHex().toStdString();
                refused += parses ? 0 : 1;
            }
        }
    }
    EXPECT_GT(refused, 100); // the rows do reach the refusals
}
