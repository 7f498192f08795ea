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

namespace
{

// One base pass as the walk sees it: its key word, its term table and where
// the walk stands in it, and its chain value.
struct PassState
{
    unsigned long long keyWord;
    const unsigned char* term;
    unsigned int period;
    unsigned int at;
    unsigned long long carry;
};

void StartPasses(unsigned long long key, const signed char* order, int count, PassState* passes)
{
    const TermTables& terms = Terms();
    for (int p = 0; p < count; ++p) {
        const int base = order[p];
        passes[p] = {KeyPattern(key, C_TConstants::kXor32BaseVariants[base]), terms.bytes[base], terms.period[base], 0,
                     C_TConstants::kXor32BaseVariants[base].startByte};
    }
}

// All passes of a variant in one walk over the bytes: each 8-byte word goes
// through every pass in turn while it is in a register, so the range is read
// and written once whatever the number of passes. Each pass is a prefix XOR
// of the bytes with a pad K[k(i)] ^ t(i), which within a word is three
// shift-XOR steps; unscrambling is the word XOR its own shift (no chain
// inside the word, so it vectorises).
template <int Count, bool Scramble>
void Walk(unsigned char* bytes, unsigned long long length, const PassState* start)
{
    // Local copies: the byte stores cannot alias them, so they stay in
    // registers across the walk.
    PassState passes[Count];
    for (int p = 0; p < Count; ++p)
        passes[p] = start[p];
    unsigned long long i = 0;
    for (; i + 8 <= length; i += 8) {
        unsigned long long word = Load64(bytes + i);
        for (int p = 0; p < Count; ++p) {
            PassState& pass = passes[p];
            const unsigned long long pad = pass.keyWord ^ Load64(pass.term + pass.at);
            if (Scramble) {
                // The word's own prefix XOR does not wait for the chain; the
                // chain value then costs one XOR per word.
                word ^= pad;
                word ^= word << 8;
                word ^= word << 16;
                word ^= word << 32;
                const unsigned long long carry = pass.carry;
                pass.carry = carry ^ (word >> 56);
                word ^= carry * 0x0101010101010101ull;
            } else {
                const unsigned long long scrambled = word;
                word = scrambled ^ ((scrambled << 8) | pass.carry) ^ pad;
                pass.carry = scrambled >> 56;
            }
            pass.at += 8;
            if (pass.at >= pass.period)
                pass.at -= pass.period;
        }
        Store64(bytes + i, word);
    }
    for (; i < length; ++i) {
        unsigned char byte = bytes[i];
        for (int p = 0; p < Count; ++p) {
            PassState& pass = passes[p];
            const unsigned char pad =
                static_cast<unsigned char>(pass.keyWord >> (8 * (i & 7))) ^ pass.term[pass.at];
            if (Scramble) {
                pass.carry ^= byte ^ pad;
                byte = static_cast<unsigned char>(pass.carry);
            } else {
                const unsigned char scrambled = byte;
                byte = static_cast<unsigned char>(scrambled ^ pass.carry ^ pad);
                pass.carry = scrambled;
            }
            ++pass.at;
        }
        bytes[i] = byte;
    }
}

template <bool Scramble>
void WalkAll(unsigned char* bytes, unsigned long long length, unsigned long long key, const signed char* order,
             int count)
{
    PassState passes[4];
    StartPasses(key, order, count, passes);
    switch (count) {
    case 1: Walk<1, Scramble>(bytes, length, passes); break;
    case 2: Walk<2, Scramble>(bytes, length, passes); break;
    case 3: Walk<3, Scramble>(bytes, length, passes); break;
    default: Walk<4, Scramble>(bytes, length, passes); break;
    }
}

int PassCount(unsigned char variant)
{
    int count = 0;
    while (count < 4 && kPasses[variant][count] >= 0)
        ++count;
    return count;
}

} // namespace

bool C_TCryptoXOR32::EncryptV(char* bytes, unsigned long long length, unsigned char variant)
{
    if (variant >= kVariantCount) {
        LOG_ERROR(QStringLiteral("C_TCryptoXOR32::Encrypt() unknow version ") + QString::number(variant));
        return false;
    }
    WalkAll<true>(reinterpret_cast<unsigned char*>(bytes), length, m_key, kPasses[variant], PassCount(variant));
    return true;
}

bool C_TCryptoXOR32::DecryptV(char* bytes, unsigned long long length, unsigned char variant)
{
    if (variant >= kVariantCount) {
        LOG_ERROR(QStringLiteral("C_TCryptoXOR32::Decrypt() unknow version ") + QString::number(variant));
        return false;
    }
    // The inverse passes in reverse order.
    const int count = PassCount(variant);
    signed char reversed[4] = {};
    for (int p = 0; p < count; ++p)
        reversed[p] = kPasses[variant][count - 1 - p];
    WalkAll<false>(reinterpret_cast<unsigned char*>(bytes), length, m_key, reversed, count);
    return true;
}
