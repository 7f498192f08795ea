/*
 * Checks the writer that fills a caller's buffer with one item record, field by field in wire
 * order. Each test gives it a buffer of known size, writes, then looks at Ok() and Position(). The
 * size computed beforehand and the bytes written have to agree, and a mismatch shows up as a
 * failed writer.
 */
#include <gtest/gtest.h>

#include "synch/C_TItemBytesWriter.h"
#include "synch/C_TSynchItem.h"

namespace {

// A member whose bytes are shorter than the size it announces.
class ShortMember : public C_TSynchItem
{
public:
    ShortMember()
        : C_TSynchItem(0x333351, 1, QString())
    {
    }
    unsigned int SerializeInto(C_TByteArray& out, unsigned int pos) const override
    {
        // SerializeSize() is inherited and still announces the full size, so the end position
        // returned here lies one byte short of it.
        return C_TSynchItem::SerializeInto(out, pos) - 1;
    }
};

C_TByteArray Buffer(unsigned int size)
{
    // The filler is not zero, so a zero field the writer skipped shows up as 5a in the hex dump.
    return C_TByteArray(static_cast<int>(size), '\x5A');
}

// Writes an empty record: what every record carries at least.
void WriteEmpty(C_TItemBytesWriter& writer)
{
    writer.Head(0x01020304, 9, QString(), QString(), 7);
    writer.NoWords();
    writer.NoWords();
    writer.Place(3, 50);
    writer.Count(0);
    writer.Count(0);
}

} // namespace

TEST(ItemBytesWriter, EmptyRecordFillsItsBaseSizeExactly)
{
    ASSERT_EQ(C_TItemBytesWriter::BaseSize(QString(), QString()), 31u);
    // Text counts in UTF-8 bytes: the omega takes two and "ab" two, so 31 + 2 + 2 = 35.
    EXPECT_EQ(C_TItemBytesWriter::BaseSize(QStringLiteral("Ω"), QStringLiteral("ab")), 35u);
    C_TByteArray out = Buffer(31);
    C_TItemBytesWriter writer(out, 0);
    WriteEmpty(writer);
    EXPECT_TRUE(writer.Ok());
    EXPECT_EQ(writer.Position(), 31u);
    EXPECT_EQ(out.toHex(), QByteArray("03"
                                      "04030201"
                                      "09"
                                      "0000"
                                      "0000"
                                      "0700000000000000"
                                      "0000"
                                      "0000"
                                      "03"
                                      "32000000"
                                      "0000"
                                      "0000"));
}

// What does not fit is not written, and the writer stays failed: a record is
// checked once, at its end.
TEST(ItemBytesWriter, WhatDoesNotFitFailsForGood)
{
    for (unsigned int size = 0; size < 31; ++size) {
        C_TByteArray out = Buffer(size);
        C_TItemBytesWriter writer(out, 0);
        // With 26 bytes, 22 are used when Place needs five more; the two-byte counts after it
        // could still fit, so only a lasting failure keeps them from landing in the wrong field.
        WriteEmpty(writer);
        EXPECT_FALSE(writer.Ok()) << size;
        EXPECT_LE(writer.Position(), size);
        const unsigned int stopped = writer.Position();
        writer.Count(0);
        EXPECT_EQ(writer.Position(), stopped) << "a failed writer moves no further";
    }

    C_TByteArray wide = Buffer(70000);
    C_TItemBytesWriter tooLong(wide, 0);
    const QByteArray value(65536, 'v');
    // 65536 is one more than a u16 can hold, and the 70000-byte buffer has room for it, so the
    // length alone causes the failure.
    tooLong.Property(1, value.constData(), static_cast<unsigned int>(value.size()));
    EXPECT_FALSE(tooLong.Ok()) << "a value its u16 length cannot count";
    EXPECT_EQ(tooLong.Position(), 0u);

    C_TItemBytesWriter start(wide, 70001);
    EXPECT_FALSE(start.Ok()) << "a start behind the buffer";
}

TEST(ItemBytesWriter, MemberThatWritesOtherThanItsSizeFailsTheRecord)
{
    const ShortMember member;
    const unsigned int size = member.SerializeSize();
    // Two bytes for the length in front of the member, so the buffer is large enough and cannot be
    // the cause of the failure.
    C_TByteArray out = Buffer(2 + size);
    C_TItemBytesWriter writer(out, 0);
    writer.Member(member, size);
    EXPECT_FALSE(writer.Ok());

    const C_TSynchItem plain(0x333352, 1, QString());
    C_TByteArray good = Buffer(2 + plain.SerializeSize());
    C_TItemBytesWriter fine(good, 0);
    fine.Member(plain, plain.SerializeSize());
    EXPECT_TRUE(fine.Ok());
    EXPECT_EQ(good.mid(2), plain.Serialize());
}
