#include "utils/C_TCryptoXOR32.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include <QtEndian>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "utils/C_TConstants.h"
#include "utils/LogMacros.h"

// How the passes collapse. A base pass is c(i) = c(i-1) ^ p(i) ^ pad(i) with
// c(-1) its start byte: the prefix XOR L of the bytes, XORed with a stream that
// does not depend on them. A variant of k passes is therefore
//     L^k(p) ^ S(i),
// S being the variant's scrambling of zero bytes, and unscrambling is
// (1 + z)^k applied to c ^ S. Both sides are linear in the key:
//  - the start bytes and terms (S under the zero key) repeat every 3,584
//    bytes (L^k of the period-256 terms repeats every 512 bytes, of the
//    period-7 term every 56, of a constant every 16): tabled once per variant;
//  - the key's part repeats every 16 bytes (L^k of a period-8 sequence, as
//    (1 + z)^16 = 1 + z^16): two words per call, each byte the XOR of some key
//    bytes, picked by byte masks tabled per variant.
// Over GF(2), 1 / (1 + z)^k is a prefix XOR of stride 1, 2 or 4 for k = 1, 2,
// 4, and stride 1 then stride 2 for k = 3: a few shift-XOR steps per block
// plus the carry of the block before. Scrambling chains blocks through one
// XOR; unscrambling only reads the previous block's bytes.

namespace {

// Scrambling passes of each variant, in order. -1 ends a list.
constexpr signed char kPasses[15][4] = {
    {0, -1, -1, -1}, {1, -1, -1, -1}, {2, -1, -1, -1}, {3, -1, -1, -1}, {1, 2, -1, -1},
    {1, 3, -1, -1},  {2, 3, -1, -1},  {1, 2, 3, -1},   {1, 0, -1, -1},  {2, 0, -1, -1},
    {3, 0, -1, -1},  {1, 2, 0, -1},   {1, 3, 0, -1},   {2, 3, 0, -1},   {0, 1, 2, 3},
};

constexpr unsigned char kVariantCount = 15;
// A multiple of 512, 56 and 16: the zero-key stream of every variant repeats.
constexpr unsigned int kStreamPeriod = 3584;

constexpr int CountPasses(unsigned char variant)
{
    int count = 0;
    while (count < 4 && kPasses[variant][count] >= 0)
        ++count;
    return count;
}

constexpr unsigned char kPassCounts[kVariantCount] = {
    CountPasses(0),  CountPasses(1),  CountPasses(2),  CountPasses(3),  CountPasses(4),
    CountPasses(5),  CountPasses(6),  CountPasses(7),  CountPasses(8),  CountPasses(9),
    CountPasses(10), CountPasses(11), CountPasses(12), CountPasses(13), CountPasses(14),
};

int PassCount(unsigned char variant)
{
    return kPassCounts[variant];
}

inline unsigned long long Load64(const unsigned char* bytes)
{
    unsigned long long word;
    std::memcpy(&word, bytes, sizeof(word));
    return qFromLittleEndian(word);
}

// One base pass byte by byte, as the chain formula reads: builds the tables.
void ChainPass(unsigned char* bytes, unsigned int length, unsigned long long key, int base)
{
    const C_TConstants::Xor32BaseVariant& v = C_TConstants::kXor32BaseVariants[base];
    unsigned char chain = v.startByte;
    for (unsigned int i = 0; i < length; ++i) {
        const unsigned int k = (v.keyStep * i + v.keyOffset) & 7u;
        const unsigned char term = v.termModulo ? static_cast<unsigned char>(i % v.termModulo + v.termOffset)
                                                : static_cast<unsigned char>(v.termStep * i + v.termOffset);
        chain = static_cast<unsigned char>(chain ^ bytes[i] ^ static_cast<unsigned char>(key >> (8 * k)) ^ term);
        bytes[i] = chain;
    }
}

void ScrambleZeros(unsigned char* bytes, unsigned int length, unsigned long long key, unsigned char variant)
{
    std::memset(bytes, 0, length);
    for (int p = 0; p < PassCount(variant); ++p)
        ChainPass(bytes, length, key, kPasses[variant][p]);
}

struct Streams
{
    // Per variant: the scrambling of zero bytes under the zero key.
    unsigned char zeroKey[kVariantCount][kStreamPeriod];
    // Per variant and key byte r: the bytes (0xFF) of the two key-stream
    // words that key byte r enters.
    unsigned long long keyMask[kVariantCount][8][2];
    // A key made from a 16-bit seed (every record's) is the mixing constant
    // XOR a key whose bytes 1 to 7 repeat the seed's two bytes: per variant,
    // the constant's part of the stream, and the bytes that the lowest byte,
    // the even bytes 2, 4, 6 and the odd bytes enter.
    unsigned long long mixingWords[kVariantCount][2];
    unsigned long long laneMask[kVariantCount][3][2];

    Streams()
    {
        for (unsigned char variant = 0; variant < kVariantCount; ++variant) {
            ScrambleZeros(zeroKey[variant], kStreamPeriod, 0, variant);
            for (int r = 0; r < 8; ++r) {
                unsigned char bytes[16];
                ScrambleZeros(bytes, sizeof(bytes), 0xFFull << (8 * r), variant);
                for (int w = 0; w < 2; ++w)
                    keyMask[variant][r][w] = Load64(bytes + 8 * w) ^ Load64(zeroKey[variant] + 8 * w);
            }
            for (int w = 0; w < 2; ++w) {
                laneMask[variant][0][w] = keyMask[variant][0][w];
                laneMask[variant][1][w] = keyMask[variant][2][w] ^ keyMask[variant][4][w] ^ keyMask[variant][6][w];
                laneMask[variant][2][w] =
                    keyMask[variant][1][w] ^ keyMask[variant][3][w] ^ keyMask[variant][5][w] ^ keyMask[variant][7][w];
            }
            unsigned long long words[2];
            AnyKeyWords(C_TConstants::kXor32MixingConstant, variant, words);
            mixingWords[variant][0] = words[0];
            mixingWords[variant][1] = words[1];
        }
    }

    static unsigned long long Spread(unsigned long long byte) { return byte * 0x0101010101010101ull; }

    // The key's part of the stream: word w applies to every word at an index
    // of the same parity. The part is linear in the key: each key byte adds
    // itself to the bytes it enters.
    void KeyWords(unsigned long long key, unsigned char variant, unsigned long long words[2]) const
    {
        const unsigned long long mixed = key ^ C_TConstants::kXor32MixingConstant;
        const unsigned long long lane = (mixed >> 16) & 0xFFFFull;
        if (((mixed ^ lane * 0x0001000100010001ull) & ~0xFFull) != 0) {
            AnyKeyWords(key, variant, words);
            return;
        }
        const unsigned long long low = Spread(mixed & 0xFFull);
        const unsigned long long even = Spread(lane & 0xFFull);
        const unsigned long long odd = Spread(lane >> 8);
        for (int w = 0; w < 2; ++w) {
            words[w] = mixingWords[variant][w] ^ (low & laneMask[variant][0][w]) ^ (even & laneMask[variant][1][w])
                       ^ (odd & laneMask[variant][2][w]);
        }
    }

    void AnyKeyWords(unsigned long long key, unsigned char variant, unsigned long long words[2]) const
    {
        unsigned long long even = 0;
        unsigned long long odd = 0;
        for (int r = 0; r < 8; ++r) {
            const unsigned long long spread = Spread((key >> (8 * r)) & 0xFFull);
            even ^= spread & keyMask[variant][r][0];
            odd ^= spread & keyMask[variant][r][1];
        }
        words[0] = even;
        words[1] = odd;
    }
};

const Streams& TheStreams()
{
    static const Streams streams;
    return streams;
}

// The bytes go through in blocks of 16: the key's part of the stream is one
// block, and on x86-64 a block is one SSE2 register, in which a shift by s
// bytes is z^s. Elsewhere a block is two 64-bit words.
#if defined(__SSE2__)
using Block = __m128i;

inline Block LoadBlock(const unsigned char* bytes)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

inline void StoreBlock(unsigned char* bytes, Block block)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), block);
}

inline Block Xor(Block a, Block b)
{
    return _mm_xor_si128(a, b);
}

inline Block MakeBlock(unsigned long long even, unsigned long long odd)
{
    return _mm_set_epi64x(static_cast<long long>(odd), static_cast<long long>(even));
}

inline void BlockWords(Block block, unsigned long long& even, unsigned long long& odd)
{
    even = static_cast<unsigned long long>(_mm_cvtsi128_si64(block));
    odd = static_cast<unsigned long long>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(block, block)));
}

// The prefix XOR of stride Stride bytes over a block sequence, and its inverse.
template <int Stride>
struct StridePrefix
{
    // Scrambling: the previous block's last Stride prefix bytes, repeated
    // over the block. Unscrambling: the previous input block.
    Block carry = _mm_setzero_si128();

    // The block's last Stride bytes, repeated over the block.
    static Block SpreadLast(Block x)
    {
        if (Stride == 1)
            x = _mm_unpackhi_epi8(x, x);
        if (Stride <= 2)
            x = _mm_shufflehi_epi16(x, 0xFF);
        return _mm_shuffle_epi32(x, 0xFF);
    }

    Block Forward(Block x)
    {
        if (Stride == 1)
            x = Xor(x, _mm_slli_si128(x, 1));
        if (Stride <= 2)
            x = Xor(x, _mm_slli_si128(x, 2));
        x = Xor(x, _mm_slli_si128(x, 4));
        x = Xor(x, _mm_slli_si128(x, 8));
        const Block before = carry;
        carry = Xor(carry, SpreadLast(x));
        return Xor(x, before);
    }

    Block Backward(Block x)
    {
        const Block out = Xor(Xor(x, _mm_slli_si128(x, Stride)), _mm_srli_si128(carry, 16 - Stride));
        carry = x;
        return out;
    }
};
#else
inline void Store64(unsigned char* bytes, unsigned long long word)
{
    word = qToLittleEndian(word);
    std::memcpy(bytes, &word, sizeof(word));
}

struct Block
{
    unsigned long long even;
    unsigned long long odd;
};

inline Block LoadBlock(const unsigned char* bytes)
{
    return {Load64(bytes), Load64(bytes + 8)};
}

inline void StoreBlock(unsigned char* bytes, Block block)
{
    Store64(bytes, block.even);
    Store64(bytes + 8, block.odd);
}

inline Block Xor(Block a, Block b)
{
    return {a.even ^ b.even, a.odd ^ b.odd};
}

inline Block MakeBlock(unsigned long long even, unsigned long long odd)
{
    return {even, odd};
}

inline void BlockWords(Block block, unsigned long long& even, unsigned long long& odd)
{
    even = block.even;
    odd = block.odd;
}

template <int Stride>
struct StridePrefix
{
    static constexpr int kCarryShift = 64 - 8 * Stride;
    static constexpr unsigned long long kRepeat = Stride == 1   ? 0x0101010101010101ull
                                                  : Stride == 2 ? 0x0001000100010001ull
                                                                : 0x0000000100000001ull;
    // Scrambling: the previous word's last Stride prefix bytes. Unscrambling:
    // the previous input word's last Stride bytes, in the lowest ones.
    unsigned long long carry = 0;

    unsigned long long ForwardWord(unsigned long long x)
    {
        for (int shift = 8 * Stride; shift < 64; shift *= 2)
            x ^= x << shift;
        const unsigned long long before = carry;
        carry ^= x >> kCarryShift;
        return x ^ before * kRepeat;
    }

    unsigned long long BackwardWord(unsigned long long x)
    {
        const unsigned long long out = x ^ (x << (8 * Stride)) ^ carry;
        carry = x >> kCarryShift;
        return out;
    }

    Block Forward(Block x)
    {
        const unsigned long long even = ForwardWord(x.even);
        return {even, ForwardWord(x.odd)};
    }

    Block Backward(Block x)
    {
        const unsigned long long even = BackwardWord(x.even);
        return {even, BackwardWord(x.odd)};
    }
};
#endif

// L^k and its inverse.
template <int Passes>
struct PrefixPower : StridePrefix<Passes>
{
};

// L^3 = L^4 (1 + z): a multiplication by 1 + z (the cheap unscrambling step
// of stride 1) and the prefix of stride 4, three shift steps in place of
// seven. Unscrambling multiplies by (1 + z)^3 = (1 + z)(1 + z^2).
template <>
struct PrefixPower<3>
{
    StridePrefix<1> one;
    StridePrefix<2> two;
    StridePrefix<4> four;
    Block Forward(Block x) { return four.Forward(one.Backward(x)); }
    Block Backward(Block x) { return one.Backward(two.Backward(x)); }
};

// The up to 8 bytes of a short range as the low bytes of a little-endian
// word, and back, in pieces of 4, 2 and 1: the tail of a range stays in
// registers (a byte-wise copy through memory would stall on the 16-byte load).
inline unsigned long long LoadShort(const unsigned char* from, unsigned int count)
{
    if (count >= 8)
        return Load64(from);
    unsigned long long word = 0;
    unsigned int shift = 0;
    if (count & 4u) {
        quint32 piece;
        std::memcpy(&piece, from, 4);
        word = qFromLittleEndian(piece);
        from += 4;
        shift = 32;
    }
    if (count & 2u) {
        quint16 piece;
        std::memcpy(&piece, from, 2);
        word |= static_cast<unsigned long long>(qFromLittleEndian(piece)) << shift;
        from += 2;
        shift += 16;
    }
    if (count & 1u)
        word |= static_cast<unsigned long long>(*from) << shift;
    return word;
}

inline void StoreShort(unsigned char* to, unsigned long long word, unsigned int count)
{
    if (count >= 8) {
        word = qToLittleEndian(word);
        std::memcpy(to, &word, 8);
        return;
    }
    if (count & 4u) {
        const quint32 piece = qToLittleEndian(static_cast<quint32>(word));
        std::memcpy(to, &piece, 4);
        to += 4;
        word >>= 32;
    }
    if (count & 2u) {
        const quint16 piece = qToLittleEndian(static_cast<quint16>(word));
        std::memcpy(to, &piece, 2);
        to += 2;
        word >>= 16;
    }
    if (count & 1u)
        *to = static_cast<unsigned char>(word);
}

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#define CORVALE_XOR32_WIDE 1
// Where the processor has AVX2, the bytes go through 32 at a time: the same
// steps on both 16-byte lanes of a register, plus the carry of the low lane
// into the high one. Compiled for AVX2 only here (the rest of the program
// keeps the baseline instruction set) and chosen at run time.
#define CORVALE_AVX2 __attribute__((target("avx2")))

using Wide = __m256i;

// z^s on a sequence of wide blocks: the block shifted up by s bytes, its
// lowest s bytes taken from the top of the block before.
template <int Shift>
CORVALE_AVX2 inline Wide WideShiftIn(Wide x, Wide before)
{
    return _mm256_alignr_epi8(x, _mm256_permute2x128_si256(before, x, 0x21), 16 - Shift);
}

template <int Stride>
struct WideStridePrefix
{
    // As StridePrefix's carry, repeated over both lanes (scrambling), or the
    // previous input block (unscrambling).
    Wide carry;

    CORVALE_AVX2 WideStridePrefix()
        : carry(_mm256_setzero_si256())
    {
    }

    // Each lane's last Stride bytes, repeated over the lane.
    CORVALE_AVX2 static Wide SpreadLast(Wide x)
    {
        if (Stride == 1)
            x = _mm256_unpackhi_epi8(x, x);
        if (Stride <= 2)
            x = _mm256_shufflehi_epi16(x, 0xFF);
        return _mm256_shuffle_epi32(x, 0xFF);
    }

    CORVALE_AVX2 Wide Forward(Wide x)
    {
        if (Stride == 1)
            x = _mm256_xor_si256(x, _mm256_slli_si256(x, 1));
        if (Stride <= 2)
            x = _mm256_xor_si256(x, _mm256_slli_si256(x, 2));
        x = _mm256_xor_si256(x, _mm256_slli_si256(x, 4));
        x = _mm256_xor_si256(x, _mm256_slli_si256(x, 8));
        // Each lane holds its own prefix: the high lane takes the low one's.
        const Wide last = SpreadLast(x);
        x = _mm256_xor_si256(x, _mm256_permute2x128_si256(last, last, 0x08));
        const Wide before = carry;
        carry = _mm256_xor_si256(carry, _mm256_xor_si256(last, _mm256_permute2x128_si256(last, last, 0x01)));
        return _mm256_xor_si256(x, before);
    }

    CORVALE_AVX2 Wide Backward(Wide x)
    {
        const Wide out = _mm256_xor_si256(x, WideShiftIn<Stride>(x, carry));
        carry = x;
        return out;
    }

    // The state for the 16-byte blocks that follow.
    CORVALE_AVX2 StridePrefix<Stride> Narrow() const
    {
        StridePrefix<Stride> narrow;
        narrow.carry = _mm256_extracti128_si256(carry, 1);
        return narrow;
    }
};

template <int Passes>
struct WidePrefixPower : WideStridePrefix<Passes>
{
    CORVALE_AVX2 PrefixPower<Passes> Narrow() const
    {
        PrefixPower<Passes> narrow;
        static_cast<StridePrefix<Passes>&>(narrow) = WideStridePrefix<Passes>::Narrow();
        return narrow;
    }
};

template <>
struct WidePrefixPower<3>
{
    WideStridePrefix<1> one;
    WideStridePrefix<2> two;
    WideStridePrefix<4> four;
    CORVALE_AVX2 Wide Forward(Wide x) { return four.Forward(one.Backward(x)); }
    CORVALE_AVX2 Wide Backward(Wide x) { return one.Backward(two.Backward(x)); }
    CORVALE_AVX2 PrefixPower<3> Narrow() const
    {
        PrefixPower<3> narrow;
        narrow.one = one.Narrow();
        narrow.two = two.Narrow();
        narrow.four = four.Narrow();
        return narrow;
    }
};

// The whole 32-byte blocks of the range from its start; answers how many
// bytes were done and leaves the state and stream position for the rest.
template <int Passes, bool Scramble>
CORVALE_AVX2 unsigned long long WalkWide(unsigned char* bytes, unsigned long long length, const unsigned char* zeroKey,
                                         Block key, PrefixPower<Passes>& narrow, unsigned int& at)
{
    WidePrefixPower<Passes> prefix;
    const Wide wideKey = _mm256_broadcastsi128_si256(key);
    unsigned long long i = 0;
    while (length - i >= 32) {
        const unsigned long long end =
            i + 32 * std::min<unsigned long long>((length - i) / 32, (kStreamPeriod - at) / 32);
        for (; i < end; i += 32, at += 32) {
            const Wide pad = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const Wide*>(zeroKey + at)), wideKey);
            Wide block = _mm256_loadu_si256(reinterpret_cast<const Wide*>(bytes + i));
            block =
                Scramble ? _mm256_xor_si256(prefix.Forward(block), pad) : prefix.Backward(_mm256_xor_si256(block, pad));
            _mm256_storeu_si256(reinterpret_cast<Wide*>(bytes + i), block);
        }
        if (at == kStreamPeriod)
            at = 0;
    }
    narrow = prefix.Narrow();
    return i;
}

bool HasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

// Whether the 32-byte walk is used: the processor has AVX2 and it was not
// turned off.
std::atomic<bool> g_wideBlocks{HasAvx2()};
#endif

template <bool Scramble, class Prefix>
inline Block Step(Prefix& prefix, Block block, Block pad)
{
    return Scramble ? Xor(prefix.Forward(block), pad) : prefix.Backward(Xor(block, pad));
}

// The 16-byte blocks and the tail from i on, the stream at `at`.
template <int Passes, bool Scramble>
inline void WalkNarrow(unsigned char* bytes, unsigned long long length, const unsigned char* zeroKey, Block key,
                       PrefixPower<Passes>& prefix, unsigned long long i, unsigned int at)
{
    while (length - i >= 16) {
        const unsigned long long end =
            i + 16 * std::min<unsigned long long>((length - i) / 16, (kStreamPeriod - at) / 16);
        for (; i < end; i += 16, at += 16)
            StoreBlock(bytes + i, Step<Scramble>(prefix, LoadBlock(bytes + i), Xor(LoadBlock(zeroKey + at), key)));
        if (at == kStreamPeriod)
            at = 0;
    }
    // Up to 15 bytes left: through a zero-padded copy (each output byte
    // depends on the bytes before it only).
    if (i < length) {
        const auto count = static_cast<unsigned int>(length - i);
        const unsigned int high = count > 8 ? count - 8 : 0;
        const Block tail = MakeBlock(LoadShort(bytes + i, count), high ? LoadShort(bytes + i + 8, high) : 0);
        unsigned long long even = 0;
        unsigned long long odd = 0;
        BlockWords(Step<Scramble>(prefix, tail, Xor(LoadBlock(zeroKey + at), key)), even, odd);
        StoreShort(bytes + i, even, count);
        if (high)
            StoreShort(bytes + i + 8, odd, high);
    }
}

template <int Passes, bool Scramble>
void Walk(unsigned char* bytes, unsigned long long length, const unsigned char* zeroKey,
          const unsigned long long keyWords[2])
{
    const Block key = MakeBlock(keyWords[0], keyWords[1]);
#if defined(CORVALE_XOR32_WIDE)
    if (length >= 32 && g_wideBlocks.load(std::memory_order_relaxed)) {
        PrefixPower<Passes> prefix;
        unsigned int at = 0;
        const unsigned long long done = WalkWide<Passes, Scramble>(bytes, length, zeroKey, key, prefix, at);
        WalkNarrow<Passes, Scramble>(bytes, length, zeroKey, key, prefix, done, at);
        return;
    }
#endif
    // Kept apart from the wide walk's state, so that it stays in registers.
    PrefixPower<Passes> prefix;
    WalkNarrow<Passes, Scramble>(bytes, length, zeroKey, key, prefix, 0, 0);
}

template <bool Scramble>
void WalkVariant(unsigned char* bytes, unsigned long long length, unsigned long long key, unsigned char variant)
{
    const Streams& streams = TheStreams();
    unsigned long long keyWords[2];
    streams.KeyWords(key, variant, keyWords);
    const unsigned char* zeroKey = streams.zeroKey[variant];
    switch (PassCount(variant)) {
    case 1: Walk<1, Scramble>(bytes, length, zeroKey, keyWords); break;
    case 2: Walk<2, Scramble>(bytes, length, zeroKey, keyWords); break;
    case 3: Walk<3, Scramble>(bytes, length, zeroKey, keyWords); break;
    default: Walk<4, Scramble>(bytes, length, zeroKey, keyWords); break;
    }
}

} // namespace

bool C_TCryptoXOR32::SetWideBlocks(bool on)
{
#if defined(CORVALE_XOR32_WIDE)
    g_wideBlocks = on && HasAvx2();
    return g_wideBlocks;
#else
    (void)on;
    return false;
#endif
}

bool C_TCryptoXOR32::WideBlocks()
{
#if defined(CORVALE_XOR32_WIDE)
    return g_wideBlocks;
#else
    return false;
#endif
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
    WalkVariant<true>(reinterpret_cast<unsigned char*>(bytes), length, m_key, variant);
    return true;
}

bool C_TCryptoXOR32::DecryptV(char* bytes, unsigned long long length, unsigned char variant)
{
    if (variant >= kVariantCount) {
        LOG_ERROR(QStringLiteral("C_TCryptoXOR32::Decrypt() unknow version ") + QString::number(variant));
        return false;
    }
    WalkVariant<false>(reinterpret_cast<unsigned char*>(bytes), length, m_key, variant);
    return true;
}
