/*
 * Runs AES-CBC over byte buffers with a key held by the object and one initialisation vector
 * shared by the whole process. The encrypting overloads end in AesEncryptAt and the decrypting
 * ones in the pointer-and-length AesDecrypt. Both look at the key state first, then build a new
 * cipher object from the key and a copy of the vector, so no chaining state passes from one call
 * to the next. Results grow in a local buffer and are moved to the output only once complete. The
 * vector is guarded by a mutex; the key is not, so it must be set before threads share the object.
 */
#include "utils/C_TCryptoAES.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>

#include "utils/C_TConstants.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

namespace {

struct IvSetting
{
    std::mutex mutex;
    unsigned char bytes[C_TConstants::kAesIvLength];
    IvSetting() { std::memcpy(bytes, C_TConstants::kAesDefaultIv, sizeof(bytes)); }
};

// A function-local static is built on first use, and by one thread only, so a caller running
// during static initialisation still finds the default vector in place.
IvSetting& Iv()
{
    static IvSetting setting;
    return setting;
}

// Copies the vector out so that the cipher work runs without the lock, and no caller sees a
// half-replaced vector. Taking the array by reference keeps sizeof(iv) the full array size; a
// pointer parameter would shrink it to a pointer's size.
void CopyIv(unsigned char (&iv)[C_TConstants::kAesIvLength])
{
    IvSetting& setting = Iv();
    std::lock_guard<std::mutex> lock(setting.mutex);
    std::memcpy(iv, setting.bytes, sizeof(iv));
}

bool IsAesKeyLength(int length)
{
    return length == 16 || length == 24 || length == 32;
}

} // namespace

void C_TCryptoAES::SetAesSessionKey(const QByteArray& hexKey)
{
    m_key = QByteArray::fromHex(hexKey);
    // The length the text announces, two digits a byte: 32 digits give 16. It is compared below
    // with what was really decoded.
    m_keyLength = hexKey.size() / 2;
    if (m_key.isEmpty())
        m_keyLength = 0;
    // A text with non-hexadecimal characters decodes shorter than announced:
    // such a key is refused rather than read past its decoded bytes.
    m_valid = m_keyLength == m_key.size() && IsAesKeyLength(m_keyLength);
    // Length 0 is the pass-through state, not an error. Only the length is logged, not the key.
    if (m_keyLength != 0 && !m_valid)
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > refused session key of ") + QString::number(m_keyLength)
                  + QStringLiteral(" bytes"));
}

bool C_TCryptoAES::AesEncryptAt(const unsigned char* bytes, unsigned int length, C_TByteArray& output, int offset) const
{
    if (offset < 0 || output.size() < offset || (m_keyLength != 0 && !m_valid))
        return false;
    // Padding adds 1 to 16 bytes, a whole block when the input already ends on one: 0 gives 16, 15
    // gives 16, 16 gives 32. The 16ull keeps the product in 64 bits.
    const unsigned long long resultLength = m_keyLength == 0 ? length : 16ull * (length / 16 + 1);
    if (static_cast<unsigned long long>(offset) + resultLength > 0x7FFFFFFFull)
        return false;
    // A fresh buffer: the input may lie inside output.
    C_TByteArray result(QByteArray(offset + static_cast<int>(resultLength), Qt::Uninitialized));
    if (offset > 0)
        std::memcpy(result.data(), output.constData(), static_cast<size_t>(offset));
    if (m_keyLength == 0) {
        if (length)
            std::memcpy(result.data() + offset, bytes, length);
        output = std::move(result);
        return true;
    }
    try {
        unsigned char iv[C_TConstants::kAesIvLength];
        CopyIv(iv);
        CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption cipher(reinterpret_cast<const CryptoPP::byte*>(m_key.constData()),
                                                             static_cast<size_t>(m_keyLength), iv);
        // The filter owns the sink and deletes it, so this pointer is good only while the filter
        // lives and must not be deleted here.
        CryptoPP::ArraySink* sink = new CryptoPP::ArraySink(reinterpret_cast<CryptoPP::byte*>(result.data() + offset),
                                                            static_cast<size_t>(resultLength));
        CryptoPP::StreamTransformationFilter filter(cipher, sink);
        filter.Put(bytes, length);
        filter.MessageEnd();
        if (sink->TotalPutLength() != resultLength)
            return false;
    } catch (...) {
        return false;
    }
    output = std::move(result);
    return true;
}

bool C_TCryptoAES::AesEncrypt(const unsigned char* bytes, unsigned int length, C_TByteArray& output) const
{
    return AesEncryptAt(bytes, length, output, 0);
}

bool C_TCryptoAES::AesEncrypt(const C_TByteArray& input, C_TByteArray& output) const
{
    return AesEncryptAt(reinterpret_cast<const unsigned char*>(input.constData()),
                        static_cast<unsigned int>(input.size()), output, 0);
}

bool C_TCryptoAES::AesDecrypt(const char* bytes, unsigned int length, C_TByteArray& output) const
{
    if (m_keyLength == 0) {
        output = C_TByteArray(bytes, static_cast<int>(length));
        return true;
    }
    if (!m_valid)
        return false;
    try {
        unsigned char iv[C_TConstants::kAesIvLength];
        CopyIv(iv);
        CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption cipher(reinterpret_cast<const CryptoPP::byte*>(m_key.constData()),
                                                             static_cast<size_t>(m_keyLength), iv);
        C_TByteArray result(QByteArray(static_cast<int>(length), Qt::Uninitialized));
        CryptoPP::ArraySink* sink = new CryptoPP::ArraySink(reinterpret_cast<CryptoPP::byte*>(result.data()), length);
        CryptoPP::StreamTransformationFilter filter(cipher, sink);
        filter.Put(reinterpret_cast<const CryptoPP::byte*>(bytes), length);
        // Checks and strips the padding; a bad one throws and ends in the catch below.
        filter.MessageEnd();
        // The plaintext is 1 to 16 bytes shorter than the ciphertext: 32 bytes hold 16 to 31.
        result.resize(static_cast<int>(sink->TotalPutLength()));
        output = std::move(result);
        return true;
    } catch (...) {
        return false;
    }
}

bool C_TCryptoAES::AesDecrypt(const C_TByteArray& input, C_TByteArray& output) const
{
    return AesDecrypt(input.constData(), static_cast<unsigned int>(input.size()), output);
}

bool C_TCryptoAES::AesDecrypt(const C_TByteArray& input, unsigned char*& plain, unsigned int& length) const
{
    plain = nullptr;
    length = 0;
    C_TByteArray result;
    if (!AesDecrypt(input, result))
        return false;
    // malloc(0) may answer null: hand out at least one byte so success always has a block.
    unsigned char* block = static_cast<unsigned char*>(std::malloc(result.isEmpty() ? 1 : result.size()));
    if (!block)
        return false;
    if (!result.isEmpty())
        std::memcpy(block, result.constData(), result.size());
    plain = block;
    length = static_cast<unsigned int>(result.size());
    return true;
}

bool C_TCryptoAES::SetInitialisationVector(const QByteArray& iv)
{
    if (iv.size() < C_TConstants::kAesIvLength) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > refused vector of ") + QString::number(iv.size())
                  + QStringLiteral(" bytes"));
        return false;
    }
    // Calls that have already copied the vector finish with the old one; later calls use the new
    // one.
    IvSetting& setting = Iv();
    std::lock_guard<std::mutex> lock(setting.mutex);
    std::memcpy(setting.bytes, iv.constData(), sizeof(setting.bytes));
    return true;
}

QByteArray C_TCryptoAES::InitialisationVector()
{
    unsigned char iv[C_TConstants::kAesIvLength];
    CopyIv(iv);
    return QByteArray(reinterpret_cast<const char*>(iv), sizeof(iv));
}
