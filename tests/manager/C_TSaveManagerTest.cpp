#include "manager/C_TSaveManager.h"

#include "manager/C_TSave.h"
#include "manager/CoreFixture.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <sys/stat.h>

namespace {

QStringList Entries(const QString& folder, QDir::Filters filters)
{
    return QDir(folder).entryList(filters | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

class SaveManagerTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        m_kept = m_core->m_saveManager;
        m_core->m_saveManager = &m_saves;
    }
    void TearDown() override
    {
        m_core->m_saveManager = m_kept;
        CoreFixture::TearDown();
    }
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
        C_TSave* save = m_saves.GetCurrentSave();
        save->SetPackageID("Sample");
        // Saves made within one second would share their dated folder.
        save->SetRelativeFolder(C_TSave::RelativeFolderOf(save->GetDate().addDays(-m_written++)));
        EXPECT_TRUE(m_saves.ProcessSaveCurrentToFileInfo(false));
        return save->GetID();
    }

    C_TSaveManager m_saves;
    C_TSaveManager* m_kept = nullptr;
    int m_written = 0;
};

TEST_F(SaveManagerTest, TheCurrentSaveIsNeverNull)
{
    C_TSave* spare = m_saves.GetCurrentSave();
    ASSERT_NE(spare, nullptr);
    EXPECT_FALSE(spare->IsValid());
    EXPECT_FALSE(m_saves.ProcessSaveCurrentToFileInfo(false)) << "no save, no write";
    ASSERT_TRUE(m_saves.CreateNewSave("Meeting"));
    EXPECT_TRUE(m_saves.GetCurrentSave()->IsValid());
    EXPECT_EQ(m_saves.GetCurrentSaveId(), m_saves.GetReplacedSaveId());
    m_saves.ClearCurrent();
    EXPECT_EQ(m_saves.GetCurrentSave(), spare);
    EXPECT_EQ(m_saves.GetSaveCount(), 1) << "the catalogue keeps the entry";
}

TEST_F(SaveManagerTest, CopiesChainToTheFirstSaveAndProjectsOpenInPlace)
{
    const unsigned long long first = WrittenSave("Meeting", false);
    ASSERT_TRUE(m_saves.LoadSave(first, true));
    const unsigned long long copy1 = m_saves.GetCurrentSaveId();
    ASSERT_TRUE(m_saves.LoadSave(first, true));
    const unsigned long long copy2 = m_saves.GetCurrentSaveId();
    EXPECT_NE(copy1, first);
    EXPECT_NE(copy2, copy1);
    EXPECT_EQ(m_saves.GetReplacedSaveId(), first);
    for (const unsigned long long id : {copy1, copy2}) {
        EXPECT_EQ(m_saves.FindSave(id)->GetParentID(), first);
        EXPECT_TRUE(m_saves.FindSave(id)->HasBeenLoad());
        EXPECT_EQ(m_saves.FindSave(id)->GetPath(), m_saves.FindSave(first)->GetPath()) << "same folder";
    }
    // The copy's first write retires the entry it was taken from.
    ASSERT_TRUE(m_saves.ProcessSaveCurrentToFileInfo(false));
    EXPECT_EQ(m_saves.FindSave(first), nullptr);
    EXPECT_EQ(C_TSave(m_saves.GetCurrentSave()->GetRelativeFolder()).GetID(), copy2);

    const unsigned long long project = WrittenSave("Project", true);
    ASSERT_TRUE(m_saves.LoadSave(project, true));
    EXPECT_EQ(m_saves.GetCurrentSaveId(), project);
    EXPECT_EQ(m_saves.GetReplacedSaveId(), project);
    EXPECT_FALSE(m_saves.LoadSave(0x12345, true));
}

TEST_F(SaveManagerTest, ADamagedSaveOpensButReportsItsHashes)
{
    const unsigned long long id = WrittenSave("Meeting", false);
    const QString folder = m_saves.FindSave(id)->GetPath();
    Write(folder + "item.vorl", "items");
    C_TSaveManager::RecordFileHash(folder + "item.vorl");
    C_TSave reread(m_saves.FindSave(id)->GetRelativeFolder());
    EXPECT_EQ(reread.GetVersion(), 5u);
    ASSERT_TRUE(m_saves.LoadSave(id, false));
    Write(folder + "item.vorl", "changed");
    EXPECT_FALSE(m_saves.LoadSave(id, false));
    EXPECT_EQ(m_saves.GetCurrentSaveId(), id) << "it stays current";
}

TEST_F(SaveManagerTest, BackupSlotsRotateByKindOfWrite)
{
    const unsigned long long id = WrittenSave("Meeting", false);
    const QString folder = m_saves.FindSave(id)->GetPath();
    EXPECT_FALSE(QFileInfo::exists(folder + "Backup")) << "a first write makes no backup";
    const QString weekday = QLocale(QLocale::English).dayName(QDate::currentDate().dayOfWeek());
    Write(folder + "code_rdv.lock", "x");
    Write(folder + ".DS_Store", "x");
    Write(folder + "item.vorl", "first");
    ASSERT_TRUE(m_saves.ProcessSaveCurrentToFileInfo(false));
    Write(folder + "item.vorl", "second");
    ASSERT_TRUE(m_saves.ProcessSaveCurrentToFileInfo(false));
    EXPECT_EQ(Entries(folder + "Backup/", QDir::Dirs), QStringList{weekday});
    EXPECT_EQ(Entries(folder + "Backup/" + weekday, QDir::Files),
              (QStringList{"hashfile.lst", "item.vorl", "save.vrso"}));
    QFile slotItem(folder + "Backup/" + weekday + "/item.vorl");
    ASSERT_TRUE(slotItem.open(QIODevice::ReadOnly));
    EXPECT_EQ(slotItem.readAll(), "second");
    EXPECT_EQ(Entries(folder, QDir::Files), (QStringList{"hashfile.lst", "save.vrso"}));

    // A project: auto-saves fill one slot that a write by hand replaces with
    // a dated one.
    const unsigned long long project = WrittenSave("Project", true);
    const QString projectFolder = m_saves.FindSave(project)->GetPath();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(m_saves.ProcessSaveCurrentToFileInfo(true));
    EXPECT_EQ(Entries(projectFolder + "Backup/", QDir::Dirs), QStringList{"AutoSave"});
    ASSERT_TRUE(m_saves.ProcessSaveCurrentToFileInfo(false));
    const QStringList projectSlots = Entries(projectFolder + "Backup/", QDir::Dirs);
    ASSERT_EQ(projectSlots.size(), 1);
    EXPECT_TRUE(projectSlots.first().startsWith("Backup-" + QDate::currentDate().toString("yyyy-MM-dd")))
        << projectSlots.first().toStdString();
}

TEST_F(SaveManagerTest, AFailedBackupWritesNothing)
{
    const unsigned long long id = WrittenSave("Meeting", false);
    const QString folder = m_saves.FindSave(id)->GetPath();
    Write(folder + "Backup", "a file where the projectSlots go");
    const QByteArray before = [&] {
        QFile file(folder + "save.vrso");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    LogCapture log;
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
    const QString folder = save->GetPath();
    Write(folder + "item.vorl", "items");
    C_TSaveManager::RecordFileHash(folder + "item.vorl");
    ASSERT_TRUE(m_saves.ProcessSaveCurrentToFileInfo(false));
    Write(folder + "preview.jpg", "jpg");
    m_saves.DeleteSave(id);
    EXPECT_EQ(m_saves.FindSave(id), nullptr);
    EXPECT_FALSE(QFileInfo::exists(folder)) << "emptied folders go, up to the root";
    EXPECT_FALSE(QFileInfo::exists(C_TSave::m_saveFolder + QString::number(QDate::currentDate().year())));

    // A save kept among other files leaves them and their folder.
    const QString own = C_TSave::m_saveFolder + "Downloads/";
    QDir().mkpath(own);
    Write(own + "holiday.png", "png");
    C_TSave download;
    download.SetRoot(C_TSave::m_saveFolder);
    download.SetRelativeFolder("Downloads/");
    download.SetID(5);
    download.SetPackageID("Sample");
    ASSERT_TRUE(download.SaveToFile());
    download.Remove();
    EXPECT_EQ(Entries(own, QDir::Files | QDir::Dirs), QStringList{"holiday.png"});
}

TEST_F(SaveManagerTest, ExportTakesTheFirstFreeNumberedFolder)
{
    ASSERT_TRUE(m_saves.CreateNewSave("Meeting"));
    // xdg-open is replaced by a stub that records the folder it is given.
    const QString bin = C_TSave::m_saveFolder + "bin/";
    QDir().mkpath(bin);
    Write(bin + "xdg-open", "#!/bin/sh\necho \"$1\" >> \"$(dirname \"$0\")/opened\"\n");
    QFile::setPermissions(bin + "xdg-open", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ":" + path);

    const QString folder = C_TSave::m_saveFolder + "Export/Meeting";
    for (const char* taken : {"", "_02", "_03", "_04", "_05"})
        QDir().mkpath(folder + taken);
    EXPECT_TRUE(m_saves.ExportCurrent(folder));
    EXPECT_TRUE(QFileInfo::exists(folder + "_06/Meeting_informations.txt"));
    // Beside the report, the room's summary named after the save.
    EXPECT_EQ(QDir(folder + "_06").entryList({QStringLiteral("* Meeting.pdf")}, QDir::Files).size(), 1);
    for (int n = 7; n <= 99; ++n)
        QDir().mkpath(folder + QStringLiteral("_%1").arg(n, 2, 10, QChar('0')));
    QDir(folder + "_06").removeRecursively();
    QDir().mkpath(folder + "_06");
    EXPECT_FALSE(m_saves.ExportCurrent(folder));
    qputenv("PATH", path);

    QFile opened(bin + "opened");
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    EXPECT_EQ(opened.readAll(), "file://" + QFile::encodeName(folder) + "_06/\n");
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
    EXPECT_EQ(file.readAll(), "/d/2.vrso\n/d/3.vrso\n/d/4.vrso\n/d/5.vrso\n/d/6.vrso\n");
}

TEST_F(SaveManagerTest, ACustomSaveIsAddedFromItsDescriptorPath)
{
    const QString folder = C_TSave::m_saveFolder + "Picked/Projet/";
    QDir().mkpath(folder);
    Write(folder + "Projet.vrso", "version=4\nProjet\nSample\n1234\n0\n2024.03.05 14:07:09\n1\n");
    EXPECT_EQ(m_saves.AddCustomSaveToSaveList(folder + "Projet.vrso", true), 0x1234);
    EXPECT_EQ(m_core->m_saveToLoadId, 0x1234);
    C_TSave* save = m_saves.FindSave(0x1234);
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->IsCustom());
    EXPECT_EQ(save->GetPath(), folder);
    EXPECT_EQ(save->GetDescriptorPath(), folder + "Projet.vrso");
    EXPECT_EQ(m_saves.AddCustomSaveToSaveList(C_TSave::m_saveFolder + "nothing/save.vrso", false), -1);
}

// "toLoad.lock" is any file a user or a program left: a FIFO is never
// opened (no blocking read) and is cleared like a used one.
TEST_F(SaveManagerTest, TheHomePageCheckNeverBlocksOnASpecialFile)
{
    const QString lock = m_user.Path() + "toLoad.lock";
    ASSERT_EQ(mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
    EXPECT_TRUE(m_core->CheckLoadSaveAtHome().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(lock));
    EXPECT_FALSE(m_saves.GetCurrentSave()->IsValid());
}

} // namespace
