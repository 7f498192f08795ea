// The updater on a temporary installation: checked files replace it as a
// whole and the client starts again with its kept arguments; whatever is
// refused leaves every file of the installation as it was. In-process, and
// once as the program the client starts.
#include "updater/C_TUpdater.h"

#include "support/TempFolder.h"
#include "support/UpdateFiles.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// A client that notes how it was started: its version and its arguments.
QByteArray Client(const QByteArray& version)
{
    return "#!/bin/sh\necho " + version + " \"$@\" >> \"$(dirname \"$0\")/../started.txt\"\n";
}

class UpdaterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.Write("app/corvale", Client("old")));
        ASSERT_TRUE(m_root.Write("app/Packages/kept.dat", "kept"));
        ASSERT_TRUE(m_root.Write("app/updater", "old updater"));
        QFile::setPermissions(Installation() + "/corvale",
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_options.installDir = Installation();
        m_options.packageDir = m_root.File("user/");
        m_options.script = "file_list.xml";
        m_options.autoClose = true;
    }
    QString Installation() const { return m_root.File("app"); }
    QStringList Arguments() const
    {
        return {"--install-dir", Installation() + "/", "--package-dir", m_options.packageDir,
                "--script",      "file_list.xml",      "--auto-close"};
    }
    // Every file of the installation with its content.
    QMap<QString, QByteArray> Tree() const
    {
        QMap<QString, QByteArray> tree;
        QDirIterator it(Installation(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            tree.insert(path.mid(Installation().size() + 1), file.open(QIODevice::ReadOnly) ? file.readAll() : "?");
        }
        return tree;
    }
    QList<S_TUpdateEntry> NewVersion() const
    {
        return {{"corvale", Client("new"), true},
                {"Packages/new.dat", "new package", false},
                {"updater", "new updater", true}};
    }

    TempFolder m_root;
    C_TUpdater::S_TOptions m_options;
};

TEST_F(UpdaterTest, CheckedFilesReplaceTheInstallationAndTheClientStartsWithItsKeptArguments)
{
    ASSERT_TRUE(WriteUpdateFiles(m_options.packageDir, NewVersion(), "downloaded updater"));
    ASSERT_TRUE(m_root.Write("user/relaunch.json", R"(["/hide","a link with spaces","/restart"])"));
    C_TUpdater::S_TOptions parsed;
    QString error;
    ASSERT_TRUE(C_TUpdater::ParseArguments(Arguments(), parsed, error)) << error.toStdString();
    EXPECT_EQ(parsed.installDir, Installation());
    EXPECT_TRUE(parsed.autoClose);

    C_TUpdater updater(parsed);
    ASSERT_TRUE(updater.Install(error)) << error.toStdString();
    const QMap<QString, QByteArray> expected{{"corvale", Client("new")},
                                             {"Packages/kept.dat", "kept"},
                                             {"Packages/new.dat", "new package"},
                                             {"updater", "new updater"}};
    EXPECT_EQ(Tree(), expected);
    EXPECT_TRUE(QFileInfo(Installation() + "/corvale").isExecutable());
    EXPECT_FALSE(QFileInfo::exists(Installation() + ".new"));
    EXPECT_FALSE(QFileInfo::exists(Installation() + ".old"));
    EXPECT_EQ(updater.ClientProgram(), Installation() + "/corvale");
    EXPECT_EQ(updater.RelaunchArguments(), (QStringList{"/restart", "/hide", "a link with spaces"}));
}

TEST_F(UpdaterTest, WhatIsRefusedLeavesTheInstallationAsItWas)
{
    const QMap<QString, QByteArray> before = Tree();
    const QList<S_TUpdateEntry> good = NewVersion();
    const QByteArray archive = StoredZip(good);
    const struct
    {
        const char* what;
        std::function<void()> spoil;
    } cases[] = {
        {"an archive whose digest differs",
         [&] { ASSERT_TRUE(m_root.Write("user/app.zip", archive.left(archive.size() - 1) + "X")); }},
        {"an entry whose digest differs",
         [&] {
             QList<S_TUpdateEntry> changed = good;
             changed[0].bytes = Client("evil");
             const QByteArray other = StoredZip(changed);
             ASSERT_TRUE(m_root.Write("user/app.zip", other));
             ASSERT_TRUE(m_root.Write("user/file_list.xml", UpdateScript(other, good)));
         }},
        {"an entry the archive lacks",
         [&] {
             QList<S_TUpdateEntry> listed = good;
             listed << S_TUpdateEntry{"Packages/missing.dat", "absent", false};
             ASSERT_TRUE(m_root.Write("user/file_list.xml", UpdateScript(archive, listed)));
         }},
        {"a path out of the installation",
         [&] {
             ASSERT_TRUE(WriteUpdateFiles(m_options.packageDir, {{"../outside", "x", false}}, "u"));
         }},
        {"an absolute path",
         [&] {
             ASSERT_TRUE(WriteUpdateFiles(m_options.packageDir, {{"/tmp/x", "x", false}}, "u"));
         }},
        {"a script that is no script", [&] { ASSERT_TRUE(m_root.Write("user/file_list.xml", "<html/>")); }},
        {"a read-only installation",
         [&] { QFile::setPermissions(Installation(), QFileDevice::ReadOwner | QFileDevice::ExeOwner); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(m_options.packageDir).removeRecursively();
        ASSERT_TRUE(WriteUpdateFiles(m_options.packageDir, good, "u"));
        c.spoil();
        C_TUpdater updater(m_options);
        QString error;
        EXPECT_FALSE(updater.Install(error));
        EXPECT_FALSE(error.isEmpty());
        QFile::setPermissions(Installation(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(Tree(), before);
        EXPECT_FALSE(QFileInfo::exists(Installation() + ".new"));
        EXPECT_FALSE(QFileInfo::exists(m_root.File("outside")));
    }
    // A folder that holds no client is never taken for an installation.
    m_options.installDir = m_root.File("user");
    ASSERT_TRUE(WriteUpdateFiles(m_options.packageDir, good, "u"));
    QString error;
    EXPECT_FALSE(C_TUpdater(m_options).Install(error));
    EXPECT_TRUE(error.contains("holds no corvale")) << error.toStdString();
}

TEST_F(UpdaterTest, TheProgramInstallsAndStartsTheNewClientOrReportsAndStartsTheOldOne)
{
    ASSERT_TRUE(WriteUpdateFiles(m_options.packageDir, NewVersion(), "u"));
    ASSERT_TRUE(m_root.Write("user/relaunch.json", R"(["/maximize"])"));
    const QString started = m_root.File("started.txt");
    EXPECT_EQ(QProcess::execute(CORVALE_UPDATER, Arguments()), 0);
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(started).size() > 0; }, 20000));
    EXPECT_EQ(m_root.Read("started.txt"), "new /restart /maximize\n");
    EXPECT_TRUE(m_root.Read("user/updater.log").contains("installed into " + Installation().toUtf8()));

    // The same update again, its archive damaged on the way.
    QFile::remove(started);
    const QMap<QString, QByteArray> before = Tree();
    QByteArray archive = m_root.Read("user/app.zip");
    archive[archive.size() / 2] = static_cast<char>(archive.at(archive.size() / 2) ^ 0x20);
    ASSERT_TRUE(m_root.Write("user/app.zip", archive));
    EXPECT_EQ(QProcess::execute(CORVALE_UPDATER, Arguments()), 1);
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(started).size() > 0; }, 20000));
    EXPECT_EQ(m_root.Read("started.txt"), "new /restart /maximize\n") << "the installed client, unchanged";
    EXPECT_EQ(Tree(), before);
    EXPECT_TRUE(m_root.Read("user/updater.log").contains("not installed, the installation is unchanged: app.zip"));
    EXPECT_EQ(QProcess::execute(CORVALE_UPDATER, {"--install-dir"}), 2);
}

} // namespace
