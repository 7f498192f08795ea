#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// The enciphered container of the configuration files, and two RSA helpers.
//
// The container only hides bytes from casual reading: it is NOT a cipher.
// Its keys are built into the program, so anyone holding the program can
// read a container; never rely on it to keep a secret from the machine's
// users. File: the version byte 2, then 2n + 13 bytes for n data bytes (a
// 12-byte header with a masked per-file key, the data interleaved with check
// bytes, a closing 0), scrambled with the per-file key and then with the
// container key. Version 1 is still read. Reading refuses a header whose key
// no writer could have made; a body whose filler is not this writer's check
// bytes (random filler from another writer, or damage) is read as it stands,
// with a warning.
class C_TCrypto
{
public:
    // The container's version-2 body (without the version byte) and its
    // length through length; null when an argument is null.
    static std::unique_ptr<char[]> CryptV2(const QByteArray* data, int* length);
    // Reads a whole container file (version byte included), unscrambling
    // buffer in place, and appends the decoded bytes (for version 2 the data
    // and its closing 0) to output — also when the answer is false, which
    // means the buffer is too small, of unknown version or has a damaged header.
    // damaged, when given, tells a version-2 body that is not whole although
    // the answer is true: cut short, or with check bytes damaged since they
    // were written (random filler in their place is no damage).
    static bool Decrypt(char* buffer, int length, QByteArray* output, bool* damaged = nullptr);
    // Writes the byte 2 and the container of data (atomically).
    static bool CryptToFile(const QByteArray& data, const QString& fileName);
    // Decrypt() on the whole file; false when it is missing or unreadable.
    static bool DecryptFile(const QString& fileName, QByteArray& output);

    // RSAES-OAEP with SHA-1 (RFC 8017). Keys are Base64 DER: an X.509
    // SubjectPublicKeyInfo, or a PKCS#8 private key. The ciphertext is Base64.
    // Any failure gives the empty text.
    static QString RSAES_OAEP_Encrypt(const QString& text, const QByteArray& publicKey);
    static QString RSAES_OAEP_Decrypt(const QString& cipherText, const QByteArray& privateKey);

    // The container key is a setting of the process (kept out of the files
    // it protects); it defaults to the built-in value of C_TConstants.h.
    // Writer and reader must agree on it.
    static void SetContainerKey(unsigned long long key);
    static unsigned long long GetContainerKey();
};
