#include "utils/C_TArchiver.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The archive's entries as tar lists them, or an error text.
QStringList ListArchive(const QString& archive)
{
    QProcess tar;
    tar.start("tar", {"--force-local", "-tzf", archive});
    if (!tar.waitForFinished(30000) || tar.exitCode() != 0)
        return {"tar failed: " + QString::fromLocal8Bit(tar.readAllStandardError())};
    return QString::fromUtf8(tar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

QStringList TopLevelEntries(const QStringList& entries)
{
    QStringList tops;
    for (const QString& entry : entries) {
        const QString top = entry.section('/', 0, 0);
        if (!tops.contains(top))
            tops << top;
    }
    return tops;
}

} // namespace

TEST(C_TArchiver, PacksFoldersWhoseNamesWouldFoolAShell)
{
    TempFolder work;
    // A name run by a shell would create this file in the folder's parent or in ours.
    const QString marker = "written-by-a-name";
    const QStringList names = {
        "logs",
        "crash logs 2024",
        "it's \"quoted\"",
        "a;touch " + marker + ";b",
        "$(touch " + marker + ")`touch " + marker + "`",
        "-rf",
        "--to-command=touch " + marker,
    };
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir().mkpath(work.File("out dir")));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(work.Write("src/" + name + "/Log-0.txt", "line\r\n"));
        ASSERT_TRUE(work.Write("src/" + name + "/sub/crash;1 'x'.dmp", "dump"));
        const QString archive = work.File("out dir/bundle 'x'; $y.tar.gz");
        QFile::remove(archive);

        EXPECT_TRUE(C_TArchiver::Archive(work.File("src/" + name), archive));

        const QStringList entries = ListArchive(archive);
        EXPECT_EQ(TopLevelEntries(entries), QStringList{name}) << entries.join('\n').toStdString();
        EXPECT_TRUE(entries.contains(name + "/sub/crash;1 'x'.dmp")) << entries.join('\n').toStdString();
        EXPECT_EQ(QDir::currentPath(), before);
        EXPECT_FALSE(QFile::exists(work.File("src/" + marker)));
        EXPECT_FALSE(QFile::exists(marker));
    }
    EXPECT_EQ(QDir(work.File("out dir")).entryList(QDir::Files), QStringList{"bundle 'x'; $y.tar.gz"});
}

TEST(C_TArchiver, WritesGzipUnderTheGivenNameAndLogsBothLines)
{
    TempFolder work;
    ASSERT_TRUE(work.Write("data/logs/Log-0.txt", "hello"));
    const QString archive = work.File("dump.zip");
    ASSERT_TRUE(work.Write("dump.zip", "stale content"));

    LogCapture log;
    // The trailing "/" and the doubled separator are cleaned away.
    EXPECT_TRUE(C_TArchiver::Archive(work.File("data//logs/"), archive));

    EXPECT_TRUE(log.Contains("C_TArchiver::Archive() > Warning : " + archive + " already exists : delete !"))
        << log.Text().toStdString();
    EXPECT_TRUE(log.Contains("C_TArchiver::Archive() > Archive " + work.File("data/logs") + " to " + archive))
        << log.Text().toStdString();
    EXPECT_TRUE(work.Read("dump.zip").startsWith("\x1f\x8b"));
    EXPECT_EQ(TopLevelEntries(ListArchive(archive)), QStringList{"logs"});
    EXPECT_FALSE(QFile::exists(archive + ".gz"));

    // Unpacked, the content is intact.
    ASSERT_TRUE(QDir().mkpath(work.File("unpacked")));
    QProcess tar;
    tar.setWorkingDirectory(work.File("unpacked"));
    tar.start("tar", {"--force-local", "-xzf", archive});
    ASSERT_TRUE(tar.waitForFinished(30000));
    EXPECT_EQ(work.Read("unpacked/logs/Log-0.txt"), QByteArray("hello"));
}

TEST(C_TArchiver, MissingFolderFailsWithoutLeavingAnArchive)
{
    TempFolder work;
    const QString before = QDir::currentPath();
    LogCapture log;
    EXPECT_FALSE(C_TArchiver::Archive(work.File("absent"), work.File("out.tgz")));
    EXPECT_FALSE(QFile::exists(work.File("out.tgz")));
    EXPECT_TRUE(log.Contains("C_TArchiver::Archive() > cannot pack " + work.File("absent")))
        << log.Text().toStdString();
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_FALSE(C_TArchiver::UnArchive(work.File("out.tgz"), work.Path()));
}
