#include "utils/C_TCrypto.h"

#include "utils/C_TConstants.h"
#include "utils/C_TCryptoXOR32.h"
#include "utils/C_Utils.h"
#include "utils/LogMacros.h"
#include "utils/WholeFile.h"

#include <QFile>

#include <cryptopp/oaep.h>
#include <cryptopp/osrng.h>
#include <cryptopp/rsa.h>
#include <cryptopp/sha.h>

#include <atomic>
#include <limits>
#include <string>

namespace {

constexpr int kHeaderSize = 12;
constexpr int kContainerOverhead = kHeaderSize + 1; // header and the body's closing 0

std::atomic<unsigned long long> g_containerKey{C_TConstants::kContainerKey};

void PutLe(char* at, unsigned long long value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<char>(value >> (8 * i));
}

unsigned long long GetLe(const char* at, int bytes)
{
    unsigned long long value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<unsigned long long>(static_cast<unsigned char>(at[i])) << (8 * i);
    return value;
}

unsigned long long Mask(unsigned int r)
{
    return (static_cast<unsigned long long>(r) << 32) | r;
}

// The byte beside data byte i. It looks random (it depends on the per-file
// key) and lets the reader notice damage to a file this writer made. Other
// writers put random filler there, so a mismatch is only worth a warning.
unsigned char CheckByte(unsigned long long fileKey, unsigned long long index, unsigned char data)
{
    unsigned long long x = fileKey ^ (index * 0x9E3779B97F4A7C15ull) ^ (static_cast<unsigned long long>(data) << 40);
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 31;
    return static_cast<unsigned char>(x % 255);
}

// Whether a file key has the form every writer gives it (a key derived from a
// 16-bit seed): 52 of its 64 bits are redundant, so a damaged header shows.
bool IsGeneratedKey(unsigned long long fileKey)
{
    unsigned short seed = static_cast<unsigned short>((fileKey ^ C_TConstants::kXor32MixingConstant) >> 16);
    return C_TCryptoXOR32::Generate64KeyFrom16(seed, 255) == fileKey;
}

enum class e_TBody
{
    Whole,    // the closing 0 and every check byte
    Filler,   // whole, with random filler where the check bytes go
    NotWhole, // cut short, or check bytes a writer put there damaged since
};

// Version 2 only, after the body pass. The format lets a writer put random
// filler beside each data byte, which matches a check byte one time in 256;
// this client writes the check bytes. Where they run whole from the start,
// or match far more often than filler can, the file's writer put them
// there, and a place where they do not match is damage. A body without its
// closing 0 (an even length, a last byte other than 0) is cut short.
e_TBody BodyState(const char* body, unsigned long long fileKey, int bodyLength)
{
    if (bodyLength == 0)
        return e_TBody::Whole;
    if (bodyLength % 2 == 0 || body[bodyLength - 1] != 0)
        return e_TBody::NotWhole;
    constexpr int kLeadingRun = 8;
    const int places = bodyLength / 2;
    int matches = 0;
    int leading = 0;
    for (int i = 0; i < places; ++i) {
        const unsigned char data = static_cast<unsigned char>(body[2 * i]);
        if (static_cast<unsigned char>(body[2 * i + 1]) == CheckByte(fileKey, static_cast<unsigned int>(i), data)) {
            ++matches;
            if (leading == i)
                ++leading;
        }
    }
    if (matches == places)
        return e_TBody::Whole;
    // Filler matches as often in a few places only by a chance too large to
    // call damage: a few matches are needed besides the share.
    constexpr int kFewMatches = 4;
    const bool checked = leading >= kLeadingRun || (matches >= kFewMatches && matches * 16 > places);
    return checked ? e_TBody::NotWhole : e_TBody::Filler;
}

} // namespace

void C_TCrypto::SetContainerKey(unsigned long long key)
{
    g_containerKey = key;
}

unsigned long long C_TCrypto::GetContainerKey()
{
    return g_containerKey;
}

std::unique_ptr<char[]> C_TCrypto::CryptV2(const QByteArray* data, int* length)
{
    if (!data || !length)
        return nullptr;
    const long long n = data->size();
    const long long total = 2 * n + kContainerOverhead;
    if (total > std::numeric_limits<int>::max())
        return nullptr;
    std::unique_ptr<char[]> container(new char[static_cast<size_t>(total)]);
    char* buffer = container.get();

    unsigned short seed = static_cast<unsigned short>(DrawRandom() % 65535);
    const unsigned long long fileKey = C_TCryptoXOR32::Generate64KeyFrom16(seed, 255);
    const unsigned char variant = static_cast<unsigned char>(fileKey & 0xFu);
    const unsigned int r = static_cast<unsigned int>(DrawRandom());
    PutLe(buffer, r, 4);
    PutLe(buffer + 4, fileKey ^ Mask(r), 8);

    char* body = buffer + kHeaderSize;
    const char* bytes = data->constData();
    for (long long i = 0; i < n; ++i) {
        body[2 * i] = bytes[i];
        body[2 * i + 1] = static_cast<char>(
            CheckByte(fileKey, static_cast<unsigned long long>(i), static_cast<unsigned char>(bytes[i])));
    }
    body[2 * n] = 0;

    if (fileKey != 0)
        C_TCryptoXOR32(fileKey).EncryptV(body, static_cast<unsigned long long>(2 * n + 1), variant);
    C_TCryptoXOR32(GetContainerKey()).EncryptV(buffer, static_cast<unsigned long long>(total), 1);
    *length = static_cast<int>(total);
    return container;
}

bool C_TCrypto::Decrypt(char* buffer, int length, QByteArray* output, bool* damaged)
{
    if (damaged != nullptr)
        *damaged = false;
    if (!buffer)
        return false;
    if (length < kContainerOverhead) {
        LOG_ERROR(QStringLiteral("C_TCrypto::Decrypt Error Buffer too small"));
        return false;
    }
    const char version = buffer[0];
    if (version != 1 && version != 2) {
        LOG_ERROR(QStringLiteral("C_TCrypto::Decrypt unknown crypto version"));
        return false;
    }
    char* container = buffer + 1;
    C_TCryptoXOR32(GetContainerKey()).DecryptV(container, static_cast<unsigned long long>(length - 1), 1);
    const unsigned int r = static_cast<unsigned int>(GetLe(container, 4));
    const unsigned long long fileKey = GetLe(container + 4, 8) ^ Mask(r);
    char* body = container + kHeaderSize;
    const int bodyLength = length - kContainerOverhead;

    bool result = true;
    if (version == 1) {
        // Older writers scrambled every body with variant 1 and wrote no check bytes.
        if (bodyLength > 0)
            C_TCryptoXOR32(fileKey).DecryptV(body, static_cast<unsigned long long>(bodyLength), 1);
    } else if (fileKey == 0) {
        result = false;
    } else if (r > 0x7FFFFFFFu || !IsGeneratedKey(fileKey)) {
        // A damaged header: its key would unscramble nothing but garbage.
        LOG_WARNING(QStringLiteral("C_TCrypto::Decrypt > damaged container"));
        result = false;
    } else {
        result = C_TCryptoXOR32(fileKey).DecryptV(body, static_cast<unsigned long long>(bodyLength),
                                                  static_cast<unsigned char>(fileKey & 0xFu));
        // Random filler or a damaged body: the data bytes are read as they stand.
        const e_TBody state = result ? BodyState(body, fileKey, bodyLength) : e_TBody::Whole;
        if (state != e_TBody::Whole)
            LOG_WARNING(QStringLiteral("C_TCrypto::Decrypt > container without check bytes or damaged"));
        if (damaged != nullptr)
            *damaged = state == e_TBody::NotWhole;
    }
    if (output && bodyLength > 0) {
        QByteArray decoded((bodyLength + 1) / 2, Qt::Uninitialized);
        for (int i = 0; i < decoded.size(); ++i)
            decoded[i] = body[2 * i];
        output->append(decoded);
    }
    return result;
}

bool C_TCrypto::CryptToFile(const QByteArray& data, const QString& fileName)
{
    int length = 0;
    const std::unique_ptr<char[]> container = CryptV2(&data, &length);
    if (!container || !WriteWholeFile(fileName, QByteArray(1, '\x02') + QByteArray(container.get(), length))) {
        LOG_ERROR(" C_TCrypto::CryptToFile " + fileName + " cannot open for writing");
        return false;
    }
    return true;
}

bool C_TCrypto::DecryptFile(const QString& fileName, QByteArray& output)
{
    QFile file(fileName);
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_ERROR("C_TCrypto::DecryptFile  " + fileName + " cannot open for reading");
        return false;
    }
    QByteArray bytes = file.readAll();
    return Decrypt(bytes.data(), bytes.size(), &output);
}

QString C_TCrypto::RSAES_OAEP_Encrypt(const QString& text, const QByteArray& publicKey)
{
    try {
        const QByteArray der = base64_decode(publicKey);
        CryptoPP::StringSource source(reinterpret_cast<const CryptoPP::byte*>(der.constData()),
                                      static_cast<size_t>(der.size()), true);
        CryptoPP::RSA::PublicKey key;
        key.Load(source);
        CryptoPP::AutoSeededRandomPool random;
        const CryptoPP::RSAES_OAEP_SHA_Encryptor encryptor(key);
        const QByteArray plain = text.toUtf8();
        if (static_cast<size_t>(plain.size()) > encryptor.FixedMaxPlaintextLength())
            return QString();
        std::string cipher(encryptor.CiphertextLength(static_cast<size_t>(plain.size())), '\0');
        encryptor.Encrypt(random, reinterpret_cast<const CryptoPP::byte*>(plain.constData()),
                          static_cast<size_t>(plain.size()), reinterpret_cast<CryptoPP::byte*>(&cipher[0]));
        return QString::fromLatin1(base64_encode(QByteArray(cipher.data(), static_cast<int>(cipher.size()))));
    } catch (...) {
        return QString();
    }
}

QString C_TCrypto::RSAES_OAEP_Decrypt(const QString& cipherText, const QByteArray& privateKey)
{
    try {
        const QByteArray der = base64_decode(privateKey);
        CryptoPP::StringSource source(reinterpret_cast<const CryptoPP::byte*>(der.constData()),
                                      static_cast<size_t>(der.size()), true);
        CryptoPP::RSA::PrivateKey key;
        key.Load(source);
        CryptoPP::AutoSeededRandomPool random;
        const CryptoPP::RSAES_OAEP_SHA_Decryptor decryptor(key);
        const QByteArray cipher = base64_decode(cipherText.toUtf8());
        if (cipher.isEmpty() || static_cast<size_t>(cipher.size()) != decryptor.FixedCiphertextLength())
            return QString();
        std::string plain(decryptor.MaxPlaintextLength(static_cast<size_t>(cipher.size())), '\0');
        const CryptoPP::DecodingResult decoded =
            decryptor.Decrypt(random, reinterpret_cast<const CryptoPP::byte*>(cipher.constData()),
                              static_cast<size_t>(cipher.size()), reinterpret_cast<CryptoPP::byte*>(&plain[0]));
        if (!decoded.isValidCoding)
            return QString();
        plain.resize(decoded.messageLength);
        return QString::fromUtf8(plain.c_str()); // up to the first zero byte
    } catch (...) {
        return QString();
    }
}
