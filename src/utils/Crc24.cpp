/*
 * Computes a 24-bit checksum one byte at a time through a table of 256 remainders. BuildTable
 * fills the table, Step folds one byte into the running value, and F_CRC_CalculaCheckSum loops
 * over the input; crc24 only adapts an array to it.
 */
#include "utils/Crc24.h"

#include <array>

namespace {
constexpr unsigned int kPolynomial = 0x864CFBu;
constexpr unsigned int kInitial = 0xB704CEu;
constexpr unsigned int kMask = 0xFFFFFFu;

constexpr std::array<unsigned int, 256> BuildTable()
{
    std::array<unsigned int, 256> table{};
    for (unsigned int i = 0; i < 256; ++i) {
        unsigned int remainder = i << 16;
        for (int bit = 0; bit < 8; ++bit) {
            remainder <<= 1;
            if (remainder & 0x1000000u)
                remainder ^= kPolynomial;
        }
        // Overflow bits pile up above bit 23 during the shifts and are cut here: entry 1 ends as
        // 0x1864CFB and is kept as 0x864CFB.
        table[i] = remainder & kMask;
    }
    return table;
}

constexpr std::array<unsigned int, 256> kTable = BuildTable();

inline unsigned int Step(unsigned int crc, unsigned char byte)
{
    // The shift leaves the old top byte above bit 23, which the caller masks off.
    return (crc << 8) ^ kTable[(byte ^ (crc >> 16)) & 0xFFu];
}
} // namespace

void F_CRC_InicializaTabla()
{
}

unsigned int F_CRC_CalculaCheckSum(const unsigned char* bytes, unsigned short length)
{
    unsigned int crc = kInitial;
    if (bytes == nullptr)
        return crc;
    unsigned int index = 0;
    // Two bytes a round, then the odd last byte.
    for (; index + 1 < length; index += 2) {
        crc = Step(crc, bytes[index]) & kMask;
        crc = Step(crc, bytes[index + 1]) & kMask;
    }
    if (index < length)
        crc = Step(crc, bytes[index]) & kMask;
    return crc;
}

unsigned int crc24(const C_TByteArray& bytes)
{
    return F_CRC_CalculaCheckSum(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                 static_cast<unsigned short>(static_cast<unsigned int>(bytes.size()) & 0xFFFFu));
}
