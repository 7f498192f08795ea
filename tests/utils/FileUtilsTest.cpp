/*
 * Checks the name and path functions against tables, and runs the functions that create, copy and
 * delete folders on real files inside a TempFolder. Tree turns a folder into a list of relative
 * paths, so a test can compare its content before and after a call. CopyDirectoryTest builds the
 * same small source tree anew for each of its tests, which therefore may move or overwrite files
 * freely.
 */
#include "utils/FileUtils.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct NameCase
{
    const char* operation;
    // The common signature lets one table hold different functions; one that takes more arguments
    // is wrapped in a lambda, as ShortPath is.
    std::function<QString(const QString&)> function;
    QString input;
    QString expected;
};

// A folder is listed before its content, and entries are sorted by name, so two lists can be
// compared directly. A missing folder gives an empty list just as an empty one does, so tests that
// care check the folder itself too.
QStringList Tree(const QString& root)
{
    QStringList found;
    // The lambda calls itself, which needs a named std::function captured by reference.
    std::function<void(const QString&, const QString&)> walk = [&](const QString& folder, const QString& prefix) {
        // Hidden is needed for names that start with a dot, and System for links whose target is
        // gone.
        const QFileInfoList entries = QDir(folder).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo& entry : entries) {
            found << prefix + entry.fileName();
            // A link to a folder is listed but not entered, so a link back to a parent cannot make
            // this run forever.
            if (entry.isDir() && !entry.isSymLink())
                walk(entry.absoluteFilePath(), prefix + entry.fileName() + "/");
        }
    };
    walk(root, QString());
    return found;
}

} // namespace

TEST(FileUtils, NamesAndPaths)
{
    // An extension comes back in lower case, and a dot in a folder name does not start one, with
    // either kind of slash. ExtractPath takes off a closing slash first, so "/a/b/" gives "/a/".
    // GetValidFileName puts one underscore for each forbidden character. It turns a name that is
    // empty or just dots and spaces into "_", since "." and ".." would name folders; dots beside
    // other characters stay.
    const std::vector<NameCase> cases = {
        {"ExtractName", ExtractName, "/a/b/c.txt", "c.txt"},
        {"ExtractName", ExtractName, "/a/b/", "b"},
        {"ExtractName", ExtractName, "plain", "plain"},
        {"ExtractFileExt", ExtractFileExt, "photo.JPEG", ".jpeg"},
        {"ExtractFileExt", ExtractFileExt, "archive.backup", ""},
        {"ExtractFileExt", ExtractFileExt, "README", ""},
        {"ExtractFileExt", ExtractFileExt, "/x.y/z", ""},
        {"ExtractFileExt", ExtractFileExt, "C:\\dir.d\\file", ""},
        {"ExtractFileExt", ExtractFileExt, "/x.y/z.Lua", ".lua"},
        {"ExtractFileName", ExtractFileName, "C:\\dir\\file.tar.gz", "file.tar"},
        {"ExtractFileName", ExtractFileName, "/x.y/z", "z"},
        {"ExtractFileName", ExtractFileName, "/a/b/", ""},
        {"ExtractFileName", ExtractFileName, ".profile", ""},
        {"ExtractFileName", ExtractFileName, "", ""},
        {"ExtractPath", ExtractPath, "/a/b/c.txt", "/a/b/"},
        {"ExtractPath", ExtractPath, "/a/b/", "/a/"},
        {"ExtractPath", ExtractPath, "C:\\dir\\file.txt", "C:\\dir\\"},
        {"ExtractPath", ExtractPath, "file.txt", ""},
        {"GetValidFileName", GetValidFileName, "a:b?c", "a_b_c"},
        {"GetValidFileName", GetValidFileName, "\"\\/|*?><:", "_________"},
        {"GetValidFileName", GetValidFileName, "a\nb\rc\td\be", "a_b_c_d_e"},
        {"GetValidFileName", GetValidFileName, "  report.pdf ", "report.pdf"},
        {"GetValidFileName", GetValidFileName, "../../etc/passwd", ".._.._etc_passwd"},
        {"GetValidFileName", GetValidFileName, "..", "_"},
        {"GetValidFileName", GetValidFileName, ".", "_"},
        {"GetValidFileName", GetValidFileName, " ... ", "_"},
        {"GetValidFileName", GetValidFileName, "", "_"},
        {"GetValidFileName", GetValidFileName, "   ", "_"},
        {"ShortPath", [](const QString& p) { return ShortPath(p, true); }, "/a/b", "/a/b"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(c.function(c.input), c.expected) << c.operation << "(" << c.input.toStdString() << ")";
}

TEST(FileUtils, ValidFileNameIsCutBeforeTrimming)
{
    const QString name = QString(290, 'x') + QString(10, ' ');
    EXPECT_EQ(GetValidFileName(name), QString(256, 'x'));
    // The first 256 characters are 250 letters and six spaces, and none of those spaces may remain
    // at the end.
    const QString spaced = QString(250, 'y') + QString(50, ' ');
    EXPECT_EQ(GetValidFileName(spaced), QString(250, 'y'));
}

TEST(FileUtils, SizeToString)
{
    struct Row
    {
        float value;
        bool bytes;
        const char* expected;
    };
    // Units step by 1000, not 1024, and three significant digits are kept, so 1536 is 1.54 K. The
    // step to the next unit comes just above 999 of the current one: 999001 is already 0.999 M.
    // With false the value is multiplied by 8 first, so 125000 gives 1 M. A value without a unit
    // keeps its trailing space.
    const Row rows[] = {
        {0, true, "0 "},          {999, true, "999 "},       {1000, true, "1 K"},    {1536, true, "1.54 K"},
        {999000, true, "999 K"},  {999001, true, "0.999 M"}, {125000, false, "1 M"}, {2.5e9f, true, "2.5 G"},
        {1.5e12f, true, "1.5 T"}, {3e15f, true, "3 P"},      {12.5f, true, "12.5 "}, {100, false, "800 "},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SizeToString(row.value, row.bytes), QString(row.expected)) << row.value << " bytes=" << row.bytes;
}

TEST(FileUtils, StandardFoldersEndWithSlash)
{
    for (const QString& folder :
         {GetUserDocumentPath(), GetUserImagesPath(), GetLocalAppDataPath(), GetLocalAppDataNoApp()}) {
        EXPECT_FALSE(folder.isEmpty());
        // The closing slash lets callers append a file name directly.
        EXPECT_TRUE(folder.endsWith('/')) << folder.toStdString();
    }
    EXPECT_EQ(GetLocalAppDataPath(), GetLocalAppDataPath());
}

TEST(FileUtils, MachineFolderFollowsItsVariable)
{
    // The variable belongs to the whole process, so its value is kept and put back at the end.
    const QByteArray saved = qgetenv("CORVALE_MACHINE_DIR");
    qunsetenv("CORVALE_MACHINE_DIR");
    EXPECT_EQ(GetCommonAppDataPath(), QString("/var/lib/corvale/"));
    TempFolder temp;
    // cleanPath removes the closing slash, so the comparison below shows that the function adds it
    // again.
    qputenv("CORVALE_MACHINE_DIR", QDir::cleanPath(temp.Path()).toUtf8());
    EXPECT_EQ(GetCommonAppDataPath(), temp.Path());
    // A null array means the variable was not set at all, which differs from set but empty, so it
    // is removed rather than set to nothing.
    if (saved.isNull())
        qunsetenv("CORVALE_MACHINE_DIR");
    else
        qputenv("CORVALE_MACHINE_DIR", saved);
}

TEST(FileUtils, ExistenceTests)
{
    TempFolder temp;
    temp.Write("f.txt", "x");
    QDir().mkpath(temp.File("d"));
    QFile::link(temp.File("d"), temp.File("link"));
    EXPECT_TRUE(IsDir(temp.File("d")));
    // A link to a folder does not count as a folder here, although the system would follow it.
    EXPECT_FALSE(IsDir(temp.File("link")));
    EXPECT_FALSE(IsDir(temp.File("f.txt")));
    EXPECT_TRUE(DirExists(temp.File("d")));
    EXPECT_FALSE(DirExists(QString()));
    EXPECT_FALSE(FileExists(QString()));
    EXPECT_TRUE(FileExists(temp.File("f.txt")));
    // FileExists is true for a folder as well, so it cannot tell the two apart.
    EXPECT_TRUE(FileExists(temp.File("d")));
    EXPECT_FALSE(FileExists(temp.File("missing")));
}

TEST(FileUtils, ForceDirectory)
{
    TempFolder temp;
    // The missing parents are created along the way, and asking again for a folder that exists
    // succeeds.
    EXPECT_TRUE(ForceDirectory(temp.File("a/b/c/")));
    EXPECT_TRUE(QFileInfo(temp.File("a/b/c")).isDir());
    EXPECT_TRUE(ForceDirectory(temp.File("a/b/c")));
    temp.Write("file", "x");
    EXPECT_FALSE(ForceDirectory(temp.File("file/below"))); // a file stands in the way
}

// The source holds a hidden file and two levels of folders, so a copy that skips either is
// noticed. The destination is not created here. In the calls below the three flags of
// CopyDirectory are, in order, move, overwrite and recursive.
class CopyDirectoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.Write("src/top.txt", "top"));
        ASSERT_TRUE(temp.Write("src/.hidden", "h"));
        ASSERT_TRUE(temp.Write("src/sub/inner.txt", "inner"));
        ASSERT_TRUE(temp.Write("src/sub/deeper/deep.txt", "deep"));
    }
    QString Src() const { return temp.File("src/"); }
    QString Dst() const { return temp.File("dst/"); }
    TempFolder temp;
};

TEST_F(CopyDirectoryTest, OntoItselfDoesNothing)
{
    const QStringList before = Tree(Src());
    // With move and overwrite both on, a copy that did not recognise its own source could delete
    // the files it had just written.
    EXPECT_TRUE(CopyDirectory(Src(), Src(), true, true, true));
    // The same folder without its closing slash must be recognised too.
    EXPECT_TRUE(CopyDirectory(temp.File("src"), Src(), true, true, true));
    EXPECT_EQ(Tree(Src()), before);
}

TEST_F(CopyDirectoryTest, IntoItsOwnSubFolderIsRefused)
{
    const QStringList before = Tree(Src());
    EXPECT_FALSE(CopyDirectory(Src(), Src() + "sub/copy/", false, false, true));
    // The refusal comes before anything is created: not even the empty "copy" folder may be left
    // behind.
    EXPECT_EQ(Tree(Src()), before);
    // A sibling whose name merely starts like the source is not inside it.
    EXPECT_TRUE(CopyDirectory(Src(), temp.File("src2/"), false, false, true));
    EXPECT_EQ(Tree(temp.File("src2/")), before);
}

TEST_F(CopyDirectoryTest, NotRecursiveCopiesOnlyTopFiles)
{
    EXPECT_TRUE(CopyDirectory(Src(), Dst(), false, false, false));
    // The sub-folder is left out altogether, not created empty.
    EXPECT_EQ(Tree(Dst()), QStringList({".hidden", "top.txt"}));
}

TEST_F(CopyDirectoryTest, RecursiveMoveEmptiesTheSource)
{
    // The list is taken before the move, because the source is empty afterwards.
    const QStringList before = Tree(Src());
    EXPECT_TRUE(CopyDirectory(Src(), Dst(), true, false, true));
    EXPECT_EQ(Tree(Dst()), before);
    EXPECT_EQ(temp.Read("dst/sub/deeper/deep.txt"), QByteArray("deep"));
    EXPECT_TRUE(Tree(Src()).isEmpty());
    EXPECT_TRUE(QFileInfo(Src()).isDir()); // the content moves, the folder stays
}

TEST_F(CopyDirectoryTest, ReplacingNeedsOverwrite)
{
    ASSERT_TRUE(temp.Write("dst/top.txt", "old"));
    {
        // The capture has its own scope, so it covers the failing call and not the retry below.
        LogCapture log;
        // Move is on and overwrite off: the file in the way must survive, and so must the source,
        // which a move would otherwise delete.
        EXPECT_FALSE(CopyDirectory(Src(), Dst(), true, false, false));
        EXPECT_TRUE(log.Contains("CopyDirectory() " + Src() + " > " + Dst() + " : fail to copy top.txt"))
            << log.Text().toStdString();
        EXPECT_EQ(temp.Read("dst/top.txt"), QByteArray("old"));
        EXPECT_TRUE(QFile::exists(temp.File("src/top.txt"))); // a failed copy keeps its source
    }
    EXPECT_TRUE(CopyDirectory(Src(), Dst(), false, true, false));
    EXPECT_EQ(temp.Read("dst/top.txt"), QByteArray("top"));
}

TEST(FileUtils, DelDirectoryRemovesLinksNotTheirTargets)
{
    TempFolder temp;
    ASSERT_TRUE(temp.Write("outside/keep.txt", "keep"));
    ASSERT_TRUE(temp.Write("tree/a/file.txt", "x"));
    ASSERT_TRUE(temp.Write("outside-file.txt", "y"));
    ASSERT_TRUE(QFile::link(temp.File("outside"), temp.File("tree/a/to-outside")));
    ASSERT_TRUE(QFile::link(temp.File("outside-file.txt"), temp.File("tree/to-file")));
    ASSERT_TRUE(QFile::link(temp.File("nowhere"), temp.File("tree/dangling")));
    // Changing permissions through a link acts on its target. With the target read-only, a
    // deletion that makes entries writable before removing them would leave a visible change
    // outside the tree.
    QFile::setPermissions(temp.File("outside-file.txt"), QFileDevice::ReadOwner);
    // Read back rather than assumed, since Qt also reports the current user's rights beside the
    // owner's.
    const QFileDevice::Permissions outsidePermissions = QFile::permissions(temp.File("outside-file.txt"));

    EXPECT_TRUE(DelDirectory(temp.File("tree/"), false));
    EXPECT_FALSE(QFileInfo::exists(temp.File("tree")));
    EXPECT_EQ(temp.Read("outside/keep.txt"), QByteArray("keep"));
    EXPECT_EQ(QFile::permissions(temp.File("outside-file.txt")), outsidePermissions);
    // The owner's write permission is given back once the comparison is done.
    QFile::setPermissions(temp.File("outside-file.txt"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // A root that is itself a link goes as a link.
    ASSERT_TRUE(QFile::link(temp.File("outside"), temp.File("rootlink")));
    EXPECT_TRUE(DelDirectory(temp.File("rootlink"), false));
    EXPECT_FALSE(QFileInfo(temp.File("rootlink")).isSymLink());
    EXPECT_EQ(temp.Read("outside/keep.txt"), QByteArray("keep"));
}

TEST(FileUtils, DelDirectoryKeepRootAndMissing)
{
    TempFolder temp;
    ASSERT_TRUE(temp.Write("tree/a/b.txt", "x"));
    ASSERT_TRUE(temp.Write("tree/.h", "x"));
    // With true the folder itself stays, but its content goes, the hidden file included.
    EXPECT_TRUE(DelDirectory(temp.File("tree/"), true));
    EXPECT_TRUE(QFileInfo(temp.File("tree")).isDir());
    EXPECT_TRUE(Tree(temp.File("tree")).isEmpty());
    // Nothing to delete counts as success, for a missing folder and for an empty path.
    EXPECT_TRUE(DelDirectory(temp.File("missing/"), false));
    EXPECT_TRUE(DelDirectory(QString(), false));
}

TEST(FileUtils, CopyRecursivelyFiltersByEnding)
{
    TempFolder temp;
    ASSERT_TRUE(temp.Write("pkg/init.lua", "a"));
    ASSERT_TRUE(temp.Write("pkg/sub/MAIN.LUA", "b"));
    ASSERT_TRUE(temp.Write("pkg/notes.txt", "c"));
    ASSERT_TRUE(temp.Write("pkg/sheet.xls", "d"));
    // The source is made read-only so that the check below can show that the copy does not inherit
    // this.
    QFile::setPermissions(temp.File("pkg/init.lua"), QFileDevice::ReadOwner);

    EXPECT_TRUE(CopyRecursively(temp.File("pkg"), temp.File("lua"), ".lua"));
    // The file's ending is compared in lower case, so MAIN.LUA matches ".lua". The filter itself
    // is not converted, which is why ".LUA" further down matches nothing.
    EXPECT_EQ(Tree(temp.File("lua")), QStringList({"init.lua", "sub", "sub/MAIN.LUA"}));
    // The copy is readable and writable for owner and group. The two User flags are the rights of
    // whoever runs the test, which Qt reports as well.
    EXPECT_EQ(QFile::permissions(temp.File("lua/init.lua")), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                 | QFileDevice::ReadUser | QFileDevice::WriteUser
                                                                 | QFileDevice::ReadGroup | QFileDevice::WriteGroup);

    EXPECT_TRUE(CopyRecursively(temp.File("pkg"), temp.File("two"), ".lua,.xls"));
    EXPECT_EQ(Tree(temp.File("two")), QStringList({"init.lua", "sheet.xls", "sub", "sub/MAIN.LUA"}));

    EXPECT_TRUE(CopyRecursively(temp.File("pkg"), temp.File("all"), QString()));
    // An empty filter lets everything through: four files and the folder "sub".
    EXPECT_EQ(Tree(temp.File("all")).size(), 5);
    EXPECT_TRUE(CopyRecursively(temp.File("pkg"), temp.File("upper"), ".LUA")); // never matches
    // Folders are created even if none of their files match.
    EXPECT_EQ(Tree(temp.File("upper")), QStringList({"sub"}));

    // A single file works as a source too. The second call fails because an existing target is not
    // replaced.
    EXPECT_TRUE(CopyRecursively(temp.File("pkg/init.lua"), temp.File("single.lua"), ".lua"));
    EXPECT_FALSE(CopyRecursively(temp.File("pkg/init.lua"), temp.File("single.lua"), ".lua")); // exists
}

TEST(FileUtils, CopyRecursivelyEndsOnALinkCycle)
{
    TempFolder temp;
    ASSERT_TRUE(temp.Write("tree/a/file.txt", "x"));
    // This link leads from inside "a" back to the root being copied, so following it blindly would
    // never end.
    ASSERT_TRUE(QFile::link(temp.File("tree"), temp.File("tree/a/back")));
    // This one points to "a", which is not a parent of the link, so its content is copied a second
    // time under "self".
    ASSERT_TRUE(QFile::link(temp.File("tree/a"), temp.File("tree/self")));
    EXPECT_TRUE(CopyRecursively(temp.File("tree"), temp.File("copy"), QString()));
    EXPECT_EQ(temp.Read("copy/a/file.txt"), QByteArray("x"));
    EXPECT_EQ(temp.Read("copy/self/file.txt"), QByteArray("x")); // followed once, outside its own branch
    // A folder "a" below "back" would mean that the copy had gone round the cycle.
    EXPECT_FALSE(QFileInfo::exists(temp.File("copy/a/back/a")));
}
