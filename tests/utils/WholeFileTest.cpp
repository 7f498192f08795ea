#include "utils/WholeFile.h"

#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "utils/C_TConfFile.h"
#include "utils/C_TCrypto.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <functional>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// A disk that fills up while a small file is written: the write is buffered,
// so the failure comes only with the flush at the end. Every writer answers
// false, names the file in the log, and leaves the previous file as it was,
// without a temporary file beside it.
TEST(WholeFile, ADiskThatFillsUpKeepsThePreviousFileAndReportsTheFailure)
{
    TempFolder folder;
    const QByteArray previous("previous content, whole");
    const QByteArray bytes(652, 'x');
    const struct
    {
        const char* name;
        const char* file;
        std::function<bool(const QString& path)> write;
    } writers[] = {
        {"whole bytes", "plain.txt", [&](const QString& path) { return WriteWholeFile(path, bytes); }},
        {"a save file written piece by piece", "pieces.txt",
         [&](const QString& path) {
             QSaveFile file(path);
             if (!file.open(QIODevice::WriteOnly))
                 return false;
             for (int i = 0; i < 4; ++i)
                 if (file.write(bytes.left(163)) != 163)
                     return false;
             return CommitWholeFile(file);
         }},
        {"the configuration store", "vorl.client.conf",
         [&](const QString& path) {
             C_TConfFile conf;
             conf.SetFile(path);
             conf[QStringLiteral("Note")] = QString::fromLatin1(bytes);
             return conf.Save(true);
         }},
        {"an enciphered file", "secret.bin", [&](const QString& path) { return C_TCrypto::CryptToFile(bytes, path); }},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.name);
        ASSERT_TRUE(folder.Write(QString::fromLatin1(writer.file), previous));
        const QString path = folder.File(QString::fromLatin1(writer.file));
        LogCapture log;
        bool written = true;
        {
            FullDisk full(100);
            ASSERT_TRUE(full.IsValid());
            written = writer.write(path);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(folder.Read(QString::fromLatin1(writer.file)), previous);
        EXPECT_TRUE(log.Contains(path)) << log.Text().toStdString();
        EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden).size(), 1)
            << QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
        QFile::remove(path);
        // With room again, the same write succeeds.
        ASSERT_TRUE(folder.Write(QString::fromLatin1(writer.file), previous));
        EXPECT_TRUE(writer.write(path));
        EXPECT_NE(folder.Read(QString::fromLatin1(writer.file)), previous);
        QFile::remove(path);
    }
}

// A file that may hold secrets is the owner's alone from its first byte on,
// also when it replaces a file others could read.
TEST(WholeFile, AnOwnerOnlyFileIsReadableByItsOwnerAlone)
{
    TempFolder folder;
    const QString path = folder.File(QStringLiteral("vorl.client.conf"));
    ASSERT_TRUE(folder.Write(QStringLiteral("vorl.client.conf"), "old"));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                | QFileDevice::ReadOther));
    const auto mode = [](const QString& file) {
        struct stat status = {};
        return ::stat(QFile::encodeName(file).constData(), &status) == 0 ? status.st_mode & 0777 : 07777;
    };

    ASSERT_TRUE(WriteWholeFile(path, "secret", true));
    EXPECT_EQ(mode(path), 0600u);
    EXPECT_EQ(folder.Read(QStringLiteral("vorl.client.conf")), QByteArray("secret"));

    // The store's own file, and the folder it makes for it.
    C_TConfFile conf;
    conf.SetFile(folder.File(QStringLiteral("user/vorl.client.conf")));
    conf.SetOwnerOnly(true);
    conf[QStringLiteral("ProxyPswd")] = QStringLiteral("pw");
    ASSERT_TRUE(conf.Save(true));
    EXPECT_EQ(mode(folder.File(QStringLiteral("user/vorl.client.conf"))), 0600u);
    EXPECT_EQ(mode(folder.File(QStringLiteral("user"))), 0700u);
}

// A settings file is read up to its bound: a file of the bound's size is
// read whole, one byte more is refused with a warning naming it, and an
// endless device behind the name ends the read at the bound instead of
// taking the machine's memory.
TEST(WholeFile, ASettingsFileIsReadUpToItsBound)
{
    TempFolder temp;
    constexpr long long kBound = 200000; // more than one piece of the read
    const struct
    {
        long long size;
        bool read;
    } rows[] = {{0, true}, {1, true}, {kBound - 1, true}, {kBound, true}, {kBound + 1, false}, {5 * kBound, false}};
    for (const auto& row : rows) {
        QByteArray content(static_cast<int>(row.size), 'a');
        for (int i = 0; i < content.size(); i += 997)
            content[i] = static_cast<char>('0' + i % 10);
        ASSERT_TRUE(temp.Write("settings.conf", content));
        QFile file(temp.File("settings.conf"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        LogCapture log;
        QByteArray bytes("left over");
        EXPECT_EQ(ReadBoundedFile(file, kBound, &bytes, file.fileName()), row.read) << row.size;
        EXPECT_EQ(bytes, row.read ? content : QByteArray()) << row.size;
        EXPECT_EQ(log.Contains(temp.File("settings.conf") + " holds more than 200000 bytes; it is not read"), !row.read)
            << row.size << log.Text().toStdString();
    }

    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), temp.File("endless.conf")));
    QFile endless(temp.File("endless.conf"));
    ASSERT_TRUE(endless.open(QIODevice::ReadOnly));
    QByteArray bytes;
    EXPECT_FALSE(ReadBoundedFile(endless, kSettingsFileMaxBytes, &bytes, endless.fileName()));
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_LE(bytes.capacity(), 1);
}

} // namespace
