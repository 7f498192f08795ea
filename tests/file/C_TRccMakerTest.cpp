// Building resource packages: the resource list, the version increment, the
// compiler run, and the built file mounted and read back.

#include "file/C_TRccMaker.h"

#include "file/C_TRccManager.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TestClock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>

namespace {

// The marker keeps a missing file apart from an empty one, so a comparison with real content fails
// visibly in both cases.
QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString("<unreadable>");
}

class RccMakerFixture : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.IsValid()); }
    // Ends in a slash because file names such as tmp.qrc are appended to it directly.
    QString Root() { return folder.File("src/"); }
    // Moves the test clock on and empties the captured log, so that a count taken afterwards
    // covers only messages from the step under test.
    void Quiet()
    {
        clock.Advance(10000);
        log.Clear();
    }

    TestClock clock;
    TempFolder folder;
    LogCapture log;
};

TEST_F(RccMakerFixture, TablePackageListsItsFilesAndMountsAfterTheBuild)
{
    ASSERT_TRUE(folder.Write("src/Foo/version.info", "1.2.3"));
    ASSERT_TRUE(folder.Write("src/Foo/img/a.png", "picture bytes"));
    const QString output = folder.File("Foo.dat");
    C_TRccMaker maker(Root());
    // The version is raised before the files are packed: 1.2.3 becomes 1.2.4 in the source folder,
    // and the mounted package below shows the same 1.2.4.
    ASSERT_TRUE(maker.CreateRccPackage("Foo", output));
    EXPECT_EQ(maker.GetVersion(), QString("1.2.4"));
    EXPECT_EQ(maker.GetPrefix(), QString("/QRCPackage"));

    const QStringList lines = ReadText(Root() + "tmp.qrc").split('\n', Qt::SkipEmptyParts);
    // Two opening lines, one per file, and two closing lines. The assertion stops the test here,
    // since the indexes up to 5 would otherwise reach past the list.
    ASSERT_EQ(lines.size(), 6) << lines.join('|').toStdString();
    EXPECT_EQ(lines[0], QString("<RCC>"));
    EXPECT_EQ(lines[1], QString("  <qresource prefix = \"/QRCPackage\">"));
    const QStringList entries = {lines[2], lines[3]};
    // Compared as a set because the order in which a folder lists its files is not fixed.
    EXPECT_EQ(QSet<QString>(entries.begin(), entries.end()),
              QSet<QString>({"    <file>Foo/version.info</file>", "    <file>Foo/img/a.png</file>"}));
    EXPECT_EQ(lines[4], QString("  </qresource>"));
    EXPECT_EQ(lines[5], QString("</RCC>"));
    EXPECT_EQ(ReadText(Root() + "Foo/version.info"), QString("1.2.4"));

    ASSERT_TRUE(C_TRccManager::Register(output));
    EXPECT_EQ(ReadText(":/QRCPackage/Foo/version.info"), QString("1.2.4"));
    EXPECT_EQ(ReadText(":/QRCPackage/Foo/img/a.png"), QString("picture bytes"));
    EXPECT_TRUE(C_TRccManager::Unregister(output));
    EXPECT_FALSE(QFile::exists(":/QRCPackage/Foo/version.info"));

    // One builder makes one package.
    Quiet();
    // The maker is used up by its first package; a second one needs a new object, even for the
    // same folder and output.
    EXPECT_FALSE(maker.CreateRccPackage("Foo", output));
    EXPECT_EQ(log.Count("C_TRccMaker::CreateRccPackage() cannot open " + Root() + "tmp.qrc"), 1);
}

TEST_F(RccMakerFixture, VersionIncrements)
{
    // The first line is split at the dots and the third number raised. A missing third part counts
    // as 0, so 1.2 gives 1.2.1, and a fourth is dropped. Text without at least two numbers starts
    // again at 0.0.1, which is why 7 does not become 7.0.1. The last case has a first number
    // beyond the signed 32-bit range, and it must come through unchanged.
    const std::pair<QByteArray, QString> cases[] = {
        {"1.2", "1.2.1"},
        {"7", "0.0.1"},
        {"", "0.0.1"},
        {"1.2.3\r\n", "1.2.4"},
        {"a.b.c", "0.0.1"},
        {"1.2.3.4", "1.2.4"},
        {"1.2.3\n9.9.9", "1.2.4"},
        {"4294967294.1.0", "4294967294.1.1"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(folder.Write("src/P/version.info", c.first));
        C_TRccMaker maker(Root());
        EXPECT_TRUE(maker.IncVersion("P/version.info")) << c.first.constData();
        EXPECT_EQ(maker.GetVersion(), c.second) << c.first.constData();
        // The file is replaced whole: the line end of 1.2.3\r\n and the second line of
        // 1.2.3\n9.9.9 are gone.
        EXPECT_EQ(ReadText(Root() + "P/version.info"), c.second) << c.first.constData();
    }
    Quiet();
    C_TRccMaker maker(Root());
    EXPECT_FALSE(maker.IncVersion("Missing/version.info"));
    EXPECT_EQ(log.Count("C_TRccMaker::IncVersion() Missing/version.info KO."), 1);
}

TEST_F(RccMakerFixture, MissingVersionFailsAfterDeletingTheOldOutput)
{
    ASSERT_TRUE(folder.Write("src/Bar/data.txt", "x"));
    ASSERT_TRUE(folder.Write("old.dat", "old package"));
    C_TRccMaker maker(Root());
    // The old output is deleted before the missing version file stops the build, so a failed build
    // leaves no older package that could pass for the new one.
    EXPECT_FALSE(maker.CreateRccPackage("Bar", folder.File("old.dat")));
    EXPECT_FALSE(QFile::exists(folder.File("old.dat")));
}

TEST_F(RccMakerFixture, EntriesAreEscapedHiddenFilesAndEmptyFoldersLeftOut)
{
    ASSERT_TRUE(folder.Write("src/Odd/version.info", "0.0.1"));
    // The name holds the five characters XML reserves, plus $(f), which needs no escaping and must
    // reach the list as it is.
    ASSERT_TRUE(folder.Write("src/Odd/a&b <c> \"d\" 'e' $(f).txt", "odd name"));
    ASSERT_TRUE(folder.Write("src/Odd/.DS_Store", "hidden"));
    ASSERT_TRUE(QDir().mkpath(folder.File("src/Odd/empty")));
    const QString output = folder.File("Odd.dat");
    C_TRccMaker maker(Root());
    ASSERT_TRUE(maker.CreateRccPackage("Odd", output));
    const QString list = ReadText(Root() + "tmp.qrc");
    EXPECT_FALSE(list.contains(".DS_Store"));
    EXPECT_FALSE(list.contains("empty"));
    EXPECT_TRUE(list.contains("a&amp;b &lt;c&gt; &quot;d&quot; &apos;e&apos; $(f).txt")) << list.toStdString();
    ASSERT_TRUE(C_TRccManager::Register(output));
    // rcc undoes the escapes, so the mounted file answers to its original name.
    EXPECT_EQ(ReadText(":/QRCPackage/Odd/a&b <c> \"d\" 'e' $(f).txt"), QString("odd name"));
    C_TRccManager::Unregister(output);
}

TEST_F(RccMakerFixture, OnlyMainBuildsTheMainPackage)
{
    ASSERT_TRUE(folder.Write("src/Main/version.info", "1.0.0"));
    ASSERT_TRUE(folder.Write("src/Main/Main.lua", "-- home"));
    ASSERT_TRUE(folder.Write("src/TLibraries/lib.lua", "-- library"));
    // Needs a file system that tells case apart. Otherwise this would overwrite the version of
    // Main, and the 1.0.1 expected below would come out as 2.0.1.
    ASSERT_TRUE(folder.Write("src/main/version.info", "2.0.0"));
    {
        C_TRccMaker maker(Root());
        ASSERT_TRUE(maker.CreateRccPackage("Main", folder.File("vrzek.dat")));
        EXPECT_EQ(maker.GetPrefix(), QString("/Vorlequin"));
        // The main package has two blocks under one prefix; the reads below find files of both
        // Main and TLibraries there.
        EXPECT_EQ(ReadText(Root() + "tmp.qrc").count("<qresource prefix = \"/Vorlequin\">"), 2);
        ASSERT_TRUE(C_TRccManager::Register(folder.File("vrzek.dat")));
        EXPECT_EQ(ReadText(":/Vorlequin/Main/version.info"), QString("1.0.1"));
        EXPECT_EQ(ReadText(":/Vorlequin/TLibraries/lib.lua"), QString("-- library"));
        C_TRccManager::Unregister(folder.File("vrzek.dat"));
    }
    C_TRccMaker maker(Root());
    // The name is compared with its case, so main is an ordinary table package with the usual
    // prefix and its own version, 2.0.0 raised to 2.0.1.
    ASSERT_TRUE(maker.CreateRccPackage("main", folder.File("main.dat")));
    EXPECT_EQ(maker.GetPrefix(), QString("/QRCPackage"));
    EXPECT_EQ(maker.GetVersion(), QString("2.0.1"));
}

TEST_F(RccMakerFixture, AFailingCompilerFailsTheBuild)
{
    ASSERT_TRUE(folder.Write("src/Foo/version.info", "1.0.0"));
    Quiet();
    C_TRccMaker maker(Root());
    // The output's folder does not exist and nobody creates it, so rcc cannot write its file and
    // the build reports failure.
    EXPECT_FALSE(maker.CreateRccPackage("Foo", folder.File("no/such/folder/Foo.dat")));
    EXPECT_EQ(log.Count("C_TRccMaker::makeRcc() > the resource compiler failed"), 1);
    // The version was raised before the compiler ran.
    EXPECT_EQ(ReadText(Root() + "Foo/version.info"), QString("1.0.1"));
}

TEST_F(RccMakerFixture, RootIsCreatedWhenMissing)
{
    // The constructor alone creates the folders and opens the list; no package is asked for.
    C_TRccMaker maker(folder.File("new/root/"));
    EXPECT_TRUE(QFile::exists(folder.File("new/root/tmp.qrc")));
}

} // namespace
