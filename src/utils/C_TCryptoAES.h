#pragma once

#include <QByteArray>

#include "utils/C_TByteArray.h"

// The AES-CBC session cipher of a room link (PKCS #7 padding, 16/24/32-byte
// key given as hexadecimal text by the backend). Without a key it passes bytes
// through unchanged; with a key AES refuses (wrong length, not hexadecimal)
// every operation answers false, so nothing is ever sent in the clear because
// of a bad key. Library exceptions become false; outputs stay untouched then.
//
// The key is set once per session before use; afterwards the object is only
// read. The initialisation vector is process-wide (set it at start-up).
class C_TCryptoAES
{
public:
    C_TCryptoAES() = default;

    // Hexadecimal key text; empty: pass-through. A key that is not 16, 24 or
    // 32 bytes is kept as refused (Error line, every operation false).
    void SetAesSessionKey(const QByteArray& hexKey);
    // Whether bytes go through AES (or are refused) rather than passing through.
    bool HasKey() const { return m_keyLength != 0; }
    int KeyLength() const { return m_keyLength; }

    bool AesEncrypt(const unsigned char* bytes, unsigned int length, C_TByteArray& output) const;
    bool AesEncrypt(const C_TByteArray& input, C_TByteArray& output) const;
    // Enciphers into output from offset on: output becomes offset + ciphertext
    // bytes long, its first offset bytes kept (it must hold that many; the
    // input may lie inside output). Saves a copy when framing.
    bool AesEncryptAt(const unsigned char* bytes, unsigned int length, C_TByteArray& output, int offset) const;
    // On success `plain` receives a malloc'ed block (release with free) and its
    // length; on failure length 0 and no block.
    bool AesDecrypt(const C_TByteArray& input, unsigned char*& plain, unsigned int& length) const;
    bool AesDecrypt(const C_TByteArray& input, C_TByteArray& output) const;
    bool AesDecrypt(const char* bytes, unsigned int length, C_TByteArray& output) const;

    // Process-wide CBC initialisation vector: its first 16 bytes are used.
    // False (Error line, nothing changed) for fewer than 16 bytes.
    static bool SetInitialisationVector(const QByteArray& iv);
    static QByteArray InitialisationVector();

private:
    QByteArray m_key;
    int m_keyLength = 0;
    // The key text decoded to a length AES accepts.
    bool m_valid = false;
};
