#pragma once

#include "utils/C_TConstants.h"

// The light scrambler of the room protocol and of the enciphered container: a
// chained XOR over a byte range, keyed by a 64-bit key, in one of fifteen
// variants (four base chains and eleven compositions of them). It hides bytes
// from casual reading; it is not a cipher and checks nothing by itself.
//
// Create one where needed and assign m_key directly; it owns nothing. Runs in
// place, one walk over the bytes whatever the variant's number of passes, no
// allocation (the key-free streams it XORs in are tabled once per process,
// about 55 KB, on first use).
class C_TCryptoXOR32
{
public:
    C_TCryptoXOR32() = default;
    explicit C_TCryptoXOR32(unsigned long long key)
        : m_key(key)
    {
    }

    // The key for a 16-bit seed. variant 255: the variant is (seed & 0xF) % 15
    // and the seed is kept; otherwise the seed's lowest hex digit becomes the
    // variant and is written back. The key's lowest four bits hold the variant;
    // no seed yields the refused key 0.
    // Inline: every record derives one when written and one when read.
    static unsigned long long Generate64KeyFrom16(unsigned short& seed, unsigned char variant)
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

    // Scramble / unscramble in place with the variant in the key's lowest four
    // bits; false, doing nothing, when the key is 0 (or that variant is 15).
    virtual bool Encrypt(char* bytes, unsigned long long length);
    virtual bool Decrypt(char* bytes, unsigned long long length);
    // One variant explicitly; false (with an Error line) above 14.
    virtual bool EncryptV(char* bytes, unsigned long long length, unsigned char variant);
    virtual bool DecryptV(char* bytes, unsigned long long length, unsigned char variant);

    // Whether ranges of 32 bytes and more go through the processor's 256-bit
    // vectors (AVX2). On by default where the processor has them; turning it
    // off keeps the 16-byte walk. The bytes are the same either way. Answers
    // the setting now in force (never on without AVX2).
    static bool SetWideBlocks(bool on);
    static bool WideBlocks();

    // 0: no key set.
    unsigned long long m_key = 0;
    // The variant the last Encrypt used.
    unsigned char m_variant = 0;
};
