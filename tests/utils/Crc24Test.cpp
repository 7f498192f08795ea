/*
 * Compares crc24 and F_CRC_CalculaCheckSum with known checksums and with BitwiseCrc24, a slow
 * reference that uses no table. Both functions must agree on the same bytes, before and after
 * F_CRC_InicializaTabla is called.
 */
#include "utils/Crc24.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// The checksum straight from its definition, bit by bit, as the reference.
unsigned int BitwiseCrc24(const QByteArray& bytes)
{
    unsigned int crc = 0xB704CE;
    for (char c : bytes) {
        // The cast through unsigned char matters: a negative char such as 0x80 would otherwise
        // spread its sign over the upper bits.
        crc ^= static_cast<unsigned int>(static_cast<unsigned char>(c)) << 16;
        for (int bit = 0; bit < 8; ++bit) {
            crc <<= 1;
            // Bit 24 is the one just shifted out of the checksum. The XOR leaves it set, and later
            // shifts move it further up, so the mask at the end removes these leftovers.
            if (crc & 0x1000000)
                crc ^= 0x864CFB;
        }
    }
    return crc & 0xFFFFFF;
}
} // namespace

// No F_CRC_InicializaTabla() before these: a checksum asked before start-up
// has built anything must still be right.
TEST(Crc24, KnownValuesWithoutExplicitInitialisation)
{
    struct Row
    {
        QByteArray input;
        unsigned int expected;
    };
    const std::vector<Row> rows = {
        {QByteArray(), 0xB704CE},
        {QByteArray("123456789"), 0x21CF02},
        {QByteArray("1"), BitwiseCrc24("1")},
        {QByteArray("12"), BitwiseCrc24("12")},
        {QByteArray("\x00\xFF\x80", 3), BitwiseCrc24(QByteArray("\x00\xFF\x80", 3))},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(crc24(C_TByteArray(row.input)), row.expected) << row.input.toHex().constData();
        EXPECT_EQ(F_CRC_CalculaCheckSum(reinterpret_cast<const unsigned char*>(row.input.constData()),
                                        static_cast<unsigned short>(row.input.size())),
                  row.expected)
            << row.input.toHex().constData();
    }
    F_CRC_InicializaTabla(); // still callable, changes nothing
    EXPECT_EQ(crc24(C_TByteArray(QByteArray("123456789"))), 0x21CF02u);
}

TEST(Crc24, MatchesTheBitwiseDefinitionOnEveryLengthAndByte)
{
    QByteArray bytes;
    for (int i = 0; i < 600; ++i) {
        ASSERT_EQ(crc24(C_TByteArray(bytes)), BitwiseCrc24(bytes)) << "length " << i;
        // 37 is odd, so all 256 byte values appear before one repeats.
        bytes.append(static_cast<char>((i * 37 + 11) & 0xFF));
    }
    // A null pointer gives the start value, whatever the length says.
    EXPECT_EQ(F_CRC_CalculaCheckSum(nullptr, 5), 0xB704CEu);
}

TEST(Crc24, LengthIsCountedModulo65536)
{
    C_TByteArray bytes(65537, 'q');
    // 65537 modulo 65536 is 1, so just this first byte counts. It differs from the rest to show
    // which byte was read. A length of 65536 counts as 0 and gives the start value.
    bytes[0] = 'A';
    EXPECT_EQ(crc24(bytes), crc24(C_TByteArray(QByteArray("A"))));
    EXPECT_EQ(crc24(C_TByteArray(65536, 'q')), 0xB704CEu);
    EXPECT_EQ(crc24(C_TByteArray(65535, 'q')), BitwiseCrc24(QByteArray(65535, 'q')));
}
