/*
 * Checks how a single save turns into a descriptor file and back: reading each layout version,
 * writing the current one, naming folders, choosing the file to read and keeping to limits on
 * hostile input. Most tests put raw bytes into a folder under the save root and read them into a
 * blank save. Expected bytes come from stored samples, so a change of format shows up as a
 * difference from files that already exist.
 */
#include "manager/C_TSave.h"

#include "manager/C_TSaveManager.h"
#include "manager/CoreFixture.h"
#include "manager/SaveTextLine.h"
#include "support/LogCapture.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <sys/stat.h>

namespace {

// The moment written in the sample descriptors, so dates read from them can be compared with it
// directly.
const QDateTime kMarch5 = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));

// If the sample cannot be opened the failure is recorded and an empty array returned, so the
// comparison in the calling test fails as well.
QByteArray Golden(const QString& name)
{
    QFile file(QStringLiteral(CORVALE_TEST_DATA) + "/save/" + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// Save folders under the core's save root.
class SaveTest : public CoreFixture
{
protected:
    QString Root() const { return C_TSave::m_saveFolder; }
    // A save folder holding a descriptor of those bytes.
    QString Folder(const QString& relative, const QByteArray& descriptor, const QString& name = "save.vrso")
    {
        const QString folder = Root() + relative;
        EXPECT_TRUE(QDir().mkpath(folder));
        QFile file(folder + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(descriptor);
        return folder;
    }
    // Starts from a blank save each time. With backups allowed, a descriptor that cannot be used
    // also leaves the id cleared.
    static C_TSave Read(const QString& folder, bool tryBackups = false)
    {
        C_TSave save;
        save.LoadFromPath(folder, tryBackups);
        return save;
    }
};

TEST_F(SaveTest, EveryDescriptorVersionReadsItsLayout)
{
    struct Case
    {
        const char* file;
        unsigned int version;
        const char* package;
        unsigned long long parent;
        bool project;
        unsigned char secrecy;
        QStringList members;
    };
    // Version 1 carries neither package nor parent, so those read as empty and 0. The project flag
    // is first set in the version 4 sample and secrecy in the version 5 one; older layouts read as
    // no and 0.
    const Case cases[] = {
        {"v1.vrso", 1, "", 0, false, 0, {"Ann:B", "Bob"}},
        {"v2.vrso", 2, "Sample", 0x11, false, 0, {"Ann:B"}},
        // Version 3 has the layout of version 2 and keeps its own number.
        {"v3.vrso", 3, "Sample", 0x11, false, 0, {"Ann:B"}},
        {"v4.vrso", 4, "Sample", 0, true, 0, {"Ann:B"}},
        {"v5.vrso", 5, "Sample", 0x11, true, 2, {"Ann:B", "Bob"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const C_TSave save = Read(Folder(QString("g/%1/").arg(c.file), Golden(c.file)));
        EXPECT_EQ(save.GetVersion(), c.version);
        EXPECT_EQ(save.GetID(), 0x1a2b3c4d5eULL);
        EXPECT_EQ(save.GetParentID(), c.parent);
        EXPECT_EQ(save.GetPackageID(), QString(c.package));
        EXPECT_EQ(save.GetDate(), kMarch5);
        EXPECT_EQ(save.IsProject(), c.project);
        EXPECT_EQ(save.GetSecrecy(), c.secrecy);
        EXPECT_EQ(save.GetMembersNames(), c.members);
        // Member ids are hexadecimal: 1f in the file is 31 here.
        EXPECT_EQ(save.GetMembers().firstKey(), 31u);
        // Reading a descriptor is not opening a save, so the loaded flag stays off.
        EXPECT_FALSE(save.HasBeenLoad());
    }
}

TEST_F(SaveTest, AWriteGivesTheVersion5BytesAndRecordsTheirDigest)
{
    C_TSave save;
    // The largest 64-bit id must come through in full, without passing through a signed or shorter
    // type.
    save.SetID(0xffffffffffffffffULL);
    save.SetParentID(0x1a);
    save.SetName(QString::fromUtf8("Réunion"));
    save.SetPackageID("Sample");
    save.SetSecrecy(3);
    save.SetDate(kMarch5);
    save.AddMember(0x1f, "Bob:B", "bob@example.org");
    // Added after Bob but with the smaller id, because members are written in id order and not in
    // the order they were added.
    save.AddMember(0x1, "Ann", QString());
    // Compared before the write, because SaveToFile moves the date to the present and the bytes
    // would no longer match the sample.
    EXPECT_EQ(save.DescriptorBytes(), Golden("written-v5.vrso"));

    ASSERT_TRUE(save.SaveToFile());
    EXPECT_EQ(save.GetPath(), Root() + "2024/03/2024-03-05 14-07-09/") << "the folder follows the first date";
    // Writing does not change the version number held in memory, even though the bytes on disk
    // have the version 5 layout.
    EXPECT_EQ(save.GetVersion(), 3u);
    EXPECT_GT(save.GetDate(), kMarch5);
    QFile file(save.GetPath() + "save.vrso");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), save.DescriptorBytes());
    EXPECT_EQ(C_TSaveManager::ReadHashList(save.GetPath() + "hashfile.lst").value("save.vrso"),
              C_TSaveManager::GetHashForfile(save.GetPath() + "save.vrso"));
    EXPECT_EQ(QDir(save.GetPath()).entryList(QDir::Files, QDir::Name), (QStringList{"hashfile.lst", "save.vrso"}))
        << "no temporary file is left";

    const C_TSave back = Read(save.GetPath());
    EXPECT_EQ(back.GetID(), save.GetID());
    EXPECT_EQ(back.GetName(), save.GetName());
    EXPECT_EQ(back.GetSecrecy(), 3);
    EXPECT_EQ(back.GetMembersNames(), (QStringList{"Ann", "Bob:B"}));
}

// A renamed save is written again under its new name with the date it was
// held: read back, in this run or the next, it is as old as it was.
TEST_F(SaveTest, AWriteThatKeepsTheDateLeavesTheSaveAsOldAsItWas)
{
    C_TSave save = Read(Folder("2024/03/2024-03-05 14-07-09/", Golden("v5.vrso")));
    ASSERT_EQ(save.GetDate(), kMarch5);
    save.SetName("Vieille revue");
    // Without Kept the write would stamp the present time, and renaming would make an old save
    // look new.
    ASSERT_TRUE(save.SaveToFile(QString(), C_TSave::DescriptorDate::Kept));
    EXPECT_EQ(save.GetDate(), kMarch5);
    const C_TSave back = Read(save.GetPath());
    EXPECT_EQ(back.GetName(), "Vieille revue");
    EXPECT_EQ(back.GetDate(), kMarch5);
}

TEST_F(SaveTest, FoldersAreNamedFromTheDate)
{
    EXPECT_EQ(C_TSave::RelativeFolderOf(kMarch5), "2024/03/2024-03-05 14-07-09/");
    EXPECT_EQ(C_TSave::RelativeFolderOf(QDateTime(QDate(2025, 2, 1), QTime(9, 5, 3))), "2025/02/2025-02-01 09-05-03/");

    C_TSave none;
    EXPECT_EQ(none.GetPath(), Root());
    EXPECT_TRUE(none.GetRelativeFolder().isEmpty());
    EXPECT_FALSE(none.GetDate().isValid()) << "an invalid save stores nothing";

    C_TSave undated;
    undated.SetID(7);
    // Asking a valid save for its path gives it a date if it has none and settles its folder. From
    // then on a change of date no longer moves it.
    const QString path = undated.GetPath();
    EXPECT_TRUE(undated.GetDate().isValid());
    EXPECT_EQ(path, Root() + C_TSave::RelativeFolderOf(undated.GetDate()));
    undated.SetDate(kMarch5);
    EXPECT_EQ(undated.GetPath(), path) << "a save keeps its folder";
    EXPECT_FALSE(QFileInfo::exists(path)) << "naming a folder creates none";
    // Lets go of the settled folder, so the next request names one from the date set above.
    undated.MakeNewSave();
    EXPECT_EQ(undated.GetPath(), Root() + "2024/03/2024-03-05 14-07-09/");
}

TEST_F(SaveTest, MemberLinesEndAtALineWithoutColonAndAddUp)
{
    const QString folder =
        Folder("m/", "version=2\nN\nSample\n5\n0\n2024.03.05 14:07:09\n1f:Ann:B\n2:Bo\nno colon\n3:Late\n");
    C_TSave save = Read(folder);
    // A line splits at its first colon, so 1f:Ann:B gives id 31 and the name "Ann:B". The line
    // without a colon ends the list, and 3:Late after it is not read.
    EXPECT_EQ(save.GetMembers(), (QMap<unsigned long long, QString>{{2, "Bo"}, {31, "Ann:B"}}));

    Folder("m/", "version=2\nN\nSample\n5\n0\n2024.03.05 14:07:09\n2:Bob\n4:Dan\n");
    save.LoadFromPath(folder, false);
    // Loading into a save that already has members merges them: 2 takes the new name, 4 is added,
    // and 31 stays although the new file does not mention it.
    EXPECT_EQ(save.GetMembers(), (QMap<unsigned long long, QString>{{2, "Bob"}, {4, "Dan"}, {31, "Ann:B"}}));
}

TEST_F(SaveTest, UnmanagedOrInvalidDescriptorsAreReported)
{
    const struct
    {
        const char* bytes;
        const char* log;
    } cases[] = {
        {"version=5 \nN\nSample\n5\n", "not managed version=5 "},
        {"Version=5\nN\nSample\n5\n", "not managed Version=5"},
        {"version=5\nN\n\n5\n0\n\n0\n0\n", "save file invalid."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        LogCapture log;
        const QString folder = Folder("bad/", c.bytes);
        EXPECT_FALSE(Read(folder, true).IsValid()) << "with backups allowed, the id is cleared";
        EXPECT_TRUE(log.Contains(QString(c.log))) << log.Text().toStdString();
    }
    // Without backups an invalid body keeps the id it read.
    EXPECT_EQ(Read(Folder("bad/", "version=5\nN\n\n5\n0\n\n0\n0\n")).GetID(), 5u);
}

TEST_F(SaveTest, TheDescriptorIsTheLastVrsoFile)
{
    const QString folder = Folder("find/", "version=2\nA\nSample\n1\n", "a.vrso");
    Folder("find/", "version=2\nB\nSample\n2\n", "B.vrso");
    // In byte order "B" comes before "a" and a.vrso would be last. Expecting B.vrso shows that the
    // order ignores case.
    EXPECT_EQ(C_TSave::FindSaveFile(folder), folder + "B.vrso");
    EXPECT_EQ(Read(folder).GetName(), "B");

    const QString other = Folder("notes/", "version=2\nA\nSample\n1\n", "notes.txt");
    // With no .vrso file the answer falls back to save.nfo, whether or not that file exists, so a
    // returned path does not prove there is a descriptor.
    EXPECT_EQ(C_TSave::FindSaveFile(other), other + "save.nfo");
    EXPECT_FALSE(Read(other).IsValid());
}

TEST_F(SaveTest, RetiredPackagesReadAsTheirReplacement)
{
    EXPECT_EQ(Read(Folder("old/", "version=2\nN\nVorlequin_Chess\n5\n")).GetPackageID(), "RarezizIdar");
    // The replacement goes by the whole package id, so one that merely resembles a retired id is
    // left alone.
    EXPECT_EQ(Read(Folder("new/", "version=2\nN\nChess\n5\n")).GetPackageID(), "Chess");
}

TEST_F(SaveTest, ACopyIsNeitherLoadedNorReadFromABackup)
{
    C_TSave save;
    save.SetID(3);
    save.SetLoaded(true);
    save.SetFolderForFiles(Root() + "elsewhere/");
    const C_TSave copy(save);
    C_TSave assigned;
    assigned = save;
    for (C_TSave other : {copy, assigned}) {
        EXPECT_EQ(other.GetID(), 3u);
        // Copying carries the save's identity but not its state of use: the loaded flag is off,
        // and the folder for files falls back to the save's own.
        EXPECT_FALSE(other.HasBeenLoad());
        EXPECT_EQ(other.GetPathForFiles(), other.GetPath());
    }
}

TEST_F(SaveTest, HostileDescriptorsAreReadWithinBounds)
{
    // A package id names a folder: separators and parent steps are refused.
    for (const char* package : {"../../etc", "a/b", "a\\b", ".."}) {
        SCOPED_TRACE(package);
        const C_TSave save = Read(Folder("pkg/", QByteArray("version=5\nN\n") + package + "\n5\n0\n\n0\n0\n"));
        EXPECT_TRUE(save.GetPackageID().isEmpty());
    }
    // NUL bytes cut their line; text that is not hexadecimal is id 0.
    const C_TSave nul = Read(Folder("nul/", QByteArray("version=2\nAn\0n\nSample\nzz\n0\n", 28)));
    EXPECT_EQ(nul.GetName(), "An");
    EXPECT_EQ(nul.GetID(), 0u);

    // A 1 MB line is cut; the lines after it still read in place.
    const QByteArray longName(1024 * 1024, 'x');
    const C_TSave longLine = Read(Folder("long/", "version=2\n" + longName + "\nSample\n5\n0\n\n1:A\n"));
    // The rest of an overlong line has to be skipped up to its end, or the leftover would be taken
    // for the package and shift every field after it.
    EXPECT_EQ(longLine.GetName().size(), kMaxSaveLineBytes);
    EXPECT_EQ(longLine.GetPackageID(), "Sample");
    EXPECT_EQ(longLine.GetID(), 5u);

    QByteArray many = "version=2\nN\nSample\n5\n0\n\n";
    for (int i = 1; i <= 100000; ++i)
        many += QByteArray::number(i, 16) + ":M\n";
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(Read(Folder("many/", many)).GetMembers().size(), 100000);
    // Linear reading takes about a second under the sanitizers; a reading
    // that searched its members for each new one would take minutes. The
    // bound leaves room for a machine busy with the rest of the suite.
    EXPECT_LT(timer.elapsed(), 20000);

    // A FIFO in place of the descriptor is never opened (no blocking read).
    const QString fifo = Root() + "fifo/";
    ASSERT_TRUE(QDir().mkpath(fifo));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo + "save.vrso").constData(), 0600), 0);
    EXPECT_FALSE(Read(fifo).IsValid());
}

} // namespace
