#include "utils/C_TByteArray.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace {
C_TByteArray Bytes(std::initializer_list<int> values)
{
    C_TByteArray bytes;
    for (int value : values)
        bytes.append(static_cast<char>(value));
    return bytes;
}
} // namespace

TEST(C_TByteArray, WritesLittleEndianWithoutGrowing)
{
    C_TByteArray buffer(10, '\0');
    EXPECT_EQ(buffer.SetData(3, static_cast<unsigned short>(0x1234)), 5u);
    EXPECT_EQ(static_cast<unsigned char>(buffer[3]), 0x34);
    EXPECT_EQ(static_cast<unsigned char>(buffer[4]), 0x12);
    EXPECT_EQ(buffer.size(), 10);
}

// One record of every fixed-width kind, packed without padding, checked byte
// for byte so that a peer built elsewhere reads the same thing.
TEST(C_TByteArray, RecordLayoutIsPackedLittleEndianAndReadsBack)
{
    C_TByteArray buffer(1 + 1 + 2 + 4 + 8 + 4 + 8, '\x55');
    unsigned int p = 0;
    p = buffer.SetData(p, static_cast<unsigned char>(0xA1));
    p = buffer.SetData(p, true);
    p = buffer.SetData(p, static_cast<unsigned short>(0xB2C3));
    p = buffer.SetData(p, 0xD4E5F607u);
    p = buffer.SetData(p, 0x0102030405060708ULL);
    p = buffer.SetData(p, 1.0f);
    p = buffer.SetData(p, -2.0);
    EXPECT_EQ(p, static_cast<unsigned int>(buffer.size()));
    EXPECT_EQ(buffer.toHex(), QByteArray("a101c3b207f6e5d4"
                                         "0807060504030201"
                                         "0000803f"
                                         "00000000000000c0"));

    unsigned char u8 = 0;
    bool flag = false;
    unsigned short u16 = 0;
    unsigned int u32 = 0;
    unsigned long long u64 = 0;
    float f = 0;
    double d = 0;
    p = 0;
    p = buffer.GetData(p, u8);
    p = buffer.GetData(p, flag);
    p = buffer.GetData(p, u16);
    p = buffer.GetData(p, u32);
    p = buffer.GetData(p, u64);
    p = buffer.GetData(p, f);
    p = buffer.GetData(p, d);
    EXPECT_EQ(p, static_cast<unsigned int>(buffer.size()));
    EXPECT_EQ(u8, 0xA1);
    EXPECT_TRUE(flag);
    EXPECT_EQ(u16, 0xB2C3);
    EXPECT_EQ(u32, 0xD4E5F607u);
    EXPECT_EQ(u64, 0x0102030405060708ULL);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(d, -2.0);
}

TEST(C_TByteArray, AnyNonZeroBoolByteReadsTrue)
{
    const C_TByteArray buffer = Bytes({2, 0});
    bool flag = false;
    EXPECT_EQ(buffer.GetData(0, flag), 1u);
    EXPECT_TRUE(flag);
    EXPECT_EQ(buffer.GetData(1, flag), 2u);
    EXPECT_FALSE(flag);
}

namespace {
// A fixed-width value that would pass the end: no byte written, nothing read,
// the output keeps its old value and the position comes back unchanged.
template <typename T>
void ExpectFixedWidthRefusedAt(unsigned int bufferSize, unsigned int position, T sentinel, T other)
{
    C_TByteArray buffer(static_cast<int>(bufferSize), '\x77');
    const C_TByteArray before = buffer;
    EXPECT_EQ(buffer.SetData(position, other), position) << "size " << bufferSize << " position " << position;
    EXPECT_EQ(buffer, before);
    EXPECT_EQ(buffer.size(), static_cast<int>(bufferSize));
    T value = sentinel;
    EXPECT_EQ(buffer.GetData(position, value), position) << "size " << bufferSize << " position " << position;
    EXPECT_EQ(value, sentinel);
}
} // namespace

TEST(C_TByteArray, FixedWidthPastTheEndTouchesNothing)
{
    struct Row
    {
        unsigned int size;
        unsigned int position;
    };
    // Each row is past the end for every width from 1 to 8; the last rows
    // would wrap a 32-bit position + width back into the buffer.
    const std::vector<Row> rows = {
        {0, 0}, {8, 8}, {8, 9}, {16, 100}, {16, UINT_MAX}, {16, UINT_MAX - 1}, {16, UINT_MAX - 7},
    };
    for (const Row& row : rows) {
        ExpectFixedWidthRefusedAt<unsigned char>(row.size, row.position, 0x11, 0x22);
        ExpectFixedWidthRefusedAt<bool>(row.size, row.position, true, false);
        ExpectFixedWidthRefusedAt<unsigned short>(row.size, row.position, 0x1111, 0x2222);
        ExpectFixedWidthRefusedAt<unsigned int>(row.size, row.position, 0x11111111u, 0x22222222u);
        ExpectFixedWidthRefusedAt<unsigned long long>(row.size, row.position, 0x1111ULL, 0x2222ULL);
        ExpectFixedWidthRefusedAt<float>(row.size, row.position, 1.5f, 2.5f);
        ExpectFixedWidthRefusedAt<double>(row.size, row.position, 1.5, 2.5);
    }
    // Partly inside: the last bytes of the buffer are too few for the value.
    ExpectFixedWidthRefusedAt<unsigned short>(8, 7, 0x1111, 0x2222);
    ExpectFixedWidthRefusedAt<unsigned int>(8, 5, 0x11111111u, 0x22222222u);
    ExpectFixedWidthRefusedAt<unsigned long long>(8, 1, 0x1111ULL, 0x2222ULL);
    ExpectFixedWidthRefusedAt<double>(8, 1, 1.5, 2.5);
}

TEST(C_TByteArray, WriteLeavesCopiesSharingTheStorageAlone)
{
    C_TByteArray buffer(4, '\0');
    const C_TByteArray copy = buffer; // shares the storage until the write
    const QByteArray plain = buffer;
    buffer.SetData(0, 0xFFFFFFFFu);
    EXPECT_EQ(copy, QByteArray(4, '\0'));
    EXPECT_EQ(plain, QByteArray(4, '\0'));
    EXPECT_EQ(buffer, QByteArray(4, '\xFF'));
}

// A buffer made on someone else's bytes (fromRawData) copies them before its
// first write, whatever the value's width: the bytes it was made on stay.
TEST(C_TByteArray, WriteLeavesBorrowedBytesAlone)
{
    const auto expectBorrowedBytesKept = [](const char* what, auto write, const QByteArray& written) {
        char raw[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        const QByteArray original(raw, sizeof(raw));
        C_TByteArray buffer(QByteArray::fromRawData(raw, sizeof(raw)));
        EXPECT_EQ(write(buffer), static_cast<unsigned int>(written.size())) << what;
        EXPECT_EQ(QByteArray(raw, sizeof(raw)), original) << what;
        EXPECT_EQ(buffer.left(written.size()), written) << what;
        EXPECT_EQ(buffer.mid(written.size()), original.mid(written.size())) << what;
    };
    expectBorrowedBytesKept(
        "u8", [](C_TByteArray& b) { return b.SetData(0, static_cast<unsigned char>(0xEE)); }, QByteArray("\xEE"));
    expectBorrowedBytesKept(
        "bool", [](C_TByteArray& b) { return b.SetData(0, false); }, QByteArray(1, '\0'));
    expectBorrowedBytesKept(
        "u16", [](C_TByteArray& b) { return b.SetData(0, static_cast<unsigned short>(0xEEDD)); },
        QByteArray("\xDD\xEE"));
    expectBorrowedBytesKept(
        "u32", [](C_TByteArray& b) { return b.SetData(0, 0xEEDDCCBBu); }, QByteArray("\xBB\xCC\xDD\xEE"));
    expectBorrowedBytesKept(
        "u64", [](C_TByteArray& b) { return b.SetData(0, 0xEEDDCCBBAA998877ULL); },
        QByteArray("\x77\x88\x99\xAA\xBB\xCC\xDD\xEE"));
    expectBorrowedBytesKept(
        "float", [](C_TByteArray& b) { return b.SetData(0, -2.0f); }, QByteArray("\0\0\0\xC0", 4));
    expectBorrowedBytesKept(
        "double", [](C_TByteArray& b) { return b.SetData(0, -2.0); }, QByteArray("\0\0\0\0\0\0\0\xC0", 8));
}

TEST(C_TByteArray, PrefixedWritesCountBytesNotCharacters)
{
    C_TByteArray buffer(2 + 3 + 2 + 2 + 4 + 2 + 4, '\0');
    unsigned int p = buffer.SetData(0u, QString::fromUtf8("\xC3\xA9t")); // é is two UTF-8 bytes
    EXPECT_EQ(p, 5u);
    p = buffer.SetData(p, QByteArray("ab"));
    EXPECT_EQ(p, 9u);
    p = buffer.SetDataBigBuff(p, C_TByteArray());
    EXPECT_EQ(p, 13u);
    p = buffer.SetData(p, QString());
    EXPECT_EQ(p, 15u);
    p = buffer.SetData(p, QStringLiteral("hi"));
    EXPECT_EQ(p, 19u);
    EXPECT_EQ(buffer.toHex(), QByteArray("0300c3a974"
                                         "02006162"
                                         "00000000"
                                         "0000"
                                         "02006869"));
}

TEST(C_TByteArray, WritesThatDoNotFitLeaveTheBufferAlone)
{
    struct Row
    {
        const char* name;
        unsigned int size;
        unsigned int position;
        int valueBytes;
        bool bigBuff;
    };
    const std::vector<Row> rows = {
        {"prefix alone does not fit", 1, 0, 0, false}, {"value one byte short", 5, 0, 4, false},
        {"big prefix does not fit", 3, 0, 0, true},    {"big value one byte short", 7, 0, 4, true},
        {"position past the end", 8, 9, 1, false},     {"position near the top", 8, UINT_MAX - 1, 1, true},
    };
    for (const Row& row : rows) {
        C_TByteArray buffer(static_cast<int>(row.size), '\x33');
        const C_TByteArray before = buffer;
        const C_TByteArray value(row.valueBytes, 'v');
        const unsigned int next =
            row.bigBuff ? buffer.SetDataBigBuff(row.position, value) : buffer.SetData(row.position, value);
        EXPECT_EQ(next, row.position) << row.name;
        EXPECT_EQ(buffer, before) << row.name;
    }
    for (const QString& text : {QStringLiteral("abcd"), QString::fromUtf8("ab\xC3\xA9")}) {
        C_TByteArray buffer(5, '\x33');
        EXPECT_EQ(buffer.SetData(0u, text), 0u) << text.toStdString();
        EXPECT_EQ(buffer, QByteArray(5, '\x33')) << text.toStdString();
    }
    C_TByteArray buffer(4, '\x33');
    EXPECT_EQ(buffer.SetData(2, "abc", 3u), 2u);
    EXPECT_EQ(buffer.SetData(2, "ab", 2u), 4u);
    EXPECT_EQ(buffer, QByteArray("\x33\x33"
                                 "ab"));
}

TEST(C_TByteArray, ShortFormKeepsOnlyTheLowSixteenBitsOfTheLength)
{
    const unsigned int p = 5;
    const C_TByteArray value(70000, 'x');
    C_TByteArray buffer(static_cast<int>(p + 2 + 70000 + 1), '\0');
    EXPECT_EQ(buffer.SetData(p, value), p + 70002u);
    unsigned short prefix = 0;
    buffer.GetData(p, prefix);
    EXPECT_EQ(prefix, 4464);
    EXPECT_EQ(buffer.mid(static_cast<int>(p + 2), 70000), value);

    // A text follows the same rule, counted in UTF-8 bytes.
    C_TByteArray fromText(buffer.size(), '\0');
    EXPECT_EQ(fromText.SetData(p, QString(70000, QLatin1Char('x'))), p + 70002u);
    EXPECT_EQ(fromText, buffer);
    C_TByteArray accented(static_cast<int>(2 + 70000), '\0');
    EXPECT_EQ(accented.SetData(0u, QString(35000, QChar(0xE9))), 70002u);
    accented.GetData(0u, prefix);
    EXPECT_EQ(prefix, 4464);

    // The big-buffer form carries the whole length and reads it back.
    C_TByteArray big(static_cast<int>(p + 4 + 70000), '\0');
    EXPECT_EQ(big.SetDataBigBuff(p, value), p + 70004u);
    C_TByteArray read;
    EXPECT_EQ(big.GetDataBigBuff(p, read), p + 70004u);
    EXPECT_EQ(read, value);
}

// The reads of a length-prefixed value report trouble only through the
// position: unchanged when the prefix does not fit, just behind the prefix for
// an empty value or one running past the end (output untouched).
TEST(C_TByteArray, PrefixedReadsTable)
{
    enum class Kind
    {
        Text,
        Bytes,
        BigBytes
    };
    struct Row
    {
        const char* name;
        Kind kind;
        C_TByteArray buffer;
        unsigned int position;
        unsigned int expectedNext;
        QByteArray expectedOutput; // UTF-8 for texts; "old" means untouched
    };
    const QByteArray old("old");
    const std::vector<Row> rows = {
        {"text: one byte left", Kind::Text, Bytes({9, 9, 9, 4}), 3, 3, old},
        {"text: position past the end", Kind::Text, Bytes({1, 0, 'a'}), 7, 7, old},
        {"text: position near the top", Kind::Text, Bytes({1, 0, 'a'}), UINT_MAX - 1, UINT_MAX - 1, old},
        {"text: empty prefix", Kind::Text, Bytes({9, 0, 0, 'z'}), 1, 3, old},
        {"text: announces 10 with 9 left", Kind::Text, Bytes({10, 0, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'}), 0,
         2, old},
        {"text: stops at NUL, skips all", Kind::Text, Bytes({6, 0, 'a', 'b', 0, 'c', 'd', 'e', '!'}), 0, 8, "ab"},
        {"text: NUL first gives empty", Kind::Text, Bytes({2, 0, 0, 'x'}), 0, 4, ""},
        {"text: UTF-8", Kind::Text, Bytes({2, 0, 0xC3, 0xA9}), 0, 4, "\xC3\xA9"},
        {"bytes: one byte left", Kind::Bytes, Bytes({1}), 0, 0, old},
        {"bytes: empty prefix", Kind::Bytes, Bytes({0, 0, 'a'}), 0, 2, old},
        {"bytes: runs past the end", Kind::Bytes, Bytes({3, 0, 'a', 'b'}), 0, 2, old},
        {"bytes: appended behind old", Kind::Bytes, Bytes({3, 0, 'a', 0, 'b'}), 0, 5,
         QByteArray("old"
                    "a\0b",
                    6)},
        {"big: three bytes left", Kind::BigBytes, Bytes({1, 0, 0}), 0, 0, old},
        {"big: empty prefix", Kind::BigBytes, Bytes({0, 0, 0, 0, 'a'}), 0, 4, old},
        {"big: runs past the end", Kind::BigBytes, Bytes({2, 0, 0, 0, 'a'}), 0, 4, old},
        {"big: huge length", Kind::BigBytes, Bytes({0xFF, 0xFF, 0xFF, 0xFF, 'a'}), 0, 4, old},
        {"big: appended", Kind::BigBytes, Bytes({1, 0, 0, 0, 'a'}), 0, 5, "olda"},
    };
    for (const Row& row : rows) {
        if (row.kind == Kind::Text) {
            QString text = QString::fromUtf8(old);
            EXPECT_EQ(row.buffer.GetData(row.position, text), row.expectedNext) << row.name;
            EXPECT_EQ(text, QString::fromUtf8(row.expectedOutput)) << row.name;
        } else {
            C_TByteArray bytes(old);
            const unsigned int next = row.kind == Kind::Bytes ? row.buffer.GetData(row.position, bytes)
                                                              : row.buffer.GetDataBigBuff(row.position, bytes);
            EXPECT_EQ(next, row.expectedNext) << row.name;
            EXPECT_EQ(bytes, row.expectedOutput) << row.name;
        }
    }
}

TEST(C_TByteArray, ShortReadThenNextReadStartsBehindThePrefix)
{
    const C_TByteArray buffer = Bytes({10, 0, 7, 0, 'a', 'b', 'c', 'd', 'e', 'f', 'g'});
    QString text("keep");
    unsigned int p = buffer.GetData(0u, text);
    EXPECT_EQ(p, 2u);
    EXPECT_EQ(text, "keep");
    p = buffer.GetData(p, text);
    EXPECT_EQ(p, 11u);
    EXPECT_EQ(text, "abcdefg");
}

TEST(C_TByteArray, TwoByteArrayReadsConcatenate)
{
    C_TByteArray buffer(2 + 2 + 2 + 3, '\0');
    unsigned int p = buffer.SetData(0u, QByteArray("ab"));
    p = buffer.SetData(p, QByteArray("cde"));
    EXPECT_EQ(p, 9u);
    C_TByteArray out;
    p = buffer.GetData(0u, out);
    p = buffer.GetData(p, out);
    EXPECT_EQ(p, 9u);
    EXPECT_EQ(out, QByteArray("abcde"));
}

TEST(C_TByteArray, RawBytesNeedAllOfThemInside)
{
    const C_TByteArray buffer("abcdef", 6);
    struct Row
    {
        unsigned int position;
        unsigned int count;
        unsigned int expectedNext;
        const char* expected;
    };
    const std::vector<Row> rows = {
        {0, 6, 6, "abcdef"},        {4, 2, 6, "ef"},     {4, 3, 4, "......"},
        {6, 1, 6, "......"},        {7, 1, 7, "......"}, {UINT_MAX, 2, UINT_MAX, "......"},
        {2, UINT_MAX, 2, "......"},
    };
    for (const Row& row : rows) {
        char out[7] = "......";
        EXPECT_EQ(buffer.GetData(row.position, out, row.count), row.expectedNext) << row.position << "+" << row.count;
        EXPECT_EQ(std::memcmp(out, row.expected, std::strlen(row.expected)), 0) << row.position << "+" << row.count;
    }
}
