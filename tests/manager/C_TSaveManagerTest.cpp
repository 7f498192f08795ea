/*
 * Drives the save manager against real folders: creating, opening, writing, backing up, exporting,
 * deleting and listing saves. The fixture puts its own manager into the core for the length of a
 * test, so whatever goes through the core meets the same catalogue the test inspects. Tests on a
 * single save usually let a helper create, place and write it, then work by its id. Catalogue
 * tests go the other way round: they lay descriptors on disk first and construct a manager
 * afterwards, because the constructor does the scan.
 */
#include "manager/C_TSaveManager.h"

#include "global/CoreMessageIds.h"
#include "manager/C_TSave.h"
#include "manager/CoreFixture.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"
#include "synch/C_TClientSynchItem.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <functional>

#include <sys/stat.h>

namespace {

// Hidden entries are listed too, so a stray dot file makes a comparison fail instead of going
// unseen. Sorting by name lets callers compare whole lists.
QStringList Entries(const QString& folder, QDir::Filters filters)
{
    return QDir(folder).entryList(filters | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

class SaveManagerTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        // The base runs first because the swap below needs the core it provides.
        CoreFixture::SetUp();
        m_kept = m_core->m_saveManager;
        m_core->m_saveManager = &m_saves;
    }
    void TearDown() override
    {
        // The core gets its own manager back before the base tears down, since m_saves belongs to
        // the fixture and not to the core.
        m_core->m_saveManager = m_kept;
        CoreFixture::TearDown();
    }
    // Truncates whatever is at the path, and the parent folder must exist already. The bytes have
    // reached the disk on return because the QFile closes as it goes out of scope. A failed open
    // ends only this helper; the calling test records the failure and carries on.
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A written save in the catalogue: its key.
    unsigned long long WrittenSave(const QString& name, bool project)
    {
        if (project)
            EXPECT_TRUE(m_saves.CreateNewProject(0x600d, name));
        else
            EXPECT_TRUE(m_saves.CreateNewSave(name));
        // Creating a save makes it current, so this is the one just made.
        C_TSave* save = m_saves.GetCurrentSave();
        save->SetPackageID("Sample");
        // Saves made within one second would share their dated folder.
        save->SetRelativeFolder(C_TSave::RelativeFolderOf(save->GetDate().addDays(-m_written++)));
        EXPECT_TRUE(m_saves.ProcessSaveCurrentToFileInfo(false));
        return save->GetID();
    }

    C_TSaveManager m_saves;
    // The core's manager, held during a test so that TearDown can put it back.
    C_TSaveManager* m_kept = nullptr;
    int m_written = 0;
};

TEST_F(SaveManagerTest, TheCurrentSaveIsNeverNull)
{
    // With nothing current the manager hands out a blank, invalid save rather than null, so
    // callers test IsValid() and not the pointer.
    C_TSave* spare = m_saves.GetCurrentSave();
    ASSERT_NE(spare, nullptr);
    EXPECT_FALSE(spare->IsValid());
    EXPECT_FALSE(m_saves.ProcessSaveCurrentToFileInfo(false)) << "no save, no write";
    ASSERT_TRUE(m_saves.CreateNewSave("Meeting"));
    EXPECT_TRUE(m_saves.GetCurrentSave()->IsValid());
    // A new save was taken from no other entry, so the id it replaces is its own.
    EXPECT_EQ(m_saves.GetCurrentSaveId(), m_saves.GetReplacedSaveId());
    m_saves.ClearCurrent();
    // The same address as before shows that one blank object is reused for every moment without a
    // current save.
    EXPECT_EQ(m_saves.GetCurrentSave(), spare);
    EXPECT_EQ(m_saves.GetSaveCount(), 1) << "the catalogue keeps the entry";
}

TEST_F(SaveManagerTest, CopiesChainToTheFirstSaveAndProjectsOpenInPlace)
{
    const unsigned long long first = WrittenSave("Meeting", false);
    // Opening a meeting with true makes a copy under a new id and leaves the original entry in the
    // catalogue until a write. Opening it with false keeps its id.
    ASSERT_TRUE(m_saves.LoadSave(first, true));
    const unsigned long long copy1 = m_saves.GetCurrentSaveId();
    ASSERT_TRUE(m_saves.LoadSave(first, true));
    const unsigned long long copy2 = m_saves.GetCurrentSaveId();
    EXPECT_NE(copy1, first);
    EXPECT_NE(copy2, copy1);
    // Both copies were taken from the first save, so the second names it as parent and not the
    // first copy. The replaced id is the entry that the next write will retire.
    EXPECT_EQ(m_saves.GetReplacedSaveId(), first);
    for (const unsigned long long id : {copy1, copy2}) {
        EXPECT_EQ(m_saves.FindSave(id)->GetParentID(), first);
        EXPECT_TRUE(m_saves.FindSave(id)->HasBeenLoad());
        EXPECT_EQ(m_saves.FindSave(id)->GetPath(), m_saves.FindSave(first)->GetPath()) << "same folder";
    }
    // The copy's first write retires the entry it was taken from.
    ASSERT_TRUE(m_saves.ProcessSaveCurrentToFileInfo(false));
    EXPECT_EQ(m_saves.FindSave(first), nullptr);
    // Builds a save from the folder on disk, which shows that the descriptor there now carries the
    // copy's id and not only that memory was updated.
    EXPECT_EQ(C_TSave(m_saves.GetCurrentSave()->GetRelativeFolder()).GetID(), copy2);

    const unsigned long long project = WrittenSave("Project", true);
    ASSERT_TRUE(m_saves.LoadSave(project, true));
    // A project gets no copy even when opened with true: the current id and the replaced id are
    // both its own.
    EXPECT_EQ(m_saves.GetCurrentSaveId(), project);
    EXPECT_EQ(m_saves.GetReplacedSaveId(), project);
    // An id the catalogue does not hold is refused.
    EXPECT_FALSE(m_saves.LoadSave(0x12345, true));
}

// A save opened for a meeting that cannot be held is let go: its copy leaves
// the list, which shows the save once, and a project, opened in place, stays
// in it. The folders are not touched.
TEST_F(SaveManagerTest, ASaveLetGoLeavesOnlyItsCopyOffTheList)
{
    const unsigned long long meeting = WrittenSave("Meeting", false);
    const unsigned long long project = WrittenSave("Project", true);
    const QString meetingFolder = m_saves.FindSave(meeting)->GetPath();
    const QString projectFolder = m_saves.FindSave(project)->GetPath();
    // The reference count for both rounds. Opening the meeting adds a copy and letting it go takes
    // that copy away; opening the project adds nothing, so letting it go must remove nothing.
    const int listed = m_saves.GetSaveCount();
    for (const unsigned long long id : {meeting, project}) {
        ASSERT_TRUE(m_saves.LoadSave(id, true));
        m_saves.LetCurrentGo();
        EXPECT_EQ(m_saves.GetCurrentSaveId(), 0u);
        EXPECT_FALSE(m_saves.GetCurrentSave()->IsValid());
        EXPECT_EQ(m_saves.GetSaveCount(), listed) << id;
        EXPECT_NE(m_saves.FindSave(id), nullptr) << id;
    }
    EXPECT_TRUE(QFileInfo::exists(meetingFolder + "save.vrso"));
    EXPECT_TRUE(QFileInfo::exists(projectFolder));
    m_saves.LetCurrentGo();
    EXPECT_EQ(m_saves.GetSaveCount(), listed) << "nothing current, nothing goes";
}

TEST_F(SaveManagerTest, ADamagedSaveOpensButReportsItsHashes)
{
    const unsigned long long id = WrittenSave("Meeting", false);
    const QString folder = m_saves.FindSave(id)->GetPath();
    Write(folder + "item.vorl", "items");
    // Records the digest of the present content, which is what a later load compares with.
    C_TSaveManager::RecordFileHash(folder + "item.vorl");
    C_TSave reread(m_saves.FindSave(id)->GetRelativeFolder());
    EXPECT_EQ(reread.GetVersion(), 5u);
    // The untouched save has to load cleanly first, so that the failure below can only come from
    // the changed bytes.
    ASSERT_TRUE(m_saves.LoadSave(id, false));
    Write(folder + "item.vorl", "changed");
    // A false result does not mean that nothing was opened. Here the save has become current and
    // the result only reports that a file no longer matches its recorded digest, so a caller
    // needing to know what is open must look at the current id.
    EXPECT_FALSE(m_saves.LoadSave(id, false));
    EXPECT_EQ(m_saves.GetCurrentSaveId(), id) << "it stays current";
}

// A save opened to enter a room whose table is still in progress: the room's
// live table is what the board shows, and the window says so, once. A table
// built from the save, or a save that was not just opened, says nothing.
TEST_F(SaveManagerTest, AnOpenedSaveMetByTheRoomsLiveTableTellsThePerson)
{
    const unsigned long long id = WrittenSave("Revue", false);
    // Takes a copy of the hook so the test can play the arrival of a table without a network. It
    // must already be set by the core's wiring, otherwise the calls below would throw.
    const std::function<void()> received = C_TClientSynchItem::GetHooks().tableStarted;
    ASSERT_TRUE(received) << "the wiring hears of a table received from the room";
    RecordingGUI gui;
    I_TAdminGUI* keptGUI = m_core->m_adminGUI;
    m_core->m_adminGUI = &gui;
    const auto boxes = [&gui] {
        // Recorded messages begin with their id and a slash. Anchoring both ends of the id keeps
        // one that merely contains the same digits from being counted.
        return gui.m_messages.filter(QRegularExpression(QStringLiteral("^%1/").arg(CORE_MSG_INFORMATION_BOX)));
    };
    // The order of the cases matters: the last one continues from whatever save the earlier ones
    // left current.
    const struct
    {
        const char* name;
        bool opened;
        bool builtFromTheSave;
        int boxes;
    } cases[] = {
        {"opened, then the room's table arrives", true, false, 1},
        {"opened, the table built from it, then received again", true, true, 0},
        {"continued after a save, not opened", false, false, 0},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Each case counts only its own boxes.
        gui.m_messages.clear();
        if (entry.opened)
            ASSERT_TRUE(m_saves.LoadSave(id, true));
        else
            m_saves.ContinueWithANewSave(m_saves.GetCurrentSaveId());
        // Both ways in leave the loaded flag set, so that flag alone cannot decide whether to tell
        // the person. The manager has to remember separately that a save was just opened.
        ASSERT_TRUE(m_saves.GetCurrentSave()->HasBeenLoad());
        LogCapture log;
        if (entry.builtFromTheSave)
            m_saves.OpenedBoardSettled(true);
        received();
        received(); // a rejoin receives the table again
        // An assertion, because the checks below read the first box and need it to exist.
        ASSERT_EQ(boxes().size(), entry.boxes) << gui.m_messages.join('\n').toStdString();
        if (entry.boxes > 0) {
            EXPECT_TRUE(boxes().first().contains(QStringLiteral("\"Revue\""))) << boxes().first().toStdString();
            EXPECT_TRUE(log.Contains("the room's table is in progress")) << log.Text().toStdString();
        }
    }
    m_core->m_adminGUI = keptGUI;
}

TEST_F(SaveManagerTest, BackupSlotsRotateByKindOfWrite)
{
    const unsigned long long id = WrittenSave("Meeting", false);
    const QString folder = m_saves.FindSave(id)->GetPath();
    EXPECT_FALSE(QFileInfo::exists(folder + "Backup")) << "a first write makes no backup";
    // Slots of a meeting carry the English day name whatever the language of the machine, so the
    // expected name is built with a fixed locale.
    const QString weekday = QLocale(QLocale::English).dayName(QDate::currentDate().dayOfWeek());
    // Neither the lock file nor the desktop's dot file may reach a backup slot, and neither is
    // left in the save folder after the writes.
    Write(folder + "code_rdv.lock", "x");
    Write(folder + ".DS_Store", "x");
    Write(folder + "item.vorl", "first");
    ASSERT_TRUE(m_saves.ProcessSaveCurrentToFileInfo(false));
    Write(folder + "item.vorl", "second");
    // The second write on the same day reuses the slot. The first write put "first" there and
    // emptied the folder of it; now "second" takes its place, so one slot remains and holds the
    // later content.
    ASSERT_TRUE(m_saves.ProcessSaveCurrentToFileInfo(false));
    EXPECT_EQ(Entries(folder + "Backup/", QDir::Dirs), QStringList{weekday});
    EXPECT_EQ(Entries(folder + "Backup/" + weekday, QDir::Files),
              (QStringList{"hashfile.lst", "item.vorl", "save.vrso"}));
    QFile slotItem(folder + "Backup/" + weekday + "/item.vorl");
    ASSERT_TRUE(slotItem.open(QIODevice::ReadOnly));
    EXPECT_EQ(slotItem.readAll(), "second");
    // A write leaves just the new descriptor and its hash list in the folder. Item files have to
    // be written again after it, as the test does between its two writes.
    EXPECT_EQ(Entries(folder, QDir::Files), (QStringList{"hashfile.lst", "save.vrso"}));

    // A project: auto-saves fill one slot that a write by hand replaces with
    // a dated one.
    const unsigned long long project = WrittenSave("Project", true);
    const QString projectFolder = m_saves.FindSave(project)->GetPath();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(m_saves.ProcessSaveCurrentToFileInfo(true));
    // Three automatic writes leave one slot, each replacing the one before.
    EXPECT_EQ(Entries(projectFolder + "Backup/", QDir::Dirs), QStringList{"AutoSave"});
    ASSERT_TRUE(m_saves.ProcessSaveCurrentToFileInfo(false));
    const QStringList projectSlots = Entries(projectFolder + "Backup/", QDir::Dirs);
    ASSERT_EQ(projectSlots.size(), 1);
    // Only the day is compared, as the rest of the name is not known in advance. The single entry
    // also proves that the automatic slot went away.
    EXPECT_TRUE(projectSlots.first().startsWith("Backup-" + QDate::currentDate().toString("yyyy-MM-dd")))
        << projectSlots.first().toStdString();
}

TEST_F(SaveManagerTest, AFailedBackupWritesNothing)
{
    const unsigned long long id = WrittenSave("Meeting", false);
    const QString folder = m_saves.FindSave(id)->GetPath();
    // A plain file with the name of the backup folder keeps that folder from being created, which
    // makes the backup step fail.
    Write(folder + "Backup", "a file where the projectSlots go");
    const QByteArray before = [&] {
        QFile file(folder + "save.vrso");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    LogCapture log;
    // The backup comes before the descriptor is replaced, and its failure stops the write. With
    // the order reversed, the old descriptor would be lost without a copy.
    EXPECT_FALSE(m_saves.ProcessSaveCurrentToFileInfo(false));
    QFile file(folder + "save.vrso");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_TRUE(log.Contains("failed.")) << log.Text().toStdString();
}

TEST_F(SaveManagerTest, RemoveDeletesOnlyWhatTheSaveWrote)
{
    const unsigned long long id = WrittenSave("Meeting", false);
    C_TSave* save = m_saves.FindSave(id);
    // The path is copied out now because the entry it comes from disappears with DeleteSave.
    const QString folder = save->GetPath();
    Write(folder + "item.vorl", "items");
    C_TSaveManager::RecordFileHash(folder + "item.vorl");
    ASSERT_TRUE(m_saves.ProcessSaveCurrentToFileInfo(false));
    // No digest is recorded for the preview, yet it has to go with the save, or the folder would
    // not be empty and would stay.
    Write(folder + "preview.jpg", "jpg");
    m_saves.DeleteSave(id);
    EXPECT_EQ(m_saves.FindSave(id), nullptr);
    EXPECT_FALSE(QFileInfo::exists(folder)) << "emptied folders go, up to the root";
    // The helper puts its first save in today's folder and nothing else lies under this year, so
    // the month and the year empty in turn and are removed as well.
    EXPECT_FALSE(QFileInfo::exists(C_TSave::m_saveFolder + QString::number(QDate::currentDate().year())));

    // A save kept among other files leaves them and their folder.
    const QString own = C_TSave::m_saveFolder + "Downloads/";
    QDir().mkpath(own);
    Write(own + "holiday.png", "png");
    C_TSave download;
    download.SetRoot(C_TSave::m_saveFolder);
    // An explicit folder takes the place of the dated one, so the descriptor is written right
    // beside the picture.
    download.SetRelativeFolder("Downloads/");
    download.SetID(5);
    download.SetPackageID("Sample");
    ASSERT_TRUE(download.SaveToFile());
    download.Remove();
    // The descriptor and hash list are gone while the picture keeps the folder alive. Folders are
    // listed as well, so a leftover backup would show.
    EXPECT_EQ(Entries(own, QDir::Files | QDir::Dirs), QStringList{"holiday.png"});
}

// A save written before its list named the item files still takes them along.
TEST_F(SaveManagerTest, RemoveTakesTheItemFilesOfAnOlderListToo)
{
    const unsigned long long id = WrittenSave("Older", false);
    const QString folder = m_saves.FindSave(id)->GetPath();
    Write(folder + "item.vorl", "5.2\n");
    Write(folder + "property.vorl", "12c#Colour\n");
    // Makes sure of the starting point: the item files are on disk but not in the hash list, so
    // deletion has to know them by name.
    ASSERT_FALSE(C_TSaveManager::ReadHashList(folder + "hashfile.lst").contains("item.vorl"));
    m_saves.DeleteSave(id);
    EXPECT_FALSE(QFileInfo::exists(folder + "item.vorl"));
    EXPECT_FALSE(QFileInfo::exists(folder + "property.vorl"));
    EXPECT_FALSE(QFileInfo::exists(folder)) << "emptied folders go";
}

TEST_F(SaveManagerTest, ExportTakesTheFirstFreeNumberedFolder)
{
    ASSERT_TRUE(m_saves.CreateNewSave("Meeting"));
    // xdg-open is replaced by a stub that records the folder it is given.
    const QString bin = C_TSave::m_saveFolder + "bin/";
    QDir().mkpath(bin);
    // The stub appends its first argument to a file beside itself, so every call leaves one line
    // and a repeated call could not hide an earlier one.
    Write(bin + "xdg-open", "#!/bin/sh\necho \"$1\" >> \"$(dirname \"$0\")/opened\"\n");
    QFile::setPermissions(bin + "xdg-open", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // The stub's folder goes first in the search path, ahead of any installed xdg-open.
    qputenv("PATH", QFile::encodeName(bin) + ":" + path);

    const QString folder = C_TSave::m_saveFolder + "Export/Meeting";
    // The bare name counts as the first place, so with it and _02 to _05 taken the first free one
    // is _06.
    for (const char* taken : {"", "_02", "_03", "_04", "_05"})
        QDir().mkpath(folder + taken);
    EXPECT_TRUE(m_saves.ExportCurrent(folder));
    EXPECT_TRUE(QFileInfo::exists(folder + "_06/Meeting_informations.txt"));
    // Beside the report, the room's summary named after the save.
    EXPECT_EQ(QDir(folder + "_06").entryList({QStringLiteral("* Meeting.pdf")}, QDir::Files).size(), 1);
    // Pads to two digits, so 7 gives _07 and the loop ends at _99, the last number the export
    // tries.
    for (int n = 7; n <= 99; ++n)
        QDir().mkpath(folder + QStringLiteral("_%1").arg(n, 2, 10, QChar('0')));
    // Leaves _06 present but empty: a folder is taken because it exists, whatever it holds. With
    // every name up to _99 in use the export gives up and returns false.
    QDir(folder + "_06").removeRecursively();
    QDir().mkpath(folder + "_06");
    EXPECT_FALSE(m_saves.ExportCurrent(folder));
    qputenv("PATH", path);

    // The stub runs as a process of its own, so its line may appear after the export has returned;
    // hence the wait.
    EXPECT_EQ(WaitForLines(bin + "opened", 1, 20000), QStringList{"file://" + folder + "_06/"});
}

TEST_F(SaveManagerTest, TheRecentListKeepsFiveAndKnownPathsInPlace)
{
    QDir().mkpath(C_TSave::m_saveFolder);
    const QString list = C_TSave::m_saveFolder + "Custlru.lst";
    for (int i = 1; i <= 6; ++i)
        m_saves.AddToCustomLRUSave(QStringLiteral("/d/%1.vrso").arg(i));
    m_saves.AddToCustomLRUSave("/d/3.vrso");
    QFile file(list);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The sixth path pushed out the oldest, /d/1.vrso. Adding /d/3.vrso again neither repeats it
    // nor moves it to the end.
    EXPECT_EQ(file.readAll(), "/d/2.vrso\n/d/3.vrso\n/d/4.vrso\n/d/5.vrso\n/d/6.vrso\n");
}

// On a fresh profile nothing else has made the save folder yet.
TEST_F(SaveManagerTest, TheRecentListIsKeptOnAFreshProfile)
{
    ASSERT_TRUE(QDir(C_TSave::m_saveFolder).removeRecursively());
    LogCapture log;
    m_saves.AddToCustomLRUSave("/projects/Projet/Projet.vrso");
    QFile file(C_TSave::m_saveFolder + "Custlru.lst");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << log.Text().toStdString();
    EXPECT_EQ(file.readAll(), "/projects/Projet/Projet.vrso\n");
    EXPECT_FALSE(log.Contains("cannot open for writing")) << log.Text().toStdString();
}

TEST_F(SaveManagerTest, ACustomSaveIsAddedFromItsDescriptorPath)
{
    const QString folder = C_TSave::m_saveFolder + "Picked/Projet/";
    QDir().mkpath(folder);
    Write(folder + "Projet.vrso", "version=4\nProjet\nSample\n1234\n0\n2024.03.05 14:07:09\n1\n");
    // The id line is read as hexadecimal, so 1234 becomes 0x1234, and that key is returned.
    EXPECT_EQ(m_saves.AddCustomSaveToSaveList(folder + "Projet.vrso", true), 0x1234);
    // The core is also told which save to load next.
    EXPECT_EQ(m_core->m_saveToLoadId, 0x1234);
    C_TSave* save = m_saves.FindSave(0x1234);
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->IsCustom());
    EXPECT_EQ(save->GetPath(), folder);
    // The descriptor keeps the name it was picked under instead of being taken for save.vrso.
    EXPECT_EQ(save->GetDescriptorPath(), folder + "Projet.vrso");
    // A path with no descriptor gives -1, which a caller must tell apart from a key.
    EXPECT_EQ(m_saves.AddCustomSaveToSaveList(C_TSave::m_saveFolder + "nothing/save.vrso", false), -1);
}

// A version-4 descriptor of that id in a new folder.
void Descriptor(const QString& folder, const QString& name, unsigned long long id, bool project,
                const QString& date = QStringLiteral("2024.03.05 14:07:09"))
{
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + "save.vrso");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The id is written in hexadecimal without a prefix, the form the reader expects: 0x10 becomes
    // "10". All values go in with one arg() call, so a percent sign in a name cannot be taken for
    // a later placeholder.
    file.write(QStringLiteral("version=4\n%1\nSample\n%2\n0\n%3\n%4\n")
                   .arg(name, QString::number(id, 16), date, project ? "1" : "0")
                   .toUtf8());
}

// Joins the names in list order, so one string comparison checks both content and order.
QString Names(const QList<C_TSave>& saves)
{
    QStringList names;
    for (const C_TSave& save : saves)
        names << save.GetName();
    return names.join(',');
}

// Puts saves in the three places a catalogue is built from: the dated folders, the recent list and
// the projects folder. Each test constructs its own manager once the files are there; the
// inherited one was built before them.
class SaveCatalogueTest : public SaveManagerTest
{
protected:
    QString Local(const QString& name) const { return C_TSave::m_saveFolder + "2024/03/" + name + "/"; }
    QString Projects() const { return m_user.Path() + "Projects/"; }
    void ConfigureProjects()
    {
        // The path is stored with backslashes, so reading the setting has to turn them back into
        // slashes before the folder can be found.
        Write(m_user.Path() + "project_folder.txt", (Projects().replace('/', '\\')).toLocal8Bit());
    }
    QByteArray RecentList() const
    {
        QFile file(C_TSave::m_saveFolder + "Custlru.lst");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// Keys are the low 32 bits of the ids: one entry survives per key, the
// smallest folder name within a scan, the strongest scan across them.
TEST_F(SaveCatalogueTest, EqualKeysKeepOneEntryByPrecedence)
{
    constexpr unsigned long long high = 1ull << 32;
    Descriptor(Local("b"), "local b", 0x10, false);
    // 0x100000010 and 0x10 share their low 32 bits, hence one key. Folder "a" sorts before "b", so
    // this entry is the one that stays.
    Descriptor(Local("a"), "local a", high + 0x10, false);
    Descriptor(Local("c"), "local c", 0x20, false);
    Descriptor(Local("d"), "local d", 0x30, false);
    Descriptor(m_user.Path() + "Picked/c/", "custom c", high + 0x20, false);
    Descriptor(m_user.Path() + "Picked/d/", "custom d", 0x30, false);
    // The key 0x30 occurs in all three scans. The project wins over the recent list, which wins
    // over the dated folders, as key 0x20 shows for the last two.
    Descriptor(Projects() + "p/", "project d", 2 * high + 0x30, true);
    Write(C_TSave::m_saveFolder + "Custlru.lst",
          (m_user.Path() + "Picked/c/save.vrso\n" + m_user.Path() + "Picked/d/save.vrso\n").toUtf8());
    ConfigureProjects();

    C_TSaveManager catalogue;
    // An invalid date sets no lower limit, so the whole catalogue comes back, in key order.
    EXPECT_EQ(Names(catalogue.GetAllSaveSince(QDateTime())), "local a,custom c,project d");
    // The lookup goes by key, but the entry found keeps its full 64-bit id.
    EXPECT_EQ(catalogue.FindSave(0x30)->GetID(), 2 * high + 0x30);
    EXPECT_TRUE(catalogue.FindSave(0x20)->IsCustom());
}

// Only visible sub-folders are candidates, at every level of the dated
// layout; a save placed directly under a year is read as a month.
TEST_F(SaveCatalogueTest, FilesAndHiddenFoldersAreNotSaves)
{
    Descriptor(Local("kept"), "kept", 0x1, false);
    Descriptor(C_TSave::m_saveFolder + ".hidden/03/s/", "hidden year", 0x2, false);
    Descriptor(C_TSave::m_saveFolder + "2024/.hidden/s/", "hidden month", 0x3, false);
    Descriptor(Local(".hidden"), "hidden save", 0x4, false);
    // Here "direct" stands at the month level and contains a descriptor file but no sub-folder, so
    // no save is found in it.
    Descriptor(C_TSave::m_saveFolder + "2023/direct/", "under a year", 0x5, false);
    Write(C_TSave::m_saveFolder + "2024/03/file", "version=4\n");
    QDir().mkpath(Local("empty"));

    LogCapture log;
    C_TSaveManager catalogue;
    EXPECT_EQ(Names(catalogue.GetAllSaveSince(QDateTime())), "kept");
    // A visible folder without a descriptor is still a candidate: it is tried, reported and left
    // out of the list.
    EXPECT_TRUE(log.Contains("C_TSaveManager::LoadLocals() invalid Meeting 2024/03/empty")) << log.Text().toStdString();
    EXPECT_TRUE(QFileInfo(Local("empty")).isDir()) << "an invalid folder is left alone";
}

// The saves list stays inside its folders: a link at any level of the
// dated layout, or in the projects folder, is not followed out of it (a
// link to "/" had the list walk the root folder, a save elsewhere listed).
TEST_F(SaveCatalogueTest, LinksOutOfTheSaveFoldersAreNotFollowed)
{
    TempFolder outside;
    Descriptor(Local("kept"), "kept", 0x1, false);
    Descriptor(outside.File("year/03/s/"), "linked year", 0x2, false);
    Descriptor(outside.File("month/s/"), "linked month", 0x3, false);
    Descriptor(outside.File("save/"), "linked save", 0x4, false);
    Descriptor(outside.File("project/"), "linked project", 0x5, true);
    Descriptor(Projects() + "own/", "own project", 0x6, true);
    ConfigureProjects();
    // One link for each level of the dated layout, one to the root folder, and one inside the
    // projects folder. Their parent folders exist because the two real saves were laid down first.
    const struct
    {
        QString target;
        QString link;
    } links[] = {
        {outside.File("year"), C_TSave::m_saveFolder + "2025"},
        {outside.File("month"), C_TSave::m_saveFolder + "2024/04"},
        {outside.File("save"), Local("linked").chopped(1)},
        {QStringLiteral("/"), C_TSave::m_saveFolder + "2024/11"},
        {outside.File("project"), Projects() + "linked"},
    };
    for (const auto& link : links)
        ASSERT_TRUE(QFile::link(link.target, link.link)) << link.link.toStdString();

    LogCapture log;
    C_TSaveManager catalogue;
    EXPECT_EQ(Names(catalogue.GetAllSaveSince(QDateTime())), "kept,own project");
    // The links are skipped before being tried as saves. Had the link to the root been walked, its
    // sub-folders would have been reported here as invalid.
    EXPECT_FALSE(log.Contains("invalid Meeting")) << log.Text().toStdString();
}

TEST_F(SaveCatalogueTest, TheRecentListDropsOnlyVanishedPathsAndItsOldestLine)
{
    QDir().mkpath(C_TSave::m_saveFolder);
    QByteArray lines;
    for (int i = 1; i <= 6; ++i) {
        const QString folder = m_user.Path() + QStringLiteral("Picked/%1/").arg(i);
        // The third path is listed but has no descriptor on disk, which makes it the vanished one.
        if (i != 3)
            Descriptor(folder, QString::number(i), 0x100 + i, false);
        lines += (folder + "save.vrso\n").toUtf8();
    }
    Write(C_TSave::m_saveFolder + "Custlru.lst", lines);

    C_TSaveManager catalogue;
    EXPECT_EQ(catalogue.GetSaveCount(), 5);
    QByteArray expected = lines;
    expected.replace((m_user.Path() + "Picked/3/save.vrso\n").toUtf8(), "");
    EXPECT_EQ(RecentList(), expected) << "vanished path removed, order kept";

    // Written outside the program: six lines stay six.
    Write(C_TSave::m_saveFolder + "Custlru.lst", lines);
    // Adding drops one line and appends one, so six stay six and the list is not cut down to five.
    // The vanished third path is kept this time: it is weeded out when a manager is constructed,
    // not when a path is added.
    catalogue.AddToCustomLRUSave("/new/save.vrso");
    EXPECT_EQ(RecentList(), lines.mid(lines.indexOf('\n') + 1) + "/new/save.vrso\n");
}

TEST_F(SaveCatalogueTest, TheProjectsFolderFileIsCreatedThenReportedUnconfigured)
{
    const QString setting = m_user.Path() + "project_folder.txt";
    ASSERT_FALSE(QFileInfo::exists(setting));
    {
        LogCapture log;
        C_TSaveManager catalogue;
        EXPECT_TRUE(log.Contains("project_folder.txt found - create it")) << log.Text().toStdString();
    }
    EXPECT_EQ(QFileInfo(setting).size(), 0);
    LogCapture log;
    // The file now exists but is empty, so it is reported as not configured instead of being
    // created again.
    C_TSaveManager catalogue;
    EXPECT_TRUE(
        log.Contains("C_TSaveManager::LoadProjects() > No " + m_user.Path() + "project_folder.txt not configured"))
        << log.Text().toStdString();
}

TEST_F(SaveCatalogueTest, AProjectsFolderSaveNeedsItsProjectFlag)
{
    Descriptor(Projects() + "flagged/", "flagged", 0x1, true);
    Descriptor(Projects() + "plain/", "plain", 0x2, false);
    ConfigureProjects();
    LogCapture log;
    C_TSaveManager catalogue;
    // A descriptor in the projects folder without the project flag is rejected rather than listed
    // as a meeting.
    EXPECT_EQ(Names(catalogue.GetAllSaveSince(QDateTime())), "flagged");
    EXPECT_TRUE(log.Contains("Projects are install on |" + Projects() + "|")) << log.Text().toStdString();
    EXPECT_TRUE(log.Contains("C_TSaveManager::LoadProjects() invalid Meeting " + Projects() + "plain/"));
}

TEST_F(SaveCatalogueTest, SavesSinceADateKeepKeyOrder)
{
    Descriptor(Local("x"), "old", 0x3, false, "2020.01.01 10:00:00");
    Descriptor(Local("y"), "new", 0x1, false, "2024.03.05 14:07:09");
    Descriptor(Local("z"), "same day", 0x2, false, "2024.03.05 14:07:09");
    C_TSaveManager catalogue;
    const QList<C_TSave> all = catalogue.GetAllSaveSince(QDateTime());
    EXPECT_EQ(all.size(), catalogue.GetSaveCount());
    // The order comes from the keys 1, 2 and 3 and not from the dates: the oldest save is last
    // only because its key is the largest.
    EXPECT_EQ(Names(all), "new,same day,old");
    // The limit is inclusive: saves dated exactly 14:07:09 are still returned.
    EXPECT_EQ(Names(catalogue.GetAllSaveSince(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)))), "new,same day");
}

// "toLoad.lock" is any file a user or a program left: a FIFO is never
// opened (no blocking read) and is cleared like a used one.
TEST_F(SaveManagerTest, TheHomePageCheckNeverBlocksOnASpecialFile)
{
    const QString lock = m_user.Path() + "toLoad.lock";
    // Opening a FIFO for reading waits until something opens it for writing, so a check that
    // opened this one would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
    EXPECT_TRUE(m_core->CheckLoadSaveAtHome().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(lock));
    EXPECT_FALSE(m_saves.GetCurrentSave()->IsValid());
}

} // namespace
