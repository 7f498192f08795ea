/*
 * Runs C_TCrypto's container and RSA functions from end to end and checks both the returned data
 * and the logged messages. Seal turns plain bytes into a whole file and Open reads one back, so
 * most container tests seal, change the bytes or the key, then open again; Fixture supplies stored
 * files whose bytes stay fixed. Decrypt appends to its output, so an array used twice has to be
 * cleared in between. The container key is shared by the whole process, and the test that changes
 * it puts it back through a guard. The RSA test makes its keys with the openssl command and trades
 * ciphertext with it.
 */
#include "utils/C_TCrypto.h"

#include "utils/C_TConstants.h"

#include "support/LogCapture.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// The whole file form: the version byte 2 and the container.
QByteArray Seal(const QByteArray& data)
{
    // The body is binary and can hold zero bytes, so its size has to come from length and not from
    // a terminator.
    int length = -1;
    const std::unique_ptr<char[]> body = C_TCrypto::CryptV2(&data, &length);
    if (!body)
        return {};
    // QByteArray(1, 2) is the count-and-fill constructor: one byte of value 2, not two bytes.
    return QByteArray(1, 2) + QByteArray(body.get(), length);
}

// The file is taken by value because Decrypt gets a writable pointer; data() detaches the copy, so
// the caller's bytes stay as they were and can be opened again.
bool Open(QByteArray file, QByteArray& output)
{
    return C_TCrypto::Decrypt(file.data(), file.size(), &output);
}

QByteArray Fixture(const char* name)
{
    QFile file(QStringLiteral(CORVALE_TEST_DATA "/utils/") + name);
    // A fixture that cannot be opened gives an empty array, which shows up in the caller as a
    // failed Open.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray kFixtureText("user:=alice\nvolume:=80\n");

// Puts the built-in key back when the scope ends, also when an ASSERT leaves the test early.
// Otherwise later tests in the same process would read the stored fixtures under a foreign key.
class ContainerKeyGuard
{
public:
    ~ContainerKeyGuard() { C_TCrypto::SetContainerKey(C_TConstants::kContainerKey); }
};

} // namespace

TEST(Container, LengthsAndRoundTrip)
{
    for (const int n : {0, 1, 5, 1000, 70000}) {
        QByteArray data(n, '\0');
        // The pattern 3, 10, 17 and so on runs through all 256 byte values before it repeats, so a
        // lost or swapped neighbour shows.
        for (int i = 0; i < n; ++i)
            data[i] = static_cast<char>(i * 7 + 3);
        int length = -1;
        const std::unique_ptr<char[]> body = C_TCrypto::CryptV2(&data, &length);
        ASSERT_TRUE(body);
        // Two bytes for each data byte and 13 more: 5 data bytes give 23, and the version byte
        // makes a file of 24.
        EXPECT_EQ(length, 2 * n + 13);
        QByteArray decoded("kept");
        EXPECT_TRUE(Open(QByteArray(1, 2) + QByteArray(body.get(), length), decoded)) << n;
        EXPECT_EQ(decoded, "kept" + data + QByteArray(1, '\0')) << n; // appended, with the closing 0
    }
    int length = 0;
    const QByteArray data("x");
    EXPECT_FALSE(C_TCrypto::CryptV2(nullptr, &length));
    EXPECT_FALSE(C_TCrypto::CryptV2(&data, nullptr));
}

TEST(Container, TwoContainersOfTheSameDataDiffer)
{
    const QByteArray data("the same configuration text");
    const QByteArray first = Seal(data);
    const QByteArray second = Seal(data);
    // Sealing is not repeatable, so tests can compare what a container opens to, but not its
    // sealed bytes.
    EXPECT_NE(first, second);
    QByteArray a, b;
    EXPECT_TRUE(Open(first, a));
    EXPECT_TRUE(Open(second, b));
    EXPECT_EQ(a, b);
}

TEST(Container, TooSmallOrUnknownVersion)
{
    struct Row
    {
        QByteArray file;
        const char* error;
    };
    // Each row breaks one thing only. The short files carry the valid version 2, with 12 bytes as
    // the longest size refused; the last two put another version byte before an otherwise sound
    // container.
    const Row rows[] = {
        {QByteArray(11, 2), "C_TCrypto::Decrypt Error Buffer too small"},
        {QByteArray(12, 2), "C_TCrypto::Decrypt Error Buffer too small"},
        {QByteArray(1, 0) + Seal("abc").mid(1), "C_TCrypto::Decrypt unknown crypto version"},
        {QByteArray(1, 3) + Seal("abc").mid(1), "C_TCrypto::Decrypt unknown crypto version"},
    };
    for (const Row& row : rows) {
        // A new capture for each row keeps the count of 1 to that row's own message.
        LogCapture log;
        QByteArray output;
        EXPECT_FALSE(Open(row.file, output));
        EXPECT_TRUE(output.isEmpty());
        EXPECT_EQ(log.Count(row.error), 1) << log.Text().toStdString();
    }
    // A size of 20 is above the minimum, so this refusal comes from the null pointers and not from
    // the length.
    EXPECT_FALSE(C_TCrypto::Decrypt(nullptr, 20, nullptr));

    // The chain runs forward, so the first 13 bytes of a container still read:
    // a sound header with an empty body.
    QByteArray output;
    // An empty container makes a file of 1 + 13 = 14 bytes; cutting it to 13 also loses the
    // closing 0, hence the empty output.
    EXPECT_TRUE(Open(Seal(QByteArray()).left(13), output));
    EXPECT_TRUE(output.isEmpty());
}

TEST(Container, StoredFilesStillRead)
{
    // Version 1: variant 1 for the body although its file key's lowest bits say 7.
    QByteArray output;
    EXPECT_TRUE(Open(Fixture("container_v1.bin"), output));
    EXPECT_EQ(output, kFixtureText + QByteArray(1, '\0'));
    // Version 2 with a file key of variant 14 (every base pass).
    output.clear();
    EXPECT_TRUE(Open(Fixture("container_v2.bin"), output));
    EXPECT_EQ(output, kFixtureText + QByteArray(1, '\0'));
    // Version 2 as the format describes it, with random filler beside each
    // data byte (another writer's file): read, with one warning.
    output.clear();
    // The capture starts after the first two files were opened, so the count belongs to the third
    // alone.
    LogCapture log;
    EXPECT_TRUE(Open(Fixture("container_v2_random_filler.bin"), output));
    EXPECT_EQ(output, kFixtureText + QByteArray(1, '\0'));
    EXPECT_EQ(log.Count("C_TCrypto::Decrypt > container without check bytes or damaged"), 1);
}

TEST(Container, FlippedBytesAreRefusedOrReadWithAWarning)
{
    // A damaged header is refused; a damaged body reads as it stands, with a
    // warning. No flip goes unnoticed.
    const QByteArray file = Seal("server:=room.example\nport:=5000\nname:=Zoë\n");
    int unnoticed = 0;
    int refused = 0;
    for (int position = 0; position < file.size(); ++position) {
        // The three masks flip the lowest bit, the highest bit and all bits. At position 0 the
        // first turns version 2 into 3, which is refused as unknown.
        for (const char flip : {'\x01', '\x80', '\xFF'}) {
            QByteArray damaged = file;
            damaged[position] = static_cast<char>(damaged[position] ^ flip);
            QByteArray output;
            LogCapture log;
            const bool read = Open(damaged, output);
            if (!read)
                ++refused;
            else if (!log.Contains("C_TCrypto::Decrypt > container without check bytes or damaged"))
                ++unnoticed;
        }
    }
    EXPECT_EQ(unnoticed, 0);
    // Guards against a run in which no header damage is refused at all.
    EXPECT_GT(refused, 0);
    QByteArray output;
    LogCapture log;
    QByteArray damaged = Fixture("container_v2.bin");
    // Byte 30 lies past the 13 bytes that hold the header, so only the body is hit and the output
    // keeps its full size.
    damaged[30] = static_cast<char>(damaged[30] ^ 0x10);
    EXPECT_TRUE(Open(damaged, output));
    EXPECT_EQ(output.size(), kFixtureText.size() + 1);
    EXPECT_TRUE(log.Contains("C_TCrypto::Decrypt > container without check bytes or damaged"));
}

TEST(Container, KeyIsAProcessSetting)
{
    ContainerKeyGuard restore;
    // Also shows that no earlier test left another key behind.
    EXPECT_EQ(C_TCrypto::GetContainerKey(), C_TConstants::kContainerKey);
    const QByteArray file = Seal("secret:=no");
    C_TCrypto::SetContainerKey(0x0123456789ABCDEFull);
    QByteArray output;
    LogCapture log;
    EXPECT_FALSE(Open(file, output));
    // Cleared because Decrypt appends, and the refused attempt is not checked for what it left in
    // output.
    output.clear();
    EXPECT_TRUE(Open(Seal("secret:=no"), output));
    EXPECT_EQ(output, QByteArray("secret:=no") + '\0');
}

TEST(Container, FileForms)
{
    TempFolder temp;
    const QString name = temp.File("c.bin");
    ASSERT_TRUE(C_TCrypto::CryptToFile("hello", name));
    EXPECT_EQ(temp.Read("c.bin").size(), 1 + 2 * 5 + 13);
    QByteArray output;
    EXPECT_TRUE(C_TCrypto::DecryptFile(name, output));
    EXPECT_EQ(output, QByteArray("hello") + '\0');

    LogCapture log;
    output.clear();
    EXPECT_FALSE(C_TCrypto::DecryptFile(temp.File("missing"), output));
    // A missing file is refused silently, while the existing folder below, which cannot be opened
    // as a file, is logged.
    EXPECT_TRUE(log.Lines().isEmpty());
    QDir().mkpath(temp.File("folder"));
    EXPECT_FALSE(C_TCrypto::DecryptFile(temp.File("folder"), output));
    EXPECT_TRUE(log.Contains("C_TCrypto::DecryptFile  " + temp.File("folder") + " cannot open for reading"));
    // Opening a file for writing does not create its parent folder, so this path fails.
    EXPECT_FALSE(C_TCrypto::CryptToFile("x", temp.File("nofolder/c.bin")));
    EXPECT_TRUE(log.Contains(" C_TCrypto::CryptToFile " + temp.File("nofolder/c.bin") + " cannot open for writing"));
}

namespace {

// Gives false when the program does not start, runs over 60 seconds, crashes or exits with another
// code than 0. The exit status is checked first because the exit code means nothing after a crash.
bool RunOpenssl(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

TEST(Container, RsaOaepRoundTrip)
{
    if (QStandardPaths::findExecutable("openssl").isEmpty())
        SKIP_OR_FAIL_WITHOUT_TOOL("the openssl command is not installed");
    TempFolder temp;
    // Each of the three commands reads what the one before wrote, so the first failure has to end
    // the test.
    ASSERT_TRUE(RunOpenssl({"genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-outform", "DER",
                            "-out", temp.File("pkcs1.der")}));
    ASSERT_TRUE(RunOpenssl({"pkcs8", "-topk8", "-nocrypt", "-inform", "DER", "-in", temp.File("pkcs1.der"), "-outform",
                            "DER", "-out", temp.File("private.der")}));
    ASSERT_TRUE(RunOpenssl({"pkey", "-inform", "DER", "-in", temp.File("private.der"), "-pubout", "-outform", "DER",
                            "-out", temp.File("public.der")}));
    // The functions take keys as base64 of the bare DER bytes, without PEM header lines.
    const QByteArray privateKey = temp.Read("private.der").toBase64();
    const QByteArray publicKey = temp.Read("public.der").toBase64();

    // The euro sign does not exist in Latin-1, so a conversion through that encoding would fail
    // the round trip.
    const QString text = QStringLiteral("pass wörd €");
    const QString cipher = C_TCrypto::RSAES_OAEP_Encrypt(text, publicKey);
    ASSERT_FALSE(cipher.isEmpty());
    // RSA ciphertext is as long as the modulus: 2048 / 8 = 256 bytes.
    EXPECT_EQ(QByteArray::fromBase64(cipher.toLatin1()).size(), 256);
    EXPECT_NE(cipher, C_TCrypto::RSAES_OAEP_Encrypt(text, publicKey)); // OAEP is randomised
    EXPECT_EQ(C_TCrypto::RSAES_OAEP_Decrypt(cipher, privateKey), text);

    // The other end of the standard: ciphertext made by openssl reads back.
    ASSERT_TRUE(temp.Write("plain.txt", "from openssl"));
    // The OAEP digest is part of the padding, so both ends must use the same one; here that is
    // SHA-1.
    ASSERT_TRUE(RunOpenssl({"pkeyutl", "-encrypt", "-pubin", "-keyform", "DER", "-inkey", temp.File("public.der"),
                            "-pkeyopt", "rsa_padding_mode:oaep", "-pkeyopt", "rsa_oaep_md:sha1", "-in",
                            temp.File("plain.txt"), "-out", temp.File("cipher.bin")}));
    EXPECT_EQ(C_TCrypto::RSAES_OAEP_Decrypt(QString::fromLatin1(temp.Read("cipher.bin").toBase64()), privateKey),
              QString("from openssl"));

    // Failures give the empty text, never an exception.
    QByteArray tampered = QByteArray::fromBase64(cipher.toLatin1());
    tampered[100] = static_cast<char>(tampered[100] ^ 1);
    EXPECT_TRUE(C_TCrypto::RSAES_OAEP_Decrypt(QString::fromLatin1(tampered.toBase64()), privateKey).isEmpty());
    // This is valid base64, but it holds only 3 bytes where the key needs a block of 256.
    EXPECT_TRUE(C_TCrypto::RSAES_OAEP_Decrypt("AAAA", privateKey).isEmpty());
    EXPECT_TRUE(C_TCrypto::RSAES_OAEP_Decrypt(cipher, publicKey).isEmpty());
    EXPECT_TRUE(C_TCrypto::RSAES_OAEP_Encrypt(text, "bm90IGEga2V5").isEmpty());
    EXPECT_TRUE(C_TCrypto::RSAES_OAEP_Encrypt(text, privateKey).isEmpty());
    // With SHA-1 a 256-byte block has room for 256 - 2 * 20 - 2 = 214 bytes, fewer than these 300.
    EXPECT_TRUE(C_TCrypto::RSAES_OAEP_Encrypt(QString(300, 'x'), publicKey).isEmpty()); // longer than one block
}
