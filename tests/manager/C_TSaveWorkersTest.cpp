/*
 * Exercises the two workers that write a project save in the background, C_TAutoSave and
 * C_TSaveAndExport, on real folders. The fixture puts its own save manager and an event recorder
 * into the core; a test then makes a project, hands the worker cloned resource and item tables and
 * polls IsBusy until the write has ended. HeldItems parks a save between two semaphores when a
 * test must look at the folder or the worker in mid-save. The failure tests limit the disk or lay
 * out by hand what a killed write leaves, then compare whole folders byte for byte. The core holds
 * plain pointers to objects of the fixture or of the test, so these are taken out again before the
 * objects go.
 */
#include "manager/C_TAutoSave.h"
#include "manager/C_TSave.h"
#include "manager/C_TSaveAndExport.h"
#include "manager/C_TSaveManager.h"

#include "contacts/C_TRoomChat.h"
#include "global/CoreMessageIds.h"
#include "items/C_TItem.h"
#include "items/C_TItemManager.h"
#include "manager/CoreFixture.h"
#include "manager/JoinSessionFakes.h"
#include "renderer/C_TRendererView2DM.h"
#include "resources/C_TResourceManager.h"
#include "support/C_TImageSoftRenderer.h"
#include "support/FolderFiles.h"
#include "support/FullDisk.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TestClock.h"
#include "support/WaitUntil.h"
#include "utils/C_TDatetime.h"
#include "zek/C_TEventManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>

#include <atomic>
#include <functional>
#include <thread>

#include <sys/mount.h>

namespace {

// An item table whose save waits for the test's go, so a save can be held
// in progress.
class HeldItems : public C_TItemManager
{
public:
    explicit HeldItems(I_TResourceManager* resources)
        : C_TItemManager(resources, nullptr)
    {
    }
    // Blocks its caller between the two semaphores: s_entered tells the test that the save has
    // begun, s_go lets it continue. Each held save needs one s_go.release(), or the worker stays
    // inside this call and never gets idle.
    bool Save(const QString& path) override
    {
        s_entered.release();
        s_go.acquire();
        const bool saved = C_TItemManager::Save(path);
        // Set only after the real write has returned, so a test that reads true knows the item
        // table's part is over, not merely begun.
        s_saved = saved;
        return saved;
    }
    // Static because the object belongs to the worker once the hand-over is accepted; the test
    // must be able to signal and read the result without touching the instance.
    static QSemaphore s_entered;
    static QSemaphore s_go;
    static std::atomic<bool> s_saved;
};
QSemaphore HeldItems::s_entered;
QSemaphore HeldItems::s_go;
std::atomic<bool> HeldItems::s_saved{false};

class SaveRecordingEvents : public C_TEventManager
{
public:
    // Records the event without calling the base class, so nothing reacts to it and the test reads
    // what was announced from the list.
    void AddEvent(const S_TEvent& event) override { m_events.append(event); }
    QList<S_TEvent> m_events;
};

class SaveWorkersTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // The core's own managers are kept aside and put back in TearDown; the replacements are
        // members of the fixture and end with it.
        m_kept = m_core->m_saveManager;
        m_core->m_saveManager = &m_saves;
        m_keptEvents = m_core->m_eventManager;
        m_core->m_eventManager = &m_events;
        // The semaphores outlive each test. A permit left in s_go would let the next held save run
        // straight through, and one left in s_entered would report a save that has not begun.
        // Acquiring exactly what is available empties them without blocking.
        HeldItems::s_entered.acquire(HeldItems::s_entered.available());
        HeldItems::s_go.acquire(HeldItems::s_go.available());
        HeldItems::s_saved = false;
        // The file browser is a stub that records the folder it is shown.
        const QString bin = m_user.Path() + "bin/";
        QDir().mkpath(bin);
        QFile opener(bin + "xdg-open");
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        // The script appends its first argument to a file named "opened" in its own folder, so no
        // real file browser starts during the tests.
        opener.write("#!/bin/sh\necho \"$1\" >> \"$(dirname \"$0\")/opened\"\n");
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_path = qgetenv("PATH");
        // The stub's folder comes first in PATH, so a lookup of xdg-open finds the stub before the
        // system's own; the former entries stay behind it for other programs.
        qputenv("PATH", QFile::encodeName(bin) + ":" + m_path);
    }
    void TearDown() override
    {
        // PATH and the core's pointers are put back before the base class tears the core down, so
        // that it never works on the fixture's members.
        qputenv("PATH", m_path);
        m_core->m_eventManager = m_keptEvents;
        m_core->m_saveManager = m_kept;
        CoreFixture::TearDown();
    }
    // A written project save, current.
    QString Project()
    {
        // EXPECT is used here and not ASSERT, because googletest's ASSERT macros return without a
        // value and this method returns a QString.
        EXPECT_TRUE(m_saves.CreateNewProject(0x600d, "Project"));
        m_saves.GetCurrentSave()->SetPackageID("Sample");
        EXPECT_TRUE(m_saves.ProcessSaveCurrentToFileInfo(false));
        // Callers append file names directly to this path, so it has to end with a slash.
        return m_saves.GetCurrentSave()->GetPath();
    }
    static bool Exists(const QString& path) { return QFileInfo::exists(path); }

    // CopyCurrentSave gives the workers a copy taken from here, while the tests keep comparing
    // with the current save held here.
    C_TSaveManager m_saves;
    C_TSaveManager* m_kept = nullptr;
    SaveRecordingEvents m_events;
    C_TEventManager* m_keptEvents = nullptr;
    // The live resource table. Tests hand over a Clone() of it, never the table itself.
    C_TResourceManager m_resources;
    QByteArray m_path;
};

TEST_F(SaveWorkersTest, AnAutoSaveIsDueAfterAFifthOfItsPeriodWithSomeoneAtTheTable)
{
    TestClock clock;
    C_TAutoSave worker(180);
    EXPECT_FALSE(worker.NeedToSave(1)) << "not started";
    worker.Start();
    // A fifth of 180 seconds is 36 seconds, and whole seconds are compared: 36999 ms still counts
    // as 36 and is not yet due, one millisecond more makes 37 and is.
    clock.Advance(36999);
    EXPECT_FALSE(worker.NeedToSave(1)) << "36 whole seconds";
    clock.Advance(1);
    EXPECT_TRUE(worker.NeedToSave(1));
    EXPECT_FALSE(worker.NeedToSave(0)) << "nobody at the table";
    // Another hour makes no difference with nobody at the table: the head count is a condition of
    // its own, not a delay.
    clock.Advance(3600000);
    EXPECT_FALSE(worker.NeedToSave(0));
    worker.Stop();
    // The period ran out long ago, so only the stopped state can make this false.
    EXPECT_FALSE(worker.NeedToSave(1));
    EXPECT_TRUE(worker.wait(2000));
}

TEST_F(SaveWorkersTest, AnAutoSaveWritesTheCopiesIntoItsSlotAndFolder)
{
    const QString folder = Project();
    C_TAutoSave worker(180);
    worker.Start();
    // The item table is built on the cloned resources, so the two copies belong together and are
    // handed over as a pair.
    auto* resources = static_cast<I_TResourceManager*>(m_resources.Clone());
    auto* items = new HeldItems(resources);
    C_TSave save = m_saves.CopyCurrentSave();
    // Changed on the copy alone. Reading 2 back from the disk below therefore shows that the
    // handed-over copy was written, not the manager's current save.
    save.SetSecrecy(2);
    ASSERT_TRUE(worker.SetDataToSave(items, resources, save));
    // From here on the worker is known to be inside the item table's Save. The time limit turns a
    // worker that never gets there into a failure instead of a hang.
    ASSERT_TRUE(HeldItems::s_entered.tryAcquire(1, 5000));
    EXPECT_TRUE(worker.IsBusy());
    EXPECT_FALSE(worker.NeedToSave(1)) << "no copies while a save runs";

    // A second hand-over is refused; its copies stay the caller's.
    LogCapture log;
    auto* otherResources = static_cast<I_TResourceManager*>(m_resources.Clone());
    std::unique_ptr<C_TItemManager> otherItems(new C_TItemManager(otherResources, nullptr));
    EXPECT_FALSE(worker.SetDataToSave(otherItems.get(), otherResources, save));
    EXPECT_TRUE(log.Contains("Datas already set"));
    // The refused copies are freed here, the items before the resources they were built on.
    otherItems.reset();
    delete otherResources;

    HeldItems::s_go.release();
    ASSERT_TRUE(WaitUntil([&] { return !worker.IsBusy(); }, 5000));
    EXPECT_TRUE(HeldItems::s_saved);
    // The last name is the project's earlier save: the write moves it into the AutoSave slot and
    // puts the new files in its place.
    for (const char* name : {"save.vrso", "item.vorl", "res.vorl", "hashfile.lst", "Backup/AutoSave/save.vrso"})
        EXPECT_TRUE(Exists(folder + name)) << name;
    // A new C_TSave is read from the folder, so the value comes from the written file and not from
    // an object in memory.
    EXPECT_EQ(C_TSave(m_saves.GetCurrentSave()->GetRelativeFolder()).GetSecrecy(), 2);
    EXPECT_TRUE(C_TSaveManager::CheckHashList(folder + "hashfile.lst"));
    // The worker's notice reaches the save manager through this thread's event loop, so the
    // version is only looked at once pending events have been delivered.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_saves.GetCurrentSave()->GetVersion(), 3u) << "the catalogue hears of the write";
    worker.Stop();
}

TEST_F(SaveWorkersTest, StopReturnsOnlyOnceTheRunningSaveIsWritten)
{
    Project();
    C_TAutoSave worker(180);
    worker.Start();
    auto* resources = static_cast<I_TResourceManager*>(m_resources.Clone());
    ASSERT_TRUE(worker.SetDataToSave(new HeldItems(resources), resources, m_saves.CopyCurrentSave()));
    ASSERT_TRUE(HeldItems::s_entered.tryAcquire(1, 5000));
    // The gate opens 300 ms later, so Stop is called while the save is still held. A Stop that did
    // not wait would come back with s_saved still false.
    std::thread releaser([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        HeldItems::s_go.release();
    });
    worker.Stop();
    EXPECT_TRUE(HeldItems::s_saved) << "Stop came back before the save ended";
    // A std::thread destroyed while joinable ends the process, so it is joined before the test
    // leaves.
    releaser.join();
    EXPECT_TRUE(worker.wait(2000));
}

TEST_F(SaveWorkersTest, SaveAndExportPaintsInTheHandOverThenWritesTheSaveWholeOnTheWorker)
{
    const QString folder = Project();
    // The renderer is made anew and draws in software at 320 by 240, so the table image can be
    // painted without a display.
    C_TRendererView2DM::Destroy();
    C_TRendererView2DM::Create();
    C_TImageSoftRenderer::Install(320, 240);
    C_TRendererView2DM::getInstance()->OpenRenderer();
    const QString exports = m_user.Path() + "Exports/";
    // The export goes to a folder inside the test's user folder.
    m_core->SetConf(QStringLiteral("ExportSavePath"), exports, false);
    const unsigned long long writtenId = m_saves.GetCurrentSaveId();
    // Kept to prove, while the worker is held, that the save file on disk is still the earlier
    // one.
    const QByteArray previous = FilesOf(folder).value("save.vrso");

    C_TSaveAndExport worker;
    // The first flag asks for the project save, the second for the export.
    worker.Start(true, true);
    ASSERT_TRUE(worker.NeedToWork());
    auto* resources = static_cast<I_TResourceManager*>(m_resources.Clone());
    auto* items = new HeldItems(resources);
    ASSERT_TRUE(worker.SetDataToSave(items, resources));
    // The export is done in the hand-over, on this thread; the save folder
    // still holds its last save while the worker writes the new one.
    const C_TSave written = *m_saves.GetCurrentSave();
    // The worker has not been let go yet, so a picture found here can only have been painted
    // before SetDataToSave returned. Its name is the save's date, an underscore and the save's
    // name.
    EXPECT_TRUE(Exists(worker.GetExportFolder() + "/" + written.GetDate().toString("yyyy-MM-dd") + "_Project.jpg"));
    EXPECT_TRUE(
        worker.GetExportFolder().startsWith(exports + QDate::currentDate().toString("yyyy-MM-dd") + " Project"));
    // The hand-over has used up the request, so a caller that asks again does not hand over a
    // second set of copies while the first is being written.
    EXPECT_FALSE(worker.NeedToWork());
    ASSERT_TRUE(HeldItems::s_entered.tryAcquire(1, 5000));
    // With the worker held, the folder must look untouched: the old save file, no item table, no
    // backup. New files may only appear once all of them can be put in place.
    EXPECT_EQ(FilesOf(folder).value("save.vrso"), previous);
    EXPECT_FALSE(Exists(folder + "item.vorl")) << "the tables are the worker's";
    EXPECT_FALSE(Exists(folder + "Backup/"));
    HeldItems::s_go.release();
    ASSERT_TRUE(WaitUntil([&] { return !worker.IsBusy(); }, 5000));
    for (const char* name : {"save.vrso", "item.vorl", "res.vorl", "view.vorl", "preview.jpg"})
        EXPECT_TRUE(Exists(folder + name)) << name;
    EXPECT_TRUE(C_TSaveManager::CheckHashList(folder + "hashfile.lst"));
    EXPECT_TRUE(C_TSaveManager::ReadHashList(folder + "hashfile.lst").contains("view.vorl"));
    // Exactly one backup, the save made by Project(), although this worker does not use the
    // AutoSave slot's name here.
    EXPECT_EQ(QDir(folder + "Backup/").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    // The closing event is waited for separately and not assumed to be there as soon as IsBusy
    // turns false.
    ASSERT_TRUE(WaitUntil([&] { return !m_events.m_events.isEmpty(); }, 5000));
    EXPECT_EQ(m_events.m_events.first().m_type, S_TEvent::FinishSaveMeeting);
    EXPECT_TRUE(m_events.m_events.first().m_bValue) << "save and export both done";
    // A written save is followed by a new current one: it has another id, names the written one as
    // its parent and stays in the same folder.
    EXPECT_NE(m_saves.GetCurrentSaveId(), writtenId);
    EXPECT_EQ(m_saves.GetCurrentSave()->GetPath(), folder) << "the continuation keeps the folder";
    EXPECT_EQ(m_saves.GetCurrentSave()->GetParentID(), writtenId);
    // The renderer is closed before the software renderer and the view are destroyed, so the next
    // test starts without them.
    C_TRendererView2DM::getInstance()->CloseRenderer();
    C_TRenderer2DQtSoft::Destroy();
    C_TRendererView2DM::Destroy();
}

// The disk fills up under the meeting's save: the folder keeps its last save
// whole (the one the saves list lists) and no backup is made of it; the
// person is told why in a box, the script hears that nothing was saved, and
// the current save stays the one to write, in the same folder.
TEST_F(SaveWorkersTest, SaveAndExportOnAFullDiskKeepsTheLastSaveAndTellsThePersonWhy)
{
    const QString folder = Project();
    RecordingGUI gui;
    m_core->m_adminGUI = &gui;
    // The whole folder as name and content, so any file that is changed, added or lost shows up in
    // the comparison below.
    const QMap<QString, QByteArray> last = FilesOf(folder);
    const unsigned long long current = m_saves.GetCurrentSaveId();
    // The part of the message before its text: the message id, a 0 and the title, closed by the
    // separator. Cutting off box.size() characters leaves only the text told to the person.
    const QString box = QStringLiteral("%1/0/Meeting not saved#|:|~").arg(CORE_MSG_INFORMATION_BOX);
    // Both no room at all and a very small amount are tried, as a write may fail at its start or
    // after some data went through.
    for (const rlim_t room : {rlim_t(0), rlim_t(40)}) {
        SCOPED_TRACE(room);
        // Emptied for each round, so the first event and the one box counted below belong to this
        // round.
        gui.m_messages.clear();
        m_events.m_events.clear();
        C_TSaveAndExport worker;
        worker.Start(true, false);
        auto* resources = static_cast<I_TResourceManager*>(m_resources.Clone());
        auto* items = new C_TItemManager(resources, nullptr);
        {
            // The limit lasts until the end of the block, and the wait for the worker is inside
            // it: the whole save runs under the limit, the checks after it do not.
            FullDisk full(room);
            ASSERT_TRUE(full.IsValid());
            ASSERT_TRUE(worker.SetDataToSave(items, resources));
            ASSERT_TRUE(WaitUntil([&] { return !worker.IsBusy(); }, 5000));
        }
        ASSERT_TRUE(WaitUntil([&] { return !m_events.m_events.isEmpty(); }, 5000));
        EXPECT_FALSE(m_events.m_events.first().m_bValue);
        EXPECT_EQ(FilesOf(folder), last);
        EXPECT_FALSE(QFileInfo::exists(folder + "Backup/"));
        // A write prepares its files in hidden folders with this prefix beside the save; a failed
        // one must take them away again.
        EXPECT_TRUE(QDir(folder).entryList({".corvale-*"}, QDir::Dirs | QDir::Hidden).isEmpty());
        // A failed save must not move on to a continuation: the same save stays current and can be
        // written again.
        EXPECT_EQ(m_saves.GetCurrentSaveId(), current) << "nothing written, nothing continued";
        QStringList told;
        for (const QString& message : qAsConst(gui.m_messages))
            if (message.startsWith(box))
                told << message.mid(box.size());
        ASSERT_EQ(told.size(), 1) << gui.m_messages.join('\n').toStdString();
        EXPECT_TRUE(told.first().contains(QDir::toNativeSeparators(folder))) << told.first().toStdString();
        EXPECT_TRUE(told.first().contains("its files could not be written. Its last save is kept."))
            << told.first().toStdString();
    }
    // The recorder is local to this test, so the core must let go of it before it ends.
    m_core->m_adminGUI = nullptr;
}

// The table image is named after the save as the export folder is: a name
// holding a path separator still gives its picture, beside the others.
TEST_F(SaveWorkersTest, TheTableImageIsWrittenWhateverTheSavesName)
{
    C_TRendererView2DM::Destroy();
    C_TRendererView2DM::Create();
    C_TImageSoftRenderer::Install(320, 240);
    C_TRendererView2DM::getInstance()->OpenRenderer();
    m_core->SetConf(QStringLiteral("ExportSavePath"), m_user.Path() + "Exports/", false);
    // The slash becomes an underscore and the dots stay: "../up" gives ".._up". The underscore in
    // front of each expected ending is the one that follows the date.
    const struct
    {
        const char* name;
        const char* picture;
    } cases[] = {
        {"Q1/Q2 plan", "_Q1_Q2 plan.jpg"},
        {"../up", "_.._up.jpg"},
    };
    unsigned long long id = 0x700d;
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        // The id is raised first, so the two projects get 0x700e and 0x700f and do not collide.
        ASSERT_TRUE(m_saves.CreateNewProject(++id, QString::fromUtf8(entry.name)));
        C_TSaveAndExport worker;
        // Export only, so the project needs no written save on the disk.
        worker.Start(false, true);
        auto* resources = static_cast<I_TResourceManager*>(m_resources.Clone());
        ASSERT_TRUE(worker.SetDataToSave(new C_TItemManager(resources, nullptr), resources));
        ASSERT_TRUE(WaitUntil([&] { return !worker.IsBusy(); }, 5000));
        // The listing does not go into subfolders: a name whose slash was taken as a folder would
        // leave no picture here and the count would be 0.
        const QStringList pictures = QDir(worker.GetExportFolder()).entryList({QStringLiteral("*.jpg")}, QDir::Files);
        EXPECT_EQ(pictures.size(), 1) << "the picture is in the export folder, not lost";
        for (const QString& picture : pictures)
            EXPECT_TRUE(picture.endsWith(QString::fromUtf8(entry.picture))) << picture.toStdString();
    }
    C_TRendererView2DM::getInstance()->CloseRenderer();
    C_TRenderer2DQtSoft::Destroy();
    C_TRendererView2DM::Destroy();
}

// The table's script adds its part to an export, once, and hears nothing
// of a save alone.
TEST_F(SaveWorkersTest, TheTablesScriptHearsOfEachExportOnly)
{
    Project();
    m_core->SetConf(QStringLiteral("ExportSavePath"), m_user.Path() + "Exports/", false);
    RecordingPackages* packages = RecordingPackages::Install();
    ASSERT_TRUE(packages->Load(QStringLiteral("Board")));
    // A reference to the script bridge's own list, so clearing it and reading it act on what the
    // bridge records.
    QStringList& calls = packages->Current()->m_bridge.m_calls;
    for (const bool exporting : {false, true}) {
        SCOPED_TRACE(exporting ? "save and export" : "save alone");
        calls.clear();
        C_TSaveAndExport worker;
        worker.Start(true, exporting);
        auto* resources = static_cast<I_TResourceManager*>(m_resources.Clone());
        ASSERT_TRUE(worker.SetDataToSave(new C_TItemManager(resources, nullptr), resources));
        ASSERT_TRUE(WaitUntil([&] { return !worker.IsBusy(); }, 5000));
        // The full list is compared, so a second "export" or any other call fails the test just as
        // a lost one does.
        EXPECT_EQ(calls, exporting ? QStringList{QStringLiteral("export")} : QStringList());
    }
    I_TPackageManager::Destroy();
}

TEST_F(SaveWorkersTest, AnExportAloneLeavesTheSaveFolderAlone)
{
    const QString folder = Project();
    const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    const unsigned long long id = m_saves.GetCurrentSaveId();
    m_core->SetConf(QStringLiteral("ExportSavePath"), m_user.Path() + "Exports/", false);
    C_TSaveAndExport worker;
    worker.Start(false, true);
    auto* resources = static_cast<I_TResourceManager*>(m_resources.Clone());
    ASSERT_TRUE(worker.SetDataToSave(new C_TItemManager(resources, nullptr), resources));
    // Waits for the event and not for IsBusy, since its value is what gets checked next.
    ASSERT_TRUE(WaitUntil([&] { return !m_events.m_events.isEmpty(); }, 5000));
    // No renderer was opened in this test, so the image cannot be painted and the export counts as
    // failed. The save folder and the current id must stay the same even then.
    EXPECT_FALSE(m_events.m_events.first().m_bValue) << "no table image without a display";
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), before);
    EXPECT_EQ(m_saves.GetCurrentSaveId(), id);
}

// The worker writes its copies while this thread keeps changing the live
// table, as the core's tick does: nothing of the live table is shared with
// the copies (the thread sanitizer build checks it).
TEST_F(SaveWorkersTest, TheWorkerWritesItsCopiesWhileTheLiveTableChanges)
{
    const QString folder = Project();
    C_TItemManager live(&m_resources, nullptr);
    live.AddItem(static_cast<I_TSynchItem*>(new C_TItem(&live, 1)));
    std::vector<I_TItem*> items;
    for (int i = 0; i < 200; ++i) {
        // Each of the 200 items gets its own id, counted up from the start of the user's global
        // block.
        I_TItem* item = live.CreateItem(1, false, C_TSynchCommonManager::kUserGlobalBlock + i);
        item->CreateProperty(PROPERTY_POSITION_VALUE, I_TProperty::TDouble, 5, false);
        items.push_back(item);
    }
    C_TAutoSave worker(180);
    worker.Start();
    // The same worker is used three times; each hand-over is accepted because the loop below ran
    // until the one before had ended.
    for (int round = 0; round < 3; ++round) {
        auto* resources = static_cast<I_TResourceManager*>(m_resources.Clone());
        // The cloned items are tied to the cloned resources and not to m_resources, so the
        // worker's pair has no link back to the live table.
        ASSERT_TRUE(worker.SetDataToSave(live.Clone(resources), resources, m_saves.CopyCurrentSave()));
        float x = 0;
        // This loop has to keep writing, so it cannot use WaitUntil and carries its own limit of
        // ten seconds.
        QElapsedTimer bound;
        bound.start();
        while (worker.IsBusy()) {
            ASSERT_LT(bound.elapsed(), 10000) << "the save never ended";
            // Every live item is written to over and over during the save; an item or property
            // shared with the copies would be read and written by two threads at once.
            for (I_TItem* item : items)
                item->SetPropertyValue(PROPERTY_POSITION_VALUE, 0, x, true);
            x += 1;
            QCoreApplication::processEvents();
        }
    }
    worker.Stop();
    EXPECT_TRUE(C_TSaveManager::CheckHashList(folder + "hashfile.lst"));
    EXPECT_TRUE(QFileInfo::exists(folder + "item.vorl"));
    live.Shut();
}

TEST_F(SaveWorkersTest, AnAutoSaveWritesTheRoomChatEvenWhenTheChatIsGoneMeanwhile)
{
    const QString folder = Project();
    C_TAutoSave worker(180);
    worker.Start();
    auto* resources = static_cast<I_TResourceManager*>(m_resources.Clone());
    auto* items = new HeldItems(resources);
    auto chat = std::make_unique<C_TRoomChat>(1);
    C_TDatetime when(QDateTime::currentDateTimeUtc());
    chat->AddMessage(0xa, QStringLiteral("kept"), when, 255);
    // The history is handed over, not the chat, so the save can outlast the chat object.
    ASSERT_TRUE(worker.SetDataToSave(items, resources, m_saves.CopyCurrentSave(), chat->ShareHistory()));
    ASSERT_TRUE(HeldItems::s_entered.tryAcquire(1, 5000));
    // The next room replaces the room chat while its save is being written.
    chat.reset();
    // The save is let go only after the chat object has been destroyed, so the history has to be
    // kept alive by the worker's share.
    HeldItems::s_go.release();
    ASSERT_TRUE(WaitUntil([&] { return !worker.IsBusy(); }, 5000));
    QFile saved(folder + "chat.txt");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("\"kept\""));
    worker.Stop();
}

// Hands the worker copies of an empty table and waits for their save.
::testing::AssertionResult AutoSaveOnce(C_TAutoSave& worker, C_TResourceManager& live, const C_TSave& save)
{
    // Success means only that the hand-over was accepted and the worker became idle again. A save
    // that failed on a full disk passes too, so callers check the files, the log or the boxes
    // themselves.
    auto* resources = static_cast<I_TResourceManager*>(live.Clone());
    auto* items = new C_TItemManager(resources, nullptr);
    if (!worker.SetDataToSave(items, resources, save))
        return ::testing::AssertionFailure() << "hand-over refused";
    if (!WaitUntil([&] { return !worker.IsBusy(); }, 10000))
        return ::testing::AssertionFailure() << "the save never ended";
    return ::testing::AssertionSuccess();
}

// The disk fills up during an auto-save: the save reports the failure and
// leaves the project's files and its last backup as they were; nothing is
// called a backup, and no part of the new save stays behind.
TEST_F(SaveWorkersTest, AnAutoSaveOnAFullDiskKeepsTheLastSaveAndItsBackup)
{
    const QString folder = Project();
    C_TAutoSave worker(180);
    worker.Start();
    // One good auto-save first: it fills the slot, so there is a backup that the failing saves
    // could damage.
    ASSERT_TRUE(AutoSaveOnce(worker, m_resources, m_saves.CopyCurrentSave()));
    const QMap<QString, QByteArray> saved = FilesOf(folder);
    const QMap<QString, QByteArray> backup = FilesOf(folder + "Backup/AutoSave/");
    ASSERT_TRUE(saved.contains("item.vorl") && saved.contains("res.vorl")) << saved.keys().join(' ').toStdString();
    ASSERT_TRUE(backup.contains("save.vrso"));

    for (const rlim_t room : {rlim_t(0), rlim_t(40)}) {
        SCOPED_TRACE(room);
        LogCapture log;
        {
            FullDisk full(room);
            ASSERT_TRUE(full.IsValid());
            // Passes although nothing can be written: the worker has to end the failed save and
            // take the next hand-over.
            ASSERT_TRUE(AutoSaveOnce(worker, m_resources, m_saves.CopyCurrentSave()));
        }
        EXPECT_EQ(FilesOf(folder), saved);
        EXPECT_EQ(FilesOf(folder + "Backup/AutoSave/"), backup);
        EXPECT_TRUE(C_TSaveManager::CheckHashList(folder + "hashfile.lst"));
        EXPECT_FALSE(log.Contains("backup done")) << log.Text().toStdString();
        EXPECT_TRUE(log.Contains("Error while saving file info")) << log.Text().toStdString();
        EXPECT_TRUE(QDir(folder).entryList({".corvale-*"}, QDir::Dirs | QDir::Hidden).isEmpty());
    }

    // With room again, the next auto-save is written and the last one kept.
    ASSERT_TRUE(AutoSaveOnce(worker, m_resources, m_saves.CopyCurrentSave()));
    // The slot now holds the item table that was the project's before this write, so the backup
    // moved on by exactly one save.
    EXPECT_EQ(FilesOf(folder + "Backup/AutoSave/")["item.vorl"], saved["item.vorl"]);
    EXPECT_TRUE(C_TSaveManager::CheckHashList(folder + "hashfile.lst"));
    worker.Stop();
}

// A tmpfs mounted for a test (root only), unmounted when it goes.
class SmallMount
{
public:
    // Mounting fails without root. That is only noted in m_mounted, so the test can ask Mounted()
    // and skip.
    SmallMount(const QString& path, unsigned long flags)
        : m_path(QFile::encodeName(path))
    {
        QDir().mkpath(path);
        m_mounted = ::mount("tmpfs", m_path.constData(), "tmpfs", flags, "size=64k") == 0;
    }
    // Only a mount that was made is undone. MNT_DETACH takes it out of the tree at once, even if
    // something still has it open.
    ~SmallMount()
    {
        if (m_mounted)
            ::umount2(m_path.constData(), MNT_DETACH);
    }
    // A copy would unmount the same path a second time.
    SmallMount(const SmallMount&) = delete;
    SmallMount& operator=(const SmallMount&) = delete;
    bool Mounted() const { return m_mounted; }

private:
    QByteArray m_path;
    bool m_mounted = false;
};

// The person is told the true cause: a read-only disk (whose free space
// reads 0) is not told as a full one.
TEST(AutoSaveFailure, TheReasonToldIsTheDisksTrueState)
{
    // Declared before the mounts and so destroyed after them: the folders are unmounted before the
    // temporary folder is removed.
    TempFolder folder;
    const SmallMount readOnly(folder.File("readonly"), MS_RDONLY);
    // Nothing is written into this mount; with its 64k in all it is expected to be told as full
    // from the start.
    const SmallMount full(folder.File("full"), 0);
    if (!readOnly.Mounted() || !full.Mounted())
        GTEST_SKIP() << "mounting a tmpfs takes root";
    ASSERT_TRUE(folder.Write("writable/.keep", ""));
    struct S_TCase
    {
        const char* folder;
        const char* reason;
    };
    // None of the Project folders is created, so the reason has to be found from the disk or
    // folder that would hold them.
    const S_TCase cases[] = {
        {"readonly/Project/", "its folder cannot be written to"},
        {"full/Project/", "the disk holding it is full"},
        {"writable/Project/", "its files could not be written"},
    };
    for (const S_TCase& c : cases)
        EXPECT_EQ(C_TAutoSave::FailureReason(folder.File(c.folder)), QLatin1String(c.reason)) << c.folder;
}

// The person learns that the meeting is not saved any more, and why, at the
// first failure of each streak: not at every later failure, again once a save
// got through in between.
TEST_F(SaveWorkersTest, AFailingAutoSaveIsToldToThePersonOncePerFailureStreak)
{
    const QString folder = Project();
    RecordingGUI gui;
    m_core->m_adminGUI = &gui;
    const QString box = QStringLiteral("%1/0/Meeting not saved#|:|~").arg(CORE_MSG_INFORMATION_BOX);
    // Filters the messages anew at each call, so the same lambda can be polled in WaitUntil and
    // counted afterwards.
    const auto told = [&] {
        QStringList boxes;
        for (const QString& message : qAsConst(gui.m_messages))
            if (message.startsWith(box))
                boxes << message.mid(box.size());
        return boxes;
    };
    C_TAutoSave worker(180);
    worker.Start();
    // In round one three failures give one box and the good save after them adds none, so the
    // count is 1; round two needs a new box and brings it to 2.
    for (int streak = 1; streak <= 2; ++streak) {
        SCOPED_TRACE(streak);
        {
            FullDisk full(0);
            ASSERT_TRUE(full.IsValid());
            for (int failure = 0; failure < 3; ++failure)
                ASSERT_TRUE(AutoSaveOnce(worker, m_resources, m_saves.CopyCurrentSave()));
        }
        ASSERT_TRUE(WaitUntil([&] { return told().size() >= streak; }, 5000));
        // Runs after the limit is gone, so this save gets through and ends the streak. Without it
        // the second round would continue the first and tell nothing.
        ASSERT_TRUE(AutoSaveOnce(worker, m_resources, m_saves.CopyCurrentSave()));
        // Delivers boxes that are still queued, so one too many would be counted here and not slip
        // past.
        QCoreApplication::processEvents();
        EXPECT_EQ(told().size(), streak);
    }
    worker.Stop();
    m_core->m_adminGUI = nullptr;
    const QString text = told().value(0);
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(folder))) << text.toStdString();
    EXPECT_TRUE(text.contains("its files could not be written")) << text.toStdString();
}

// A client killed in the middle of an auto-save leaves a save folder that is
// read as one whole save: the previous one when the new one was not complete,
// the new one when it was and only its swap was cut short. The next start
// tells the person opening it.
TEST_F(SaveWorkersTest, AKilledAutoSaveLeavesTheLastWholeSaveAndThePersonIsTold)
{
    const QString folder = Project();
    const QString slot = folder + "Backup/AutoSave/";
    C_TAutoSave worker(180);
    worker.Start();
    ASSERT_TRUE(AutoSaveOnce(worker, m_resources, m_saves.CopyCurrentSave()));
    // The folder is rearranged by hand from here on, so no worker may be running on it.
    worker.Stop();
    // The newer save a write was putting in place: its item table changed.
    const QMap<QString, QByteArray> previous = FilesOf(folder);
    const QMap<QString, QByteArray> previousBackup = FilesOf(slot);
    TempFolder scratch;
    for (auto it = previous.cbegin(); it != previous.cend(); ++it) {
        // The hash list is left out because it describes the old item table; the newer save gets
        // its own below.
        if (it.key() != "hashfile.lst") {
            ASSERT_TRUE(scratch.Write(it.key(), it.value()));
        }
    }
    ASSERT_TRUE(scratch.Write("item.vorl", previous["item.vorl"] + "newer"));
    // The names are listed once, before the first hash is recorded, so the list file made on the
    // way is not hashed itself.
    for (const QString& name : QDir(scratch.Path()).entryList(QDir::Files))
        ASSERT_TRUE(C_TSaveManager::RecordFileHash(scratch.File(name)));
    const QMap<QString, QByteArray> newer = FilesOf(scratch.Path());

    // Writes the given files into a folder, creating it if needed. An empty third argument means
    // all of them, otherwise only the named ones are placed.
    const auto place = [](const QMap<QString, QByteArray>& files, const QString& into, const QStringList& only = {}) {
        QDir().mkpath(into);
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            if (!only.isEmpty() && !only.contains(it.key()))
                continue;
            QFile file(into + it.key());
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(it.value());
        }
    };
    const auto clear = [](const QString& path, const QStringList& names) {
        for (const QString& name : names)
            QFile::remove(path + name);
    };
    // Each row lays out the folder as a kill at that moment leaves it; finished says whether the
    // newer save must win at the next start.
    const struct
    {
        const char* name;
        std::function<void()> killedAt;
        bool finished;
    } rows[] = {
        {"while the new files were written",
         [&] {
             // Only two of the newer files are there and the folder still carries the name used
             // during writing, so this save is incomplete and has to be dropped.
             place(newer, folder + ".corvale-writing/", {"save.vrso", "item.vorl"});
         },
         false},
        {"once they were whole, before anything moved",
         [&] {
             // The folder's new name says that all files are complete and which backup slot the
             // previous save goes to. The slot has already been emptied for it.
             QDir(slot).removeRecursively();
             place(newer, folder + ".corvale-written-AutoSave/");
         },
         true},
        {"while the previous files moved to the backup",
         [&] {
             // Cut in the middle of the move: the save file and the hash list are already in the
             // slot, the other previous files are still in the project folder.
             QDir(slot).removeRecursively();
             place(previous, slot, {"save.vrso", "hashfile.lst"});
             clear(folder, {"save.vrso", "hashfile.lst"});
             place(newer, folder + ".corvale-written-AutoSave/");
         },
         true},
        {"while the new files moved in",
         [&] {
             // The previous save is wholly in the slot. Of the newer one, the item table has
             // reached the project folder and every other file still waits in the moving folder.
             QDir(slot).removeRecursively();
             place(previous, slot);
             clear(folder, previous.keys());
             place(newer, folder, {"item.vorl"});
             QStringList rest = newer.keys();
             rest.removeOne("item.vorl");
             place(newer, folder + ".corvale-moving/", rest);
         },
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from the same state, so the files the row before left, hidden ones
        // included, are removed before the previous save and its backup are put back.
        clear(folder, QDir(folder).entryList(QDir::Files | QDir::Hidden));
        place(previous, folder);
        QDir(slot).removeRecursively();
        place(previousBackup, slot);
        row.killedAt();

        // The next start reads the folder and opens the project.
        LogCapture log;
        RecordingGUI gui;
        m_core->m_adminGUI = &gui;
        // A new manager has no memory of the project, as after a restart, so it can only go by
        // what lies in the folder.
        C_TSaveManager next;
        m_core->m_saveManager = &next;
        ASSERT_EQ(next.AddCustomSaveToSaveList(folder + "save.vrso", false), 0x600d);
        ASSERT_TRUE(next.LoadSave(0x600d, false));
        m_core->m_adminGUI = nullptr;
        m_core->m_saveManager = &m_saves;

        // Either the swap is completed, with the newer save in the folder and the previous one in
        // the slot, or both are as they were. A mixture of the two saves matches neither.
        EXPECT_EQ(FilesOf(folder), row.finished ? newer : previous);
        EXPECT_EQ(FilesOf(slot), row.finished ? previous : previousBackup);
        EXPECT_TRUE(QDir(folder).entryList({".corvale-*"}, QDir::Dirs | QDir::Hidden).isEmpty());
        EXPECT_TRUE(log.Contains(row.finished ? "put in place is finished" : "an unfinished save was dropped"))
            << log.Text().toStdString();
        // Reading the list and opening the project both happen above, yet the person gets one box,
        // not two.
        ASSERT_EQ(gui.m_messages.size(), 1) << gui.m_messages.join('\n').toStdString();
        EXPECT_TRUE(gui.m_messages.first().startsWith(QStringLiteral("%1/0/").arg(CORE_MSG_INFORMATION_BOX)));
    }
}

} // namespace
