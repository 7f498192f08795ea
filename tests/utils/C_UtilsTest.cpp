/*
 * Compares the time stamp, random key, Base64, parsing and buffer helpers with fixed tables and
 * with values worked out independently. The tests that compare random draws step a ReferenceRandom
 * from the same seed as the code under test, so both sides must make the same number of draws in
 * the same order. The generator's state belongs to a thread and outlives a test, so a test that
 * relies on a given sequence seeds it first. The start time in C_TDatetime is shared as well, and
 * the test that changes it puts it back.
 */
#include "utils/C_Utils.h"
#include "utils/C_TDatetime.h"

#include "support/TestClock.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

// ---- time stamps -----------------------------------------------------------

TEST(C_TDatetime, StampsCountMillisecondsFromTheNtpEpochInSixtyFourBits)
{
    struct Row
    {
        unsigned long long unixMicros;
        unsigned long long expected;
    };
    // Each expected stamp is 2208988800000, the milliseconds from 1900 to 1970, plus the
    // microseconds rounded to the nearest millisecond: 999500 us is 999.5 ms, which becomes 1000
    // and carries into the seconds.
    const std::vector<Row> rows = {
        {0, 2208988800000ULL},
        {1499, 2208988800001ULL},   // 1.499 ms rounds down
        {1500, 2208988800002ULL},   // 1.5 ms rounds up
        {999500, 2208988801000ULL}, // rounds into the next second
        {1500000, 2208988801500ULL},
        // 2036-02-07 06:28:16 UTC: NTP's 32-bit seconds wrap here, the stamp does not.
        {2085978496ULL * 1000000ULL, 4294967296000ULL},
        {2085978497ULL * 1000000ULL + 250000ULL, 4294967297250ULL},
    };
    for (const Row& row : rows)
        EXPECT_EQ(C_TDatetime::timestampFromUnixMicros(row.unixMicros), row.expected) << row.unixMicros;
}

TEST(C_TDatetime, WallClockStampMatchesTheSystemTime)
{
    const unsigned long long before = static_cast<unsigned long long>(QDateTime::currentMSecsSinceEpoch());
    const unsigned long long stamp = C_TDatetime::currentTimestamp();
    const unsigned long long after = static_cast<unsigned long long>(QDateTime::currentMSecsSinceEpoch());
    // The stamp may round up where Qt's clock cuts off: at 10.6 ms past a second Qt reads 10 and a
    // rounded stamp 11. One millisecond of slack on each side allows for that. It is added rather
    // than subtracted, so the unsigned values cannot wrap below zero.
    EXPECT_GE(stamp + 1, before + 2208988800000ULL);
    EXPECT_LE(stamp, after + 2208988800000ULL + 1);
}

TEST(C_TDatetime, ElapsedSinceStartIsZeroOnTheCallThatStartsIt)
{
    // The start time is static and would leak into whatever runs next in this process, so it is
    // saved here and restored on the last line. Zero means "not started": the first
    // elapsedSinceStart() stores the current time and returns 0.
    const unsigned long long savedStart = C_TDatetime::m_startMs;
    TestClock clock;
    C_TDatetime::m_startMs = 0;
    EXPECT_EQ(C_TDatetime::elapsedSinceStart(), 0u);
    EXPECT_EQ(C_TDatetime::m_startMs, clock.Now());
    clock.Advance(1500);
    EXPECT_EQ(C_TDatetime::elapsedSinceStart(), 1500u);
    EXPECT_EQ(C_TDatetime::m_startMs, clock.Now() - 1500);
    // The total since the start is now 1500 + (2^32 - 1500 + 7) = 2^32 + 7 ms, and the answer is
    // that total modulo 2^32, which is 7.
    clock.Advance(0x100000000ULL - 1500 + 7); // wraps after about 49.7 days
    EXPECT_EQ(C_TDatetime::elapsedSinceStart(), 7u);
    C_TDatetime::m_startMs = savedStart;
}

// ---- random values ---------------------------------------------------------

namespace {
// The reference sequence: POSIX rand_r, which the framework's qrand used.
struct ReferenceRandom
{
    unsigned int seed;
    // rand_r advances the seed in place, so the seed is the whole state and a copy of the struct
    // would replay the same draws.
    unsigned int Draw() { return static_cast<unsigned int>(rand_r(&seed)); }
    // One number costs five draws: the first is thrown away and the other four are shifted in 16
    // bits at a time. A draw is wider than 16 bits, so its upper bits are XORed over the lower
    // bits of the one before. The order of the draws therefore matters, and r1 to r4 are separate
    // declarators, which run from left to right.
    unsigned long long Number()
    {
        Draw();
        const unsigned int r1 = Draw(), r2 = Draw(), r3 = Draw(), r4 = Draw();
        unsigned long long x = static_cast<unsigned int>((r1 << 16) ^ r2);
        x = (x << 16) ^ r3;
        return (x << 16) ^ r4;
    }
};

// An empty text passes, so callers check the length as well.
bool OnlyCharsFrom(const QString& text, const QString& allowed)
{
    for (QChar c : text)
        if (!allowed.contains(c))
            return false;
    return true;
}

const QString kHex = QStringLiteral("0123456789abcdef");
} // namespace

TEST(C_Utils, SeedComesFromTheClockAndDrawsFollowTheReferenceSequence)
{
    // 2026-01-01 00:00:00.123 UTC: m = 123, t = 1767225600.
    TestClock clock(3976214400123ULL);
    // The clock has to be replaced before this call, because the seed is computed from the time
    // read here.
    InitRandomSeed();
    const unsigned int m = 123, t = 1767225600u;
    // 3976214400123 less the 2208988800000 ms from 1900 to 1970 leaves 1767225600123, which splits
    // into t = 1767225600 seconds and m = 123 milliseconds. The arithmetic is unsigned, so larger
    // values would wrap instead of overflowing.
    ReferenceRandom reference{((m * m + t + m) ^ ((m + m * m) << 13)) + (m << 23)};
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(GenerateRandomNumber(), reference.Number()) << "draw " << i;

    // A byte of a binary key is the low byte of the fifth draw.
    unsigned char key[6] = {};
    // The reference is not seeded again: the key must carry on where the fifty numbers stopped,
    // after 250 draws. Six bytes then use 30 more.
    ASSERT_TRUE(GenerateBinayRandomKey(key, 6));
    for (unsigned char byte : key) {
        for (int skip = 0; skip < 4; ++skip)
            reference.Draw();
        EXPECT_EQ(byte, reference.Draw() & 0xFF);
    }
}

TEST(C_Utils, EachThreadDrawsFromItsOwnSequence)
{
    SetRandomSeed(4242);
    // One draw is made before the worker runs and one after it. If the threads shared a state, the
    // worker's five draws would fall between the two and the last check would fail.
    const int first = DrawRandom();

    std::vector<int> otherThread;
    std::thread worker([&otherThread] {
        for (int i = 0; i < 5; ++i)
            otherThread.push_back(DrawRandom());
    });
    // Joining first makes it valid to read the vector without a lock.
    worker.join();

    ReferenceRandom unseeded{1}; // a thread nobody seeded starts from 1
    for (int value : otherThread)
        EXPECT_EQ(static_cast<unsigned int>(value), unseeded.Draw());

    ReferenceRandom seeded{4242};
    EXPECT_EQ(static_cast<unsigned int>(first), seeded.Draw());
    EXPECT_EQ(static_cast<unsigned int>(DrawRandom()), seeded.Draw()); // untouched by the worker
}

TEST(C_Utils, AsciiKeysHoldTheirAlphabetOnly)
{
    SetRandomSeed(7);
    // A length of zero or less gives an empty key, not an error.
    EXPECT_TRUE(GenerateAsciiRandomKey(0, false).isEmpty());
    EXPECT_TRUE(GenerateAsciiRandomKey(-5, true).isEmpty());

    const QString hex = GenerateAsciiRandomKey(8, false);
    EXPECT_EQ(hex.size(), 8);
    EXPECT_TRUE(OnlyCharsFrom(hex, kHex)) << hex.toStdString();

    // With 600 characters, a digit, a capital and a letter past "f" are practically certain to
    // turn up, which the checks below rely on.
    const QString mixed = GenerateAsciiRandomKey(600, true);
    ASSERT_EQ(mixed.size(), 600);
    const QString lower = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    EXPECT_TRUE(OnlyCharsFrom(mixed, kHex + lower + lower.toUpper())) << mixed.toStdString();
    bool digit = false, upper = false, lowerBeyondHex = false;
    for (QChar c : mixed) {
        digit |= c.isDigit();
        upper |= c.isUpper();
        // The letters a to f also occur in hex keys, so a letter from g to z is what shows that
        // the wider alphabet was used.
        lowerBeyondHex |= c >= QLatin1Char('g') && c <= QLatin1Char('z');
    }
    EXPECT_TRUE(digit && upper && lowerBeyondHex) << mixed.toStdString();
}

TEST(C_Utils, BinaryKeyChecksItsBuffer)
{
    EXPECT_FALSE(GenerateBinayRandomKey(nullptr, 16));
    // The nines are markers: a length of zero succeeds and must leave the four bytes as they were.
    unsigned char buffer[4] = {9, 9, 9, 9};
    EXPECT_TRUE(GenerateBinayRandomKey(buffer, 0));
    EXPECT_EQ(std::memcmp(buffer, "\x09\x09\x09\x09", 4), 0);
}

TEST(C_Utils, UniqueIdsAreThirtyTwoLowerCaseHexDigits)
{
    const QString first = GetAnUniqueID();
    const QString second = GetAnUniqueID();
    for (const QString& id : {first, second}) {
        // The length rules out dashes and braces being added around the digits, and a shortened
        // id.
        EXPECT_EQ(id.size(), 32);
        EXPECT_TRUE(OnlyCharsFrom(id, kHex)) << id.toStdString();
    }
    EXPECT_NE(first, second);
}

// ---- Base64 ----------------------------------------------------------------

TEST(C_Utils, Base64MatchesRfc4648)
{
    // The rows go through the three remainders modulo 3, which need two, one or no padding
    // characters. For "f", 0x66 is 01100110: the first six bits are 25, "Z", and the last two
    // followed by four zero bits are 32, "g".
    const std::vector<std::pair<QByteArray, QByteArray>> vectors = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& vector : vectors) {
        EXPECT_EQ(base64_encode(vector.first), vector.second) << vector.first.constData();
        EXPECT_EQ(base64_decode(vector.second), vector.first) << vector.second.constData();
    }
}

TEST(C_Utils, Base64RoundTripsEveryLengthAndByte)
{
    QByteArray bytes;
    // The empty input is checked first, since a byte is appended at the end of each round.
    for (int length = 0; length < 300; ++length) {
        const QByteArray text = base64_encode(bytes);
        ASSERT_EQ(text, bytes.toBase64()) << "length " << length;
        ASSERT_EQ(base64_decode(text), bytes) << "length " << length;
        // 97 is odd, so the appended values run through all 256 bytes before one repeats.
        bytes.append(static_cast<char>((length * 97 + 3) & 0xFF));
    }
}

// Malformed texts are decoded from exact-size heap copies, so a read past the
// input shows up under the address sanitizer.
TEST(C_Utils, MalformedBase64StaysInsideItsInput)
{
    // Four characters make three bytes, a rest of three makes two, a rest of two makes one, and a
    // lone character holds six bits and makes none. So "Zm9vY" stays "foo", while the two foreign
    // characters after "Zm9v" count as "AA" and add one zero byte. Decoding ends at the first "=",
    // and what follows is ignored.
    const std::vector<std::pair<QByteArray, QByteArray>> rows = {
        {"Z", ""},        // length 1 modulo 4
        {"Zm9vY", "foo"}, // lone last character
        {"Zg", "f"},      // padding left out
        {"Zm8", "fo"},
        {"=", ""},
        {"=Zm9", ""},
        {"Z===", ""},
        {"Zm=v", "f"}, // stops at the first "="
        {"Zg==Zm8=", "f"},
        {"Zm9v!!!!", QByteArray("foo\0\0\0", 6)}, // outside the alphabet counts as "A"
        {"Zm9v\xFF\x80", QByteArray("foo\0", 4)},
        {"\n\r\t ", QByteArray(3, '\0')},
    };
    for (const auto& row : rows) {
        const int size = row.first.size();
        std::unique_ptr<char[]> exact(new char[static_cast<size_t>(size)]);
        std::memcpy(exact.get(), row.first.constData(), static_cast<size_t>(size));
        // fromRawData refers to the heap block without copying it, so the block must outlive the
        // input. An ordinary QByteArray keeps a zero after its data, which would hide a read one
        // byte too far.
        const QByteArray input = QByteArray::fromRawData(exact.get(), size);
        EXPECT_EQ(base64_decode(input), row.second) << row.first.toHex().constData();
    }
}

// ---- small parsers and texts -------------------------------------------------

TEST(C_Utils, VersionTexts)
{
    struct Row
    {
        QByteArray text;
        unsigned int major, minor, patch;
    };
    // A text without a dot gives no version, so "7" is 0.0.0, while "5.2" has patch 0. Carriage
    // returns and line feeds are dropped wherever they stand, a part that is not a plain number
    // counts as 0 without spoiling the others, and a fourth part is ignored.
    const std::vector<Row> rows = {
        {"1.6.8", 1, 6, 8},       {"5.2", 5, 2, 0}, {"7", 0, 0, 0},       {"", 0, 0, 0},      {"2.10.3\r\n", 2, 10, 3},
        {"\n2.\r10.3", 2, 10, 3}, {"a.b", 0, 0, 0}, {"1.2.3.4", 1, 2, 3}, {"3.x.9", 3, 0, 9}, {"-1.2.3", 0, 2, 3},
    };
    for (const Row& row : rows) {
        // Starting from 99 exposes an output that was never written, which a start value of 0
        // would hide.
        unsigned int major = 99, minor = 99, patch = 99;
        GetVersionsValues(row.text, major, minor, patch);
        EXPECT_EQ(major, row.major) << row.text.constData();
        EXPECT_EQ(minor, row.minor) << row.text.constData();
        EXPECT_EQ(patch, row.patch) << row.text.constData();
    }
}

TEST(C_Utils, NumbersAndAddresses)
{
    EXPECT_EQ(IPV4IntToString(0), "0.0.0.0");
    EXPECT_EQ(IPV4IntToString(0xFFFFFFFFu), "255.255.255.255");
    // The highest byte comes first: C0, A8, 00, 01 are 192, 168, 0, 1.
    EXPECT_EQ(IPV4IntToString(0xC0A80001u), "192.168.0.1");
    EXPECT_EQ(IPV4IntToString(0x0A00FF07u), "10.0.255.7");

    // The result is rounded down, so 3 gives 1, and zero, which has no logarithm, gives -1. The
    // rows with the top bit set would fail if the value were treated as signed.
    const std::vector<std::pair<unsigned int, int>> logs = {
        {0, -1}, {1, 0}, {2, 1}, {3, 1}, {1024, 10}, {0x80000000u, 31}, {0xFFFFFFFFu, 31},
    };
    for (const auto& row : logs)
        EXPECT_EQ(Log2(row.first), row.second) << row.first;

    // Inputs below 2 give 60000. The rows from 2 to 20 give 500 ms per unit, such as 19 * 500 =
    // 9500, and above that the value stays at 10000.
    const std::vector<std::pair<int, int>> intervals = {
        {INT_MIN, 60000}, {0, 60000},  {1, 60000},  {2, 1000},        {4, 2000},
        {19, 9500},       {20, 10000}, {21, 10000}, {INT_MAX, 10000},
    };
    for (const auto& row : intervals)
        EXPECT_EQ(GetRtpcTimeInMs(row.first), row.second) << row.first;
}

TEST(C_Utils, WideBuffersHoldCodePointsAndATerminator)
{
    const QString text = QString::fromUtf8("a\xC3\xA9\xF0\x9F\x98\x80"); // a, é, one astral emoji
    // The caller owns the returned array, which must be released with delete[], as this unique_ptr
    // does.
    std::unique_ptr<wchar_t[]> wide(NewWcharFromString(text));
    // QString holds the emoji as two UTF-16 units, which must merge into one element where wchar_t
    // has four bytes. Where it has two bytes the indexes differ, so there the round trip below is
    // the whole check.
    if (sizeof(wchar_t) == 4) {
        EXPECT_EQ(static_cast<unsigned int>(wide[0]), 0x61u);
        EXPECT_EQ(static_cast<unsigned int>(wide[1]), 0xE9u);
        EXPECT_EQ(static_cast<unsigned int>(wide[2]), 0x1F600u);
        EXPECT_EQ(wide[3], 0);
    }
    EXPECT_EQ(QString::fromWCharArray(wide.get()), text);

    // A null pointer still yields a buffer to free, holding just the terminator.
    std::unique_ptr<wchar_t[]> empty(NewWcharFromChar(nullptr));
    EXPECT_EQ(empty[0], 0);
    std::unique_ptr<wchar_t[]> plain(NewWcharFromChar("abc"));
    EXPECT_EQ(QString::fromWCharArray(plain.get()), "abc");
}

TEST(C_Utils, ResetMemoryClearsExactlyTheLength)
{
    // A null pointer with a length above zero must be ignored rather than written through.
    ResetMemory(nullptr, 8);
    unsigned char buffer[6] = {1, 2, 3, 4, 5, 6};
    ResetMemory(buffer, 0);
    EXPECT_EQ(buffer[0], 1);
    // Starting at the second byte leaves a neighbour on each side, so a clear that begins early or
    // ends late is noticed.
    ResetMemory(buffer + 1, 4);
    const unsigned char expected[6] = {1, 0, 0, 0, 0, 6};
    EXPECT_EQ(std::memcmp(buffer, expected, 6), 0);
}

TEST(C_Utils, CharBufferCopiesNeverPassTheSize)
{
    struct Row
    {
        QString text;
        unsigned int size;
        QByteArray expected; // the bytes up to the first zero
    };
    const QString accented = QString::fromUtf8("ab\xC3\xA9"); // é is two UTF-8 bytes
    // The size includes the terminator, so "hello" in 5 keeps four letters. The accented text has
    // four bytes: a size of 4 leaves room for three, which would split the last character, so that
    // character is dropped whole.
    const std::vector<Row> rows = {
        {"hello", 16, "hello"},      {"hello", 6, "hello"}, {"hello", 5, "hell"}, {"hello", 1, ""},
        {accented, 5, "ab\xC3\xA9"}, {accented, 4, "ab"},   {QString(), 3, ""},
    };
    for (const Row& row : rows) {
        char buffer[20];
        // The buffer is larger than the largest size in the table, so the byte just past the size
        // can be inspected for its "#".
        std::memset(buffer, '#', sizeof(buffer));
        C_TStringToCharPtr(row.text, buffer, row.size);
        EXPECT_EQ(QByteArray(buffer), row.expected) << row.text.toStdString() << " in " << row.size;
        // The last byte within the size is zero even when the text ends well before it, as with
        // "hello" in 16.
        EXPECT_EQ(buffer[row.size - 1], '\0');
        EXPECT_EQ(buffer[row.size], '#') << "wrote past the size";
    }
    // A size of zero has no room even for a terminator, so nothing may be written.
    char untouched = '#';
    C_TStringToCharPtr("abc", &untouched, 0);
    EXPECT_EQ(untouched, '#');
}
