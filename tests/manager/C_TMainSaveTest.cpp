/*
 * Checks how the core writes a table into a save folder and how it opens projects from disk,
 * including the fall-back to a backup when a file no longer matches its recorded hash. The fixture
 * lends the core a save manager of its own, so a test prepares saves through m_saves, then calls
 * the core, and both work on the same current save. Tests that save a table also lend item and
 * resource managers from their stack. Results are read from the save folder, the captured log and
 * the recorded backend lines.
 */
#include "items/C_TItemManager.h"
#include "manager/C_TSave.h"
#include "manager/C_TSaveManager.h"
#include "manager/CoreFixture.h"
#include "resources/C_TResourceManager.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>

namespace {

class MainSaveTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // The core's own manager is kept aside, because m_saves belongs to the fixture and the
        // core must have its former pointer back before the base class tears down.
        m_kept = m_core->m_saveManager;
        m_core->m_saveManager = &m_saves;
        C_TMain::S_TComponentHooks hooks = m_core->GetComponentHooks();
        hooks.backendLogInfo = [this](const QString& key, const QString& value, bool, bool, bool) {
            m_backend << key + "=" + value;
        };
        m_core->SetComponentHooks(hooks);
    }
    void TearDown() override
    {
        // The item and resource managers were locals of the test body and are already destroyed
        // here, so the core has to drop both pointers before the base teardown runs.
        m_core->m_itemManager = nullptr;
        m_core->m_resourceManager = nullptr;
        m_core->m_saveManager = m_kept;
        CoreFixture::TearDown();
    }
    static void Write(const QString& path, const QByteArray& bytes)
    {
        // The folder is the part before the last slash, so the path needs one: a/b/item.vorl
        // creates a/b. The file is closed, and so flushed, when it goes out of scope.
        QDir().mkpath(path.left(path.lastIndexOf('/')));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    C_TSaveManager m_saves;
    C_TSaveManager* m_kept = nullptr;
    QStringList m_backend;
};

TEST_F(MainSaveTest, SaveTableWritesTheTablesAndNamesTheChain)
{
    EXPECT_FALSE(m_core->SaveTable(QDir::tempPath() + "/")) << "no tables";
    C_TResourceManager resources;
    C_TItemManager items(&resources, nullptr);
    m_core->m_resourceManager = &resources;
    m_core->m_itemManager = &items;
    ASSERT_TRUE(m_saves.CreateNewSave("Meeting"));
    C_TSave* save = m_saves.GetCurrentSave();
    // The backend line carries the parent id as bare lower-case hex: 0xabc is expected as abc.
    save->SetParentID(0xabc);
    ASSERT_TRUE(m_saves.ProcessSaveCurrentToFileInfo(false));
    m_backend.clear();
    // No room chat: the answer comes from the items and the resources.
    EXPECT_TRUE(m_core->SaveTable(save->GetPath()));
    EXPECT_EQ(m_backend, QStringList{"SAVE_TABLE=abc"});
    for (const char* name : {"item.vorl", "res.vorl", "hashfile.lst"})
        EXPECT_TRUE(QFileInfo::exists(save->GetPath() + name)) << name;
}

TEST_F(MainSaveTest, LoadProjectRefusesWhatIsNoProject)
{
    ASSERT_TRUE(m_saves.CreateNewSave("Meeting"));
    // Scripts and the window name a save by the low 32 bits of its id, as a
    // signed number: negative half the time, when the clock's bit 31 is set.
    const int meeting = static_cast<int>(static_cast<quint32>(m_saves.GetCurrentSaveId()));
    m_core->m_projectToLoad = 0;
    LogCapture log;
    EXPECT_FALSE(m_core->LoadProject(meeting, QString(), "Sample"));
    EXPECT_TRUE(log.Contains("is not a project"));
    EXPECT_EQ(m_core->m_projectToLoad, 0);

    EXPECT_FALSE(m_core->LoadProject(77, QString(), "Sample"));
    EXPECT_TRUE(log.Contains("project 77 does not exist and no creationName has been given"));

    EXPECT_TRUE(m_core->LoadProject(77, "New", "Sample"));
    EXPECT_TRUE(m_saves.GetCurrentSave()->IsProject());
    EXPECT_EQ(m_saves.GetCurrentSave()->GetPackageID(), "Sample");
    EXPECT_EQ(m_core->GetChosenPackage(), "Sample");
    m_core->PackageChoosen(QString(), QString());
    // Save 77 exists as a project since the call above, so no creation name is needed now, and the
    // call leaves the id in m_projectToLoad.
    EXPECT_TRUE(m_core->LoadProject(77, QString(), "Sample"));
    EXPECT_EQ(m_core->m_projectToLoad, 77) << "opened at the next tick";
}

TEST_F(MainSaveTest, AProjectThatFailsToLoadOpensFromItsFirstGoodBackup)
{
    ASSERT_TRUE(m_saves.CreateNewProject(0x600d, "Project"));
    C_TSave* save = m_saves.GetCurrentSave();
    save->SetPackageID("Sample");
    ASSERT_TRUE(m_saves.ProcessSaveCurrentToFileInfo(false));
    const QString folder = save->GetPath();
    Write(folder + "item.vorl", "items");
    C_TSaveManager::RecordFileHash(folder + "item.vorl");
    ASSERT_TRUE(m_saves.ProcessSaveCurrentToFileInfo(false)); // a dated slot with good files
    Write(folder + "item.vorl", "damaged");                   // listed in no list of the folder
    // The hash recorded here is that of the text "damaged". The next write changes the file
    // without recording it again, so list and content disagree when the project opens.
    C_TSaveManager::RecordFileHash(folder + "item.vorl");
    Write(folder + "item.vorl", "damaged again");
    m_saves.ClearCurrent();

    LogCapture log;
    EXPECT_TRUE(m_core->InternalLoadProject(0x600d));
    C_TSave* current = m_saves.GetCurrentSave();
    EXPECT_TRUE(current->HasBeenLoad());
    EXPECT_TRUE(current->GetPathForFiles().startsWith(folder + "Backup/Backup-")) << log.Text().toStdString();
    // The save still belongs to its main folder; it is the path for reading files that moves to
    // the backup slot.
    EXPECT_EQ(current->GetPath(), folder);
    EXPECT_EQ(m_core->GetChosenPackage(), "Sample");
    EXPECT_FALSE(log.Contains("fails"));
}

// The table's own writer lists the item files: a damaged board is noticed
// when the project opens and read from the last backup instead; a save
// written before the item files were listed still opens.
TEST_F(MainSaveTest, ADamagedItemFileIsNoticedAndTheProjectOpensFromItsBackup)
{
    C_TResourceManager resources;
    C_TItemManager items(&resources, nullptr);
    m_core->m_resourceManager = &resources;
    m_core->m_itemManager = &items;
    ASSERT_TRUE(m_saves.CreateNewProject(0x600e, "Project"));
    C_TSave* save = m_saves.GetCurrentSave();
    save->SetPackageID("Sample");
    const QString folder = save->GetPath();
    ASSERT_TRUE(m_saves.ProcessSaveCurrentToFileInfo(false));
    ASSERT_TRUE(m_core->SaveTable(save->GetPath()));
    const QMap<QString, QString> listed = C_TSaveManager::ReadHashList(folder + "hashfile.lst");
    EXPECT_TRUE(listed.contains("item.vorl"));
    EXPECT_TRUE(listed.contains("property.vorl"));
    ASSERT_TRUE(m_saves.ProcessSaveCurrentToFileInfo(false)); // a dated slot with good files
    // Saving again after the slot was made gives the main folder fresh files with matching hashes,
    // so the append below is what makes item.vorl disagree with its entry.
    ASSERT_TRUE(m_core->SaveTable(save->GetPath()));
    QFile item(folder + "item.vorl");
    ASSERT_TRUE(item.open(QIODevice::Append));
    item.write("damage");
    // Closing flushes the appended bytes to disk, so the load below hashes the damaged file.
    item.close();
    m_saves.ClearCurrent();

    LogCapture log;
    EXPECT_TRUE(m_core->InternalLoadProject(0x600e));
    EXPECT_TRUE(log.Contains("Invalid Hash for file " + folder + "item.vorl")) << log.Text().toStdString();
    C_TSave* current = m_saves.GetCurrentSave();
    EXPECT_TRUE(current->GetPathForFiles().startsWith(folder + "Backup/Backup-")) << log.Text().toStdString();
    EXPECT_TRUE(C_TSaveManager::ReadHashList(current->GetHashFile()).contains("item.vorl"));
    EXPECT_FALSE(log.Contains("fails"));

    // An older list, without the item files: the save opens as it did.
    ASSERT_TRUE(m_saves.CreateNewSave("Older"));
    const QString older = m_saves.GetCurrentSave()->GetPath();
    ASSERT_TRUE(m_saves.ProcessSaveCurrentToFileInfo(false));
    // Written without RecordFileHash, so the list has no entry to compare with, and the missing
    // entry must not stop the load.
    Write(older + "item.vorl", "5.2\n");
    const unsigned long long olderId = m_saves.GetCurrentSaveId();
    EXPECT_FALSE(C_TSaveManager::ReadHashList(older + "hashfile.lst").contains("item.vorl"));
    EXPECT_TRUE(m_saves.LoadSave(olderId, true));
}

} // namespace
