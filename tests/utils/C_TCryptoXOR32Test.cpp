/*
 * Checks the in-place scrambler C_TCryptoXOR32: that it undoes itself, how it picks a variant from
 * a key, what it refuses, and which bytes it produces. The later tests recompute the expected
 * bytes with ReferenceBase, a plain byte-by-byte chain driven by the same parameter table, and
 * compare them with the faster walks. Random input comes from generators with fixed seeds, so a
 * failing case comes back on the next run as long as the order of draws is unchanged. The choice
 * between the wide and the narrow walk is a static setting shared by all scramblers, so tests that
 * switch it turn it on again at their end.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QRandomGenerator>

#include "support/LogCapture.h"
#include "utils/C_TConstants.h"
#include "utils/C_TCryptoXOR32.h"

namespace {

// The generator is passed by reference and moves on with each byte, so an added or removed call
// changes all later data of that test. bounded(256) gives 0 to 255.
QByteArray RandomXorBytes(QRandomGenerator& random, int length)
{
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length; ++i)
        bytes[i] = static_cast<char>(random.bounded(256));
    return bytes;
}

// Besides the empty range, the short lengths lie on both sides of 8, the number of key bytes, and
// of 16, the size of a narrow block.
const int kLengths[] = {0, 1, 2, 7, 8, 9, 14, 15, 16, 17, 63, 255, 256, 1000, 4099};

} // namespace

TEST(C_TCryptoXOR32Test, EveryVariantRestoresEveryRange)
{
    QRandomGenerator random(1234);
    for (unsigned char variant = 0; variant < 15; ++variant) {
        for (int length : kLengths) {
            // Setting the lowest bit rules out key 0, which is refused. The key's lowest digit may
            // still be 15; that does no harm here because EncryptV is given its variant.
            C_TCryptoXOR32 scrambler(random.generate64() | 1);
            const QByteArray plain = RandomXorBytes(random, length);
            QByteArray bytes = plain;
            ASSERT_TRUE(scrambler.EncryptV(bytes.data(), bytes.size(), variant));
            // An empty range cannot change, and one of a byte or two may by chance scramble to
            // itself, so a difference is only demanded from 8 bytes on.
            if (length >= 8) {
                EXPECT_NE(bytes, plain) << "variant " << int(variant) << " length " << length;
            }
            ASSERT_TRUE(scrambler.DecryptV(bytes.data(), bytes.size(), variant));
            EXPECT_EQ(bytes, plain) << "variant " << int(variant) << " length " << length;
        }
    }
}

TEST(C_TCryptoXOR32Test, VariantsDifferAndWrongVariantDoesNotRestore)
{
    const C_TCryptoXOR32 scrambler(0x0123456789ABCDE0ull);
    // With all-zero input the output depends on the key and the variant alone, so two equal
    // outputs would mean two equal variants.
    const QByteArray plain(64, '\0');
    QList<QByteArray> outputs;
    for (unsigned char variant = 0; variant < 15; ++variant) {
        QByteArray bytes = plain;
        // A fresh copy for each variant keeps any state from one round out of the next.
        C_TCryptoXOR32 copy = scrambler;
        ASSERT_TRUE(copy.EncryptV(bytes.data(), bytes.size(), variant));
        EXPECT_FALSE(outputs.contains(bytes)) << "variant " << int(variant) << " repeats another";
        outputs.append(bytes);
        // The modulo turns 14 + 1 into 0, so the wrong variant is still a known one. DecryptV then
        // succeeds: it cannot tell that the variant is wrong, and only the bytes show it.
        ASSERT_TRUE(copy.DecryptV(bytes.data(), bytes.size(), static_cast<unsigned char>((variant + 1) % 15)));
        EXPECT_NE(bytes, plain);
    }
}

TEST(C_TCryptoXOR32Test, EncryptUsesTheKeysVariantAndRemembersIt)
{
    QRandomGenerator random(99);
    for (unsigned short seed : {0x0000, 0x1234, 0xABCF, 0xFFFE, 0x7777}) {
        // Generate64KeyFrom16 takes the seed by reference and may rewrite it, so it gets a
        // variable of its own.
        unsigned short s = seed;
        C_TCryptoXOR32 scrambler(C_TCryptoXOR32::Generate64KeyFrom16(s, 255));
        // The seed's lowest hex digit modulo 15 names the variant: 0x1234 gives 4, 0xFFFE gives
        // 14, and 0xABCF gives 15 % 15 = 0.
        const unsigned char variant = static_cast<unsigned char>((seed & 0xF) % 15);
        const QByteArray plain = RandomXorBytes(random, 100);
        QByteArray viaKey = plain;
        QByteArray explicitVariant = plain;
        ASSERT_TRUE(scrambler.Encrypt(viaKey.data(), viaKey.size()));
        EXPECT_EQ(scrambler.m_variant, variant);
        ASSERT_TRUE(scrambler.EncryptV(explicitVariant.data(), explicitVariant.size(), variant));
        EXPECT_EQ(viaKey, explicitVariant);
        ASSERT_TRUE(scrambler.Decrypt(viaKey.data(), viaKey.size()));
        EXPECT_EQ(viaKey, plain);
    }
}

TEST(C_TCryptoXOR32Test, KeyDerivation)
{
    unsigned short seed = 0x1234;
    unsigned long long key = C_TCryptoXOR32::Generate64KeyFrom16(seed, 255);
    // Passing 255 means that the variant is taken from the seed, which then stays unchanged.
    EXPECT_EQ(seed, 0x1234);
    EXPECT_EQ(key & 0xF, 4u);

    seed = 0xABCD;
    key = C_TCryptoXOR32::Generate64KeyFrom16(seed, 7);
    // An explicit variant replaces the seed's lowest digit, so 0xABCD becomes 0xABC7. The changed
    // seed then names the same variant as the key, and a caller that keeps the seed has to keep
    // this new value.
    EXPECT_EQ(seed, 0xABC7);
    EXPECT_EQ(key & 0xF, 7u);

    seed = 0x123F; // lowest digit 15 wraps to variant 0
    key = C_TCryptoXOR32::Generate64KeyFrom16(seed, 255);
    // The seed keeps its digit 15; only the key gets the wrapped 0.
    EXPECT_EQ(seed, 0x123F);
    EXPECT_EQ(key & 0xF, 0u);

    // The same seed always gives the same key; neighbouring seeds differ.
    unsigned short a = 0x4440, b = 0x4440, c = 0x4450;
    EXPECT_EQ(C_TCryptoXOR32::Generate64KeyFrom16(a, 255), C_TCryptoXOR32::Generate64KeyFrom16(b, 255));
    // Both seeds end in 0 and so name the same variant; the keys must differ because of the seeds'
    // other digits.
    EXPECT_NE(C_TCryptoXOR32::Generate64KeyFrom16(a, 255), C_TCryptoXOR32::Generate64KeyFrom16(c, 255));
}

TEST(C_TCryptoXOR32Test, NoSeedYieldsTheRefusedKey)
{
    // The counter is wider than the seed on purpose: a 16-bit one would wrap from 0xFFFF to 0 and
    // the loop would not end.
    for (unsigned int value = 0; value <= 0xFFFF; ++value) {
        unsigned short seed = static_cast<unsigned short>(value);
        const unsigned long long key = C_TCryptoXOR32::Generate64KeyFrom16(seed, 255);
        ASSERT_NE(key, 0u) << "seed " << value;
        // The key's lowest digit stays within 0 to 14, so Encrypt finds a variant for every
        // derived key.
        ASSERT_EQ(key & 0xF, (value & 0xF) % 15) << "seed " << value;
        // Runs one past the last variant, so 15 is covered as an explicit argument too.
        for (unsigned char variant = 0; variant < 16; ++variant) {
            // A new copy each time, because the call writes the variant into the seed and would
            // change the input of the next round.
            unsigned short explicitSeed = static_cast<unsigned short>(value);
            ASSERT_NE(C_TCryptoXOR32::Generate64KeyFrom16(explicitSeed, variant), 0u)
                << "seed " << value << " variant " << int(variant);
        }
    }
}

TEST(C_TCryptoXOR32Test, ZeroKeyAndUnknownVariantLeaveBytesAlone)
{
    const QByteArray plain("some bytes to hide");
    QByteArray bytes = plain;
    // A scrambler built without a key holds key 0; both directions answer false and leave the
    // range as it is.
    C_TCryptoXOR32 noKey;
    EXPECT_FALSE(noKey.Encrypt(bytes.data(), bytes.size()));
    EXPECT_FALSE(noKey.Decrypt(bytes.data(), bytes.size()));
    EXPECT_EQ(bytes, plain);

    LogCapture log;
    C_TCryptoXOR32 keyed(0x1111222233334440ull);
    // 15 is the first number past the last variant, so this pins the upper limit.
    EXPECT_FALSE(keyed.EncryptV(bytes.data(), bytes.size(), 15));
    EXPECT_FALSE(keyed.DecryptV(bytes.data(), bytes.size(), 200));
    // The same array went through all the refused calls, so a change made by one of them would
    // show here.
    EXPECT_EQ(bytes, plain);
    EXPECT_TRUE(log.Contains("C_TCryptoXOR32::Encrypt() unknow version 15")) << log.Text().toStdString();
    EXPECT_TRUE(log.Contains("C_TCryptoXOR32::Decrypt() unknow version 200")) << log.Text().toStdString();

    // A key whose lowest digit is 15 names no variant.
    C_TCryptoXOR32 badVariant(0x111122223333444Full);
    // The constructor takes the key as given and does not wrap 15 to 0 as Generate64KeyFrom16
    // does, so the refusal comes at Encrypt.
    EXPECT_FALSE(badVariant.Encrypt(bytes.data(), bytes.size()));
    EXPECT_EQ(bytes, plain);
}

TEST(C_TCryptoXOR32Test, EmptyRangeSucceedsForEveryVariant)
{
    // A real byte gives the calls a valid address, and its unchanged value shows that length 0
    // touches nothing.
    char byte = 'x';
    C_TCryptoXOR32 scrambler(0x5555666677778880ull);
    for (unsigned char variant = 0; variant < 15; ++variant) {
        EXPECT_TRUE(scrambler.EncryptV(&byte, 0, variant));
        EXPECT_TRUE(scrambler.DecryptV(&byte, 0, variant));
    }
    EXPECT_EQ(byte, 'x');
}

TEST(C_TCryptoXOR32Test, IndexRestartsAtTheRangeAndPrefixesUnscrambleAlone)
{
    QRandomGenerator random(7);
    const QByteArray plain = RandomXorBytes(random, 40);
    for (unsigned char variant = 0; variant < 15; ++variant) {
        C_TCryptoXOR32 scrambler(0xCAFEBABE12345670ull);
        QByteArray whole = plain;
        // Scrambles bytes 6 to 19 only. The result must equal that of the same 14 bytes in a
        // buffer of their own, so positions count from the start of the range and not from the
        // buffer or its address.
        ASSERT_TRUE(scrambler.EncryptV(whole.data() + 6, 14, variant));
        QByteArray alone = plain.mid(6, 14);
        ASSERT_TRUE(scrambler.EncryptV(alone.data(), alone.size(), variant));
        EXPECT_EQ(whole.mid(6, 14), alone) << "variant " << int(variant);
        EXPECT_EQ(whole.left(6), plain.left(6));
        EXPECT_EQ(whole.mid(20), plain.mid(20));

        // The framing unscrambles only a header copy: the first bytes of a
        // scrambled range must come back without the rest.
        QByteArray range = plain;
        ASSERT_TRUE(scrambler.EncryptV(range.data(), range.size(), variant));
        QByteArray head = range.left(14);
        // This works because a scrambled byte depends only on bytes at or before its own position.
        // A change that let later bytes flow back would break reading a header alone.
        ASSERT_TRUE(scrambler.DecryptV(head.data(), head.size(), variant));
        EXPECT_EQ(head, plain.left(14)) << "variant " << int(variant);
    }
}

// The wire form is fixed by the chain formula and the built-in parameters;
// both ends must agree byte for byte, however the passes are computed.
namespace {

// One pass of the chain, written for clarity: each output byte is the previous output byte XOR the
// input byte, one key byte and a position term. The first byte has no predecessor and uses
// startByte. Since the output is carried on, changing one input byte changes every later output
// byte of the pass.
void ReferenceBase(unsigned char* bytes, int length, unsigned long long key, int base)
{
    const C_TConstants::Xor32BaseVariant& v = C_TConstants::kXor32BaseVariants[base];
    unsigned char previous = v.startByte;
    for (int i = 0; i < length; ++i) {
        // Picks which of the 8 key bytes is used. With a step of 3 and an offset of 1, for
        // example, positions 0, 1, 2, 3 take key bytes 1, 4, 7, 2.
        const unsigned int k = (static_cast<unsigned int>(v.keyStep) * i + v.keyOffset) % 8;
        // A non-zero termModulo selects a term that counts up and starts over; otherwise the term
        // grows by termStep and is cut to one byte, so it repeats after 256 positions at the
        // latest. The test for zero also keeps the modulo from dividing by zero.
        const unsigned char t = v.termModulo ? static_cast<unsigned char>(i % v.termModulo + v.termOffset)
                                             : static_cast<unsigned char>(v.termStep * i + v.termOffset);
        previous = static_cast<unsigned char>(previous ^ bytes[i] ^ static_cast<unsigned char>(key >> (8 * k)) ^ t);
        bytes[i] = previous;
    }
}

} // namespace

TEST(C_TCryptoXOR32Test, MatchesTheChainFormula)
{
    // Each row lists the base passes of one variant in the order they run, each over the output of
    // the one before. A negative entry ends the row, and the zeros that fill it up behind that are
    // not passes. The last row uses all four places and has no end mark, which is why the loop
    // also stops at 4.
    const int passes[15][4] = {{0, -1},    {1, -1},       {2, -1},       {3, -1},       {1, 2, -1},
                               {1, 3, -1}, {2, 3, -1},    {1, 2, 3, -1}, {1, 0, -1},    {2, 0, -1},
                               {3, 0, -1}, {1, 2, 0, -1}, {1, 3, 0, -1}, {2, 3, 0, -1}, {0, 1, 2, 3}};
    QRandomGenerator random(2024);
    for (unsigned char variant = 0; variant < 15; ++variant) {
        // The lengths surround multiples of 8 and the 256 bytes after which a byte-sized term has
        // repeated.
        for (int length : {1, 7, 8, 9, 55, 56, 57, 255, 256, 257, 263, 264, 265, 700}) {
            const unsigned long long key = random.generate64();
            const QByteArray plain = RandomXorBytes(random, length);
            QByteArray expected = plain;
            for (int pass = 0; pass < 4 && passes[variant][pass] >= 0; ++pass)
                ReferenceBase(reinterpret_cast<unsigned char*>(expected.data()), length, key, passes[variant][pass]);
            QByteArray bytes = plain;
            C_TCryptoXOR32 scrambler(key);
            ASSERT_TRUE(scrambler.EncryptV(bytes.data(), bytes.size(), variant));
            ASSERT_EQ(bytes, expected) << "variant " << int(variant) << " length " << length;
        }
    }
}

// The scrambler works on whole words with tabled streams that repeat every
// few thousand bytes; random ranges of every variant, past several repeats,
// at any alignment and under record keys as well as arbitrary ones, must give
// the chain formula's bytes and come back from them.
TEST(C_TCryptoXOR32Test, RandomRangesMatchTheChainFormulaBothWays)
{
    const int passes[15][4] = {{0, -1},    {1, -1},       {2, -1},       {3, -1},       {1, 2, -1},
                               {1, 3, -1}, {2, 3, -1},    {1, 2, 3, -1}, {1, 0, -1},    {2, 0, -1},
                               {3, 0, -1}, {1, 2, 0, -1}, {1, 3, 0, -1}, {2, 3, 0, -1}, {0, 1, 2, 3}};
    QRandomGenerator random(31337);
    // 600 rounds give each variant 40 ranges. As 15 is odd, a variant meets even and odd rounds in
    // turn, and so both derived and arbitrary keys. The walk changes every two rounds, so each
    // walk sees both kinds of key.
    for (int round = 0; round < 600; ++round) {
        const auto variant = static_cast<unsigned char>(round % 15);
        unsigned short seed = static_cast<unsigned short>(random.bounded(65536));
        const unsigned long long key =
            round % 2 ? random.generate64() : C_TCryptoXOR32::Generate64KeyFrom16(seed, variant);
        // Mostly record sizes, some beyond two repeats of the streams.
        const int length =
            round % 10 == 0 ? static_cast<int>(random.bounded(7000, 12000)) : static_cast<int>(random.bounded(0, 1500));
        const int offset = static_cast<int>(random.bounded(8));
        const QByteArray plain = RandomXorBytes(random, offset + length);

        // Starts as a copy of the whole buffer, so the comparison also proves that the bytes
        // before offset were left alone.
        QByteArray expected = plain;
        auto* range = reinterpret_cast<unsigned char*>(expected.data()) + offset;
        for (int pass = 0; pass < 4 && passes[variant][pass] >= 0; ++pass)
            ReferenceBase(range, length, key, passes[variant][pass]);

        // Both walks, where the processor has the wide one.
        C_TCryptoXOR32::SetWideBlocks(round % 4 < 2);
        C_TCryptoXOR32 scrambler(key);
        QByteArray bytes = plain;
        ASSERT_TRUE(scrambler.EncryptV(bytes.data() + offset, static_cast<unsigned long long>(length), variant));
        ASSERT_EQ(bytes, expected) << "variant " << int(variant) << " length " << length << " key " << key;
        ASSERT_TRUE(scrambler.DecryptV(bytes.data() + offset, static_cast<unsigned long long>(length), variant));
        ASSERT_EQ(bytes, plain) << "variant " << int(variant) << " length " << length << " key " << key;
    }
    // The setting outlives this test, so the wide walk is asked for again here.
    C_TCryptoXOR32::SetWideBlocks(true);
}

// The 32-byte walk (where the processor has AVX2) and the 16-byte walk must
// give the chain formula's bytes for every variant and every length up to a
// few hundred bytes (every split into wide blocks, 16-byte blocks and a
// tail), under record keys (their key words come from the seed's two bytes)
// and under arbitrary keys, and each must undo the other's scrambling.
TEST(C_TCryptoXOR32Test, BothWalksMatchTheChainFormulaAtEveryLength)
{
    const int passes[15][4] = {{0, -1},    {1, -1},       {2, -1},       {3, -1},       {1, 2, -1},
                               {1, 3, -1}, {2, 3, -1},    {1, 2, 3, -1}, {1, 0, -1},    {2, 0, -1},
                               {3, 0, -1}, {1, 2, 0, -1}, {1, 3, 0, -1}, {2, 3, 0, -1}, {0, 1, 2, 3}};
    // The answer tells whether the wide walk is really in use after the call; it is false where
    // the processor lacks it.
    const bool wideAvailable = C_TCryptoXOR32::SetWideBlocks(true);
    QRandomGenerator random(4242);
    for (unsigned char variant = 0; variant < 15; ++variant) {
        for (int length = 0; length <= 300; ++length) {
            unsigned short seed = static_cast<unsigned short>(random.bounded(65536));
            const unsigned long long key =
                length % 2 ? random.generate64() : C_TCryptoXOR32::Generate64KeyFrom16(seed, variant);
            const int offset = length % 5; // the range's alignment in its buffer
            // The 3 extra bytes behind the range, like the offset bytes before it, reveal a block
            // write that runs past its end.
            const QByteArray plain = RandomXorBytes(random, offset + length + 3);
            QByteArray expected = plain;
            auto* range = reinterpret_cast<unsigned char*>(expected.data()) + offset;
            for (int pass = 0; pass < 4 && passes[variant][pass] >= 0; ++pass)
                ReferenceBase(range, length, key, passes[variant][pass]);

            QByteArray narrow = plain;
            QByteArray wide = plain;
            C_TCryptoXOR32 scrambler(key);
            // Switching the wide walk off must answer false on every processor.
            ASSERT_FALSE(C_TCryptoXOR32::SetWideBlocks(false));
            ASSERT_TRUE(scrambler.EncryptV(narrow.data() + offset, static_cast<unsigned long long>(length), variant));
            C_TCryptoXOR32::SetWideBlocks(true);
            ASSERT_TRUE(scrambler.EncryptV(wide.data() + offset, static_cast<unsigned long long>(length), variant));
            ASSERT_EQ(narrow, expected) << "16-byte walk, variant " << int(variant) << " length " << length;
            ASSERT_EQ(wide, expected) << "32-byte walk, variant " << int(variant) << " length " << length;

            // Unscrambled by the other walk.
            ASSERT_TRUE(scrambler.DecryptV(narrow.data() + offset, static_cast<unsigned long long>(length), variant));
            C_TCryptoXOR32::SetWideBlocks(false);
            ASSERT_TRUE(scrambler.DecryptV(wide.data() + offset, static_cast<unsigned long long>(length), variant));
            C_TCryptoXOR32::SetWideBlocks(true);
            ASSERT_EQ(narrow, plain) << "variant " << int(variant) << " length " << length;
            ASSERT_EQ(wide, plain) << "variant " << int(variant) << " length " << length;
        }
    }
    // The loop's last switch asked for the wide walk, so the setting must match the answer from
    // the start of the test.
    EXPECT_EQ(C_TCryptoXOR32::WideBlocks(), wideAvailable);
    if (!wideAvailable)
        GTEST_LOG_(INFO) << "no AVX2 here: both runs took the 16-byte walk";
}
