#include "utils/C_TCryptoXOR32.h"

#include <cstring>

#include <QtEndian>

#include "utils/C_TConstants.h"
#include "utils/LogMacros.h"

namespace
{

// Scrambling passes of each variant, in order; unscrambling runs the inverse
// passes in reverse order. -1 ends a list.
constexpr signed char kPasses[15][4] = {
    {0, -1, -1, -1}, {1, -1, -1, -1}, {2, -1, -1, -1}, {3, -1, -1, -1},
    {1, 2, -1, -1},  {1, 3, -1, -1},  {2, 3, -1, -1},  {1, 2, 3, -1},
    {1, 0, -1, -1},  {2, 0, -1, -1},  {3, 0, -1, -1},  {1, 2, 0, -1},
    {1, 3, 0, -1},   {2, 3, 0, -1},   {0, 1, 2, 3},
};

constexpr unsigned char kVariantCount = 15;

// Each base pass is a prefix XOR of the bytes with a pad K[k(i)] ^ t(i):
// c(i) = c(i-1) ^ (p(i) ^ pad(i)). k(i) depends on i mod 8 only, so the key
// part is one 64-bit word per call; the term part does not depend on the key
// and repeats (period 256, or 56 for the (i mod 7) term): it is tabled once,
// 8 bytes longer than its period so that words can be read across the wrap.
struct TermTables
{
    unsigned int period[4];
    unsigned char bytes[4][256 + 8];

    TermTables()
    {
        for (int base = 0; base < 4; ++base) {
            const C_TConstants::Xor32BaseVariant& v = C_TConstants::kXor32BaseVariants[base];
            period[base] = v.termModulo ? 8u * v.termModulo : 256u;
            for (unsigned int i = 0; i < period[base] + 8; ++i)
                bytes[base][i] = v.termModulo ? static_cast<unsigned char>(i % v.termModulo + v.termOffset)
                                              : static_cast<unsigned char>(v.termStep * i + v.termOffset);
        }
    }
};

const TermTables& Terms()
{
    static const TermTables tables;
    return tables;
}

// Byte r of the answer is the key byte used at every index i with i mod 8 == r.
unsigned long long KeyPattern(unsigned long long key, const C_TConstants::Xor32BaseVariant& v)
{
    unsigned long long pattern = 0;
    for (unsigned int r = 0; r < 8; ++r) {
        const unsigned int k = (v.keyStep * r + v.keyOffset) & 7u;
        pattern |= ((key >> (8 * k)) & 0xFFull) << (8 * r);
    }
    return pattern;
}

inline unsigned long long Load64(const unsigned char* bytes)
{
    unsigned long long word;
    std::memcpy(&word, bytes, sizeof(word));
    return qFromLittleEndian(word);
}

inline void Store64(unsigned char* bytes, unsigned long long word)
{
    word = qToLittleEndian(word);
    std::memcpy(bytes, &word, sizeof(word));
}

} // namespace

unsigned long long C_TCryptoXOR32::Generate64KeyFrom16(unsigned short& seed, unsigned char variant)
{
    if (variant == 255) {
        variant = static_cast<unsigned char>((seed & 0xFu) % 15u);
    } else {
        seed = static_cast<unsigned short>((seed & 0xFFF0u) + variant);
    }
    const unsigned long long lane = seed;
    const unsigned long long wide = lane | (lane << 16) | (lane << 32) | (lane << 48);
    return ((wide & ~0xFull) ^ C_TConstants::kXor32MixingConstant) + variant;
}

bool C_TCryptoXOR32::Encrypt(char* bytes, unsigned long long length)
{
    if (m_key == 0)
        return false;
    m_variant = static_cast<unsigned char>(m_key & 0xFu);
    return EncryptV(bytes, length, m_variant);
}

bool C_TCryptoXOR32::Decrypt(char* bytes, unsigned long long length)
{
    if (m_key == 0)
        return false;
    return DecryptV(bytes, length, static_cast<unsigned char>(m_key & 0xFu));
}

bool C_TCryptoXOR32::EncryptV(char* bytes, unsigned long long length, unsigned char variant)
{
    if (variant >= kVariantCount) {
        LOG_ERROR(QStringLiteral("C_TCryptoXOR32::Encrypt() unknow version ") + QString::number(variant));
        return false;
    }
    unsigned char* data = reinterpret_cast<unsigned char*>(bytes);
    for (int pass = 0; pass < 4 && kPasses[variant][pass] >= 0; ++pass)
        ScrambleBase(data, length, kPasses[variant][pass]);
    return true;
}

bool C_TCryptoXOR32::DecryptV(char* bytes, unsigned long long length, unsigned char variant)
{
    if (variant >= kVariantCount) {
        LOG_ERROR(QStringLiteral("C_TCryptoXOR32::Decrypt() unknow version ") + QString::number(variant));
        return false;
    }
    unsigned char* data = reinterpret_cast<unsigned char*>(bytes);
    int last = 3;
    while (kPasses[variant][last] < 0)
        --last;
    for (int pass = last; pass >= 0; --pass)
        UnscrambleBase(data, length, kPasses[variant][pass]);
    return true;
}

void C_TCryptoXOR32::ScrambleBase(unsigned char* bytes, unsigned long long length, int base) const
{
    const TermTables& terms = Terms();
    const unsigned char* term = terms.bytes[base];
    const unsigned int period = terms.period[base];
    const unsigned long long keyWord = KeyPattern(m_key, C_TConstants::kXor32BaseVariants[base]);
    unsigned long long carry = C_TConstants::kXor32BaseVariants[base].startByte;
    unsigned long long i = 0;
    unsigned int at = 0;
    for (; i + 8 <= length; i += 8) {
        unsigned long long word = Load64(bytes + i) ^ keyWord ^ Load64(term + at);
        word ^= word << 8;
        word ^= word << 16;
        word ^= word << 32;
        word ^= carry * 0x0101010101010101ull;
        Store64(bytes + i, word);
        carry = word >> 56;
        at += 8;
        if (at >= period)
            at -= period;
    }
    for (; i < length; ++i) {
        carry ^= bytes[i] ^ static_cast<unsigned char>(keyWord >> (8 * (i & 7))) ^ term[at];
        bytes[i] = static_cast<unsigned char>(carry);
        ++at;
    }
}

void C_TCryptoXOR32::UnscrambleBase(unsigned char* bytes, unsigned long long length, int base) const
{
    const TermTables& terms = Terms();
    const unsigned char* term = terms.bytes[base];
    const unsigned int period = terms.period[base];
    const unsigned long long keyWord = KeyPattern(m_key, C_TConstants::kXor32BaseVariants[base]);
    unsigned long long carry = C_TConstants::kXor32BaseVariants[base].startByte;
    unsigned long long i = 0;
    unsigned int at = 0;
    for (; i + 8 <= length; i += 8) {
        const unsigned long long scrambled = Load64(bytes + i);
        Store64(bytes + i, scrambled ^ ((scrambled << 8) | carry) ^ keyWord ^ Load64(term + at));
        carry = scrambled >> 56;
        at += 8;
        if (at >= period)
            at -= period;
    }
    for (; i < length; ++i) {
        const unsigned char scrambled = bytes[i];
        bytes[i] = static_cast<unsigned char>(scrambled ^ carry ^ static_cast<unsigned char>(keyWord >> (8 * (i & 7))) ^
                                              term[at]);
        carry = scrambled;
        ++at;
    }
}
