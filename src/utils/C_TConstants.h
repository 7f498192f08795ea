#pragma once

#include <cstdint>

// Built-in values shared by both ends of the room protocol and by the local
// files. They are grouped here so a reader finds every fixed value in one
// place; values that a deployment may need to change are only the defaults of
// settings (their setters live with the class that uses them).
namespace C_TConstants {

// ---- Room-protocol framing ---------------------------------------------
// Written into every record header and checked after unscrambling: a header
// that does not unscramble to this value was not framed by this protocol.
constexpr std::uint32_t kProtocolMarker = 0x4C564F43u;
// The last two bytes of every record: proof that the record ends where its
// total length says.
constexpr std::uint16_t kProtocolTrailer = 0xA55Au;
// A record may not announce more than this many bytes unless the setting says
// otherwise; far above the largest legitimate record (a whole table).
constexpr std::uint32_t kDefaultMaxRecordSize = 64u * 1024u * 1024u;

// ---- XOR32 scrambler ---------------------------------------------------
// Mixed into every 64-bit key derived from a 16-bit seed. Its lowest four bits
// are zero (they carry the variant) and its 16-bit lanes all differ, so no
// seed, whose lanes repeat, can ever yield the refused key 0.
constexpr std::uint64_t kXor32MixingConstant = 0x9E3779B97F4A7C10ull;

// The four base variants: c(i) = c(i-1) ^ p(i) ^ K[k(i)] ^ t(i), with
// k(i) = (keyStep * i + keyOffset) mod 8 and t(i) = (termStep * i + termOffset)
// mod 256, except where termModulo is nonzero: t(i) = (i mod termModulo) + termOffset.
struct Xor32BaseVariant
{
    std::uint8_t startByte;
    std::uint8_t keyStep;
    std::uint8_t keyOffset;
    std::uint8_t termStep;
    std::uint8_t termOffset;
    std::uint8_t termModulo;
};

constexpr Xor32BaseVariant kXor32BaseVariants[4] = {
    {0x5A, 1, 0, 7, 0x13, 0},
    {0xC3, 3, 5, 11, 0x2F, 0},
    {0x17, 5, 2, 0, 3, 7},
    {0x9E, 7, 6, 13, 0x71, 0},
};

// ---- AES session cipher --------------------------------------------------
// Default CBC initialisation vector; only its first 16 bytes (one AES block)
// are used. The process-wide setting C_TCryptoAES::SetInitialisationVector
// replaces it.
constexpr const char kAesDefaultIv[] = "Qm7%+rK2&hc;Lw^dN_x\xC2\xB0]eF4=jY~Gs3n{";
constexpr int kAesIvLength = 16;

// ---- Enciphered container (configuration files) -------------------------
// Default of the process setting C_TCrypto::SetContainerKey: the key of the
// container's outer scrambling pass. Built into the program, so it hides file
// content from casual reading only; it protects no secret.
constexpr std::uint64_t kContainerKey = 0xC0A1E5D27F3B9864ull;

// ---- Backend web API ---------------------------------------------------
// Defaults of the process settings of the backend client (deployment values
// agreed with the backend's operator): the API hosts (the last one is the log
// host, which takes part in the choice like the others) and the one account
// of the basic authentication every installation sends, "name:password".
// C_TBESwitch::InitHosts and C_THttp::SetBasicAccount replace them.
constexpr const char* kBackendHosts[] = {
    "api1.corvale.app", "api2.corvale.app", "api3.corvale.app",
    "api4.corvale.app", "api5.corvale.app", "log.corvale.app",
};
constexpr int kBackendHostCount = 6;
constexpr const char kBackendBasicAccount[] = "cvclient:Rq7mX2p";

} // namespace C_TConstants
