/*
 * Compares the AES-CBC output of C_TCryptoAES with that of the openssl command line and fixes how
 * the class treats absent, refused and wrong keys. Without a key, bytes are copied through; with a
 * valid key they are encrypted and padded; after a refused key, encrypting and decrypting fail.
 * The initialisation vector is shared by all objects of the class, so the fixture restores the
 * default after each test to keep one test from changing the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include "support/LogCapture.h"
#include "support/SkipOrFailWithoutTool.h"
#include "utils/C_TConstants.h"
#include "utils/C_TCryptoAES.h"

namespace {

// Keys are given as hexadecimal text, two digits per byte: 32, 48 and 64 digits make 16, 24 and 32
// bytes.
const QByteArray kKey128 = "000102030405060708090a0b0c0d0e0f";
const QByteArray kKey192 = "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b";
const QByteArray kKey256 = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a3091412ff";

// The fixed seed gives the same bytes in every run, so a failing length can be reproduced.
QByteArray RandomBytes(int length, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length; ++i)
        bytes[i] = static_cast<char>(random.bounded(256));
    return bytes;
}

// The reference: the openssl command line on the same key, IV and input.
bool OpensslEncrypt(const QByteArray& hexKey, const QByteArray& iv, const QByteArray& input, QByteArray& output)
{
    // Each hexadecimal digit holds 4 bits, so 32 digits select "-aes-128-cbc".
    const QString cipher = QStringLiteral("-aes-%1-cbc").arg(hexKey.size() * 4);
    QProcess process;
    process.start(QStringLiteral("openssl"),
                  {QStringLiteral("enc"), cipher, QStringLiteral("-K"), QString::fromLatin1(hexKey),
                   QStringLiteral("-iv"), QString::fromLatin1(iv.left(16).toHex())});
    if (!process.waitForStarted(10000))
        return false;
    process.write(input);
    // openssl pads and writes the last block only once its input ends, so without this the wait
    // below would run into its timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return false;
    output = process.readAllStandardOutput();
    return true;
}

class C_TCryptoAESTest : public ::testing::Test
{
protected:
    void TearDown() override { C_TCryptoAES::SetInitialisationVector(QByteArray(C_TConstants::kAesDefaultIv)); }
};

} // namespace

TEST_F(C_TCryptoAESTest, MatchesOpensslForEveryKeySize)
{
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        SKIP_OR_FAIL_WITHOUT_TOOL("openssl command line not installed");
    for (const QByteArray& hexKey : {kKey128, kKey192, kKey256}) {
        C_TCryptoAES aes;
        aes.SetAesSessionKey(hexKey);
        EXPECT_EQ(aes.KeyLength(), hexKey.size() / 2);
        for (int length : {0, 1, 15, 16, 17, 33, 1000}) {
            const QByteArray plain = RandomBytes(length, static_cast<quint32>(length + hexKey.size()));
            C_TByteArray cipherText;
            ASSERT_TRUE(aes.AesEncrypt(C_TByteArray(plain), cipherText));
            QByteArray reference;
            ASSERT_TRUE(OpensslEncrypt(hexKey, C_TCryptoAES::InitialisationVector(), plain, reference));
            EXPECT_EQ(QByteArray(cipherText), reference) << "key bits " << hexKey.size() * 4 << " length " << length;
            // Padding adds between 1 and 16 bytes, so a full block gains another one: 15 bytes
            // become 16, 16 become 32 and 33 become 48. Empty input still gives 16.
            EXPECT_EQ(cipherText.size(), 16 * (length / 16 + 1));

            C_TByteArray back;
            ASSERT_TRUE(aes.AesDecrypt(cipherText, back));
            EXPECT_EQ(QByteArray(back), plain);
        }
    }
}

TEST_F(C_TCryptoAESTest, InitialisationVectorIsASetting)
{
    EXPECT_EQ(C_TCryptoAES::InitialisationVector(), QByteArray("Qm7%+rK2&hc;Lw^d"));
    C_TCryptoAES aes;
    aes.SetAesSessionKey(kKey128);
    const C_TByteArray plain("same input for both vectors", 27);
    C_TByteArray first, second;
    ASSERT_TRUE(aes.AesEncrypt(plain, first));

    LogCapture log;
    EXPECT_FALSE(C_TCryptoAES::SetInitialisationVector("too short"));
    EXPECT_TRUE(log.Contains("C_TCryptoAES::SetInitialisationVector() > "));
    // Only the first 16 bytes are used; a shorter text is refused, as shown above.
    ASSERT_TRUE(C_TCryptoAES::SetInitialisationVector("0123456789abcdefIGNORED"));
    EXPECT_EQ(C_TCryptoAES::InitialisationVector(), QByteArray("0123456789abcdef"));
    // The key was set before the vector changed, so this also shows that encryption uses the
    // current vector and not one remembered with the key.
    ASSERT_TRUE(aes.AesEncrypt(plain, second));
    EXPECT_NE(first, second);
    // Placed after the checks that need no tool, so those run on every machine.
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        SKIP_OR_FAIL_WITHOUT_TOOL("openssl command line not installed");
    QByteArray reference;
    ASSERT_TRUE(OpensslEncrypt(kKey128, "0123456789abcdef", plain, reference));
    EXPECT_EQ(QByteArray(second), reference);
}

TEST_F(C_TCryptoAESTest, WithoutKeyBytesPassThrough)
{
    C_TCryptoAES aes;
    EXPECT_FALSE(aes.HasKey());
    const C_TByteArray plain("hello", 5);
    C_TByteArray out;
    ASSERT_TRUE(aes.AesEncrypt(plain, out));
    EXPECT_EQ(out, plain);
    C_TByteArray back;
    ASSERT_TRUE(aes.AesDecrypt(out, back));
    EXPECT_EQ(back, plain);

    unsigned char* block = nullptr;
    unsigned int length = 0;
    ASSERT_TRUE(aes.AesDecrypt(plain, block, length));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(block), static_cast<int>(length)), QByteArray(plain));
    // This overload hands over a block that the caller owns and must release with std::free, not
    // delete.
    std::free(block);

    // An empty key text after a valid one switches the layer off again.
    aes.SetAesSessionKey(kKey256);
    ASSERT_TRUE(aes.AesEncrypt(plain, out));
    // The 5 bytes are padded to one full block, which proves that the key took effect before it is
    // removed again.
    EXPECT_EQ(out.size(), 16);
    aes.SetAesSessionKey(QByteArray());
    ASSERT_TRUE(aes.AesEncrypt(plain, out));
    EXPECT_EQ(out, plain);
}

TEST_F(C_TCryptoAESTest, RefusedKeysNeverPassBytesThrough)
{
    const C_TByteArray plain("secret payload", 14);
    const C_TByteArray untouched("keep me", 7);
    // 15 bytes, a length AES refuses; a text with non-hexadecimal characters;
    // an odd digit count that decodes to 16 bytes from 33 characters.
    for (const QByteArray& keyText :
         {QByteArray("000102030405060708090a0b0c0d0e"), QByteArray("zz0102030405060708090a0b0c0d0e0f"),
          QByteArray("000102030405060708090a0b0c0d0e0f0")}) {
        LogCapture log;
        C_TCryptoAES aes;
        aes.SetAesSessionKey(keyText);
        // A refused key still counts as a key. If it were treated as absent, AesEncrypt() would
        // report success and copy the payload through unencrypted.
        EXPECT_TRUE(aes.HasKey());
        EXPECT_TRUE(log.Contains("C_TCryptoAES::SetAesSessionKey() > refused session key")) << keyText.constData();
        EXPECT_FALSE(log.Contains(QString::fromLatin1(keyText))) << "the key text must not reach the log";

        C_TByteArray out = untouched;
        EXPECT_FALSE(aes.AesEncrypt(plain, out));
        EXPECT_EQ(out, untouched);
        EXPECT_FALSE(aes.AesDecrypt(plain, out));
        EXPECT_EQ(out, untouched);
        unsigned char* block = nullptr;
        // Starts at a value other than 0, so the check below proves that the failing call reset
        // it.
        unsigned int length = 99;
        EXPECT_FALSE(aes.AesDecrypt(plain, block, length));
        EXPECT_EQ(block, nullptr);
        EXPECT_EQ(length, 0u);
    }
}

TEST_F(C_TCryptoAESTest, BadCiphertextIsRefused)
{
    C_TCryptoAES aes;
    aes.SetAesSessionKey(kKey128);
    C_TCryptoAES other;
    other.SetAesSessionKey(kKey256);
    C_TByteArray fromOther;
    // 16 bytes encrypt to 32, a whole number of blocks. The length alone therefore cannot give the
    // wrong key away; the refusal has to come from the decrypted padding.
    ASSERT_TRUE(other.AesEncrypt(C_TByteArray("not for this key", 16), fromOther));

    // 17 bytes are no multiple of the block size, and empty input cannot be valid because padding
    // always produces at least one block.
    for (const C_TByteArray& input : {C_TByteArray(RandomBytes(17, 1)), C_TByteArray(), fromOther}) {
        unsigned char* block = nullptr;
        unsigned int length = 99;
        EXPECT_FALSE(aes.AesDecrypt(input, block, length)) << "input of " << input.size() << " bytes";
        EXPECT_EQ(block, nullptr);
        EXPECT_EQ(length, 0u);
        C_TByteArray out("kept", 4);
        EXPECT_FALSE(aes.AesDecrypt(input, out));
        EXPECT_EQ(out, C_TByteArray("kept", 4));
    }
}

TEST_F(C_TCryptoAESTest, EncryptAtKeepsThePrefixAndAcceptsInputInsideOutput)
{
    for (const QByteArray& keyText : {QByteArray(), kKey128}) {
        C_TCryptoAES aes;
        aes.SetAesSessionKey(keyText);
        C_TByteArray buffer("HEADER....body-bytes-of-a-record", 32);
        // Copied before the call, because encryption overwrites this part of the buffer.
        const QByteArray body = buffer.mid(10);
        // The input pointer leads into the output buffer. With a key the 22 bytes grow to 32 and
        // the buffer from 32 to 42, so enlarging it may move the memory the input is still read
        // from. Without a key, source and target are the same bytes.
        ASSERT_TRUE(aes.AesEncryptAt(reinterpret_cast<const unsigned char*>(buffer.constData()) + 10, 22, buffer, 10));
        EXPECT_EQ(buffer.left(10), QByteArray("HEADER...."));
        C_TByteArray back;
        ASSERT_TRUE(aes.AesDecrypt(C_TByteArray(buffer.mid(10)), back));
        EXPECT_EQ(QByteArray(back), body);
    }
}
