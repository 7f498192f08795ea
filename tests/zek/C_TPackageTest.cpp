// Packages and the package manager on the resource packages built for the
// tests: extraction into the working folders, the developer cases, the
// table session (referencer, start, items for all, update, shut-down) and
// the refusal of names that could leave the packages' folder.

#include "zek/C_TPackage.h"

#include "file/C_TRccManager.h"
#include "support/ForgedRcc.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TestClock.h"
#include "utils/InstanceCounters.h"
#include "zek/C_TLUABridge.h"
#include "zek/C_TPackageManager.h"
#include "zek/PackageTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMetaObject>
#include <QResource>

#include <lua.hpp>

namespace {

// Loads packages through C_TPackageManager into a temporary folder and checks the files that come
// out, the calls the test host recorded and the log. SetUp copies the package files into the user
// folder and mounts the two descriptions as Qt resources; TearDown destroys the manager first and
// unmounts afterwards. Session tests follow one order: Load, script functions added through
// RunLua, then Start, Update or AreItemForAllLocked. The host's items, slot and user id stand for
// the state of the table, and tests change them between steps to steer the package.
const QString kFixtures = QStringLiteral(CORVALE_PACKAGE_FIXTURES) + "/";

// Every file under folder, as paths relative to it, sorted.
QStringList Tree(const QString& folder)
{
    // Hidden files are listed too, so an unexpected one fails the comparison. Folders are not, and
    // a missing folder gives an empty list. The iterator promises no order, hence the sort.
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

class PackageFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.IsValid());
        // The paths end in a slash because file names are appended to them directly.
        host.userPath = folder.File("user/");
        host.extractPath = folder.File("cache/ELFolder/");
        host.librariesPath = host.extractPath + "TLibraries/";
        // Not an empty statement: the index operator inserts a default item 23. Without it a
        // package's set-up fails with "no package manager item found".
        host.items[23];
        for (const QString& file : {QString("vrzek.dat"), QString("Packages/Sample.dat"),
                                    QString("Packages/Sample_DESC.dat"), QString("Packages/Deep_DESC_DESC.dat")}) {
            // QFile::copy does not create folders, so the target's folder has to exist first.
            QDir().mkpath(QFileInfo(host.userPath + file).path());
            ASSERT_TRUE(QFile::copy(kFixtures + file, host.userPath + file)) << file.toStdString();
        }
        // Descriptions are mounted at start-up; the home package copies them out.
        for (const QString& name : {QString("Sample_DESC"), QString("Deep_DESC_DESC")}) {
            ASSERT_TRUE(QResource::registerResource(host.userPath + "Packages/" + name + ".dat", "/" + name));
        }
    }
    void TearDown() override
    {
        // The manager goes first, while the resources its package was loaded from are still
        // mounted.
        I_TPackageManager::Destroy();
        for (const QString& name : {QString("Sample_DESC"), QString("Deep_DESC_DESC")})
            QResource::unregisterResource(host.userPath + "Packages/" + name + ".dat", "/" + name);
        // Some tests never load these two packages, so this has to cope with a file that was not
        // mounted.
        C_TRccManager::Unregister(host.userPath + "vrzek.dat");
        C_TRccManager::Unregister(host.userPath + "Packages/Sample.dat");
    }
    // May be called as often as needed: Create() keeps an instance that already exists, so every
    // call in a test gives the same manager.
    C_TPackageManager* Manager()
    {
        I_TPackageManager::Create();
        return static_cast<C_TPackageManager*>(I_TPackageManager::getInstance());
    }
    lua_State* StateOf(I_TPackage* package) { return package->GetScriptBridge()->GetLuaState(); }
    void Quiet()
    {
        // Needed before counting a line that may have been logged earlier in the same test.
        clock.Advance(10000);
        log.Clear();
    }

    TestClock clock;
    TempFolder folder;
    TestPackageHost host;
    LogCapture log;
};

TEST_F(PackageFixture, HomePackageExtractsLibrariesHomeAndDescriptions)
{
    // Set before Load(), because the script receives it during its set-up; HOME_PARAMETER is read
    // back below to prove it arrived.
    host.parameter = "from the choice";
    ASSERT_TRUE(Manager()->Load("Main"));
    EXPECT_EQ(Tree(host.extractPath + "TLibraries/"), QStringList({"TSystem/ZEK.lua", "utf8_filenames.lua"}));
    // A description's folder name loses every _DESC ending: Sample_DESC lands in DESC/Sample, and
    // Deep_DESC_DESC in DESC/Deep.
    EXPECT_EQ(Tree(host.extractPath + "Main/"),
              QStringList({"DESC/Deep/about.txt", "DESC/Deep/version.info", "DESC/Sample/description.txt",
                           "DESC/Sample/version.info", "Images/logo.png", "Main.lua", "version.info"}));
    EXPECT_FALSE(QDir(host.extractPath + "Packages").exists());
    // The home package reports its version through a list of its own, so the list for table
    // packages has to stay empty.
    EXPECT_EQ(host.mainVersions, QStringList({"1.4.2"}));
    EXPECT_TRUE(host.packageVersions.isEmpty());
    EXPECT_EQ(host.resourcePath, QString(":/QRCPackage/Main/"));

    I_TPackage* package = I_TPackageManager::getInstance()->GetCurrentPackage();
    ASSERT_NE(package, nullptr);
    EXPECT_EQ(package->GetName(), QString("Main"));
    EXPECT_EQ(package->GetLuaVersion(), QString("5.2"));
    EXPECT_EQ(package->GetPath(), host.extractPath + "Main/");
    lua_getglobal(StateOf(package), "HOME_PARAMETER");
    EXPECT_STREQ(lua_tostring(StateOf(package), -1), "from the choice");
    lua_pop(StateOf(package), 1);
}

TEST_F(PackageFixture, TablePackageExtractsScriptsAndSpreadsheetsOnly)
{
    ASSERT_TRUE(Manager()->Load("Sample"));
    EXPECT_EQ(Tree(host.extractPath + "Packages/Sample/"), QStringList({"Sample.lua", "scores.xls"}));
    EXPECT_FALSE(QDir(host.extractPath + "Main").exists());
    // The version is known although no version.info is among the extracted files.
    EXPECT_EQ(host.packageVersions, QStringList({"Sample v2.0.1"}));
    EXPECT_TRUE(host.devNotices.isEmpty());
}

// A table package from the room's server is written into the cache of every
// participant: one whose entries claim more than they hold, hold more than
// they claim or are too many is refused whole, and nothing of it stays.
TEST_F(PackageFixture, AHostileTablePackageIsRefusedWithNothingOfItKept)
{
    QList<S_TForgedEntry> manyFiles;
    // The "<=" is meant: it makes kMaxExtractedEntries + 1 files, one above the bound even before
    // the two ordinary entries are added.
    for (int i = 0; i <= C_TPackage::kMaxExtractedEntries; ++i)
        manyFiles << S_TForgedEntry{QString("f%1.lua").arg(i), "x", false};
    // The first argument of ForgedZlibBlock is the size an entry claims, the second what its
    // stream holds: 1 MiB against nothing, then 10 bytes against 2097152. The third row has honest
    // sizes and fails by number alone.
    const struct
    {
        const char* name;
        QList<S_TForgedEntry> entries;
    } cases[] = {
        {"an entry claiming 1 MiB that holds an empty stream",
         {{"bomb.lua", ForgedZlibBlock(1024 * 1024, QByteArray()), true}}},
        {"an entry claiming 10 bytes whose stream holds 2 MiB of spaces",
         {{"spaces.lua", ForgedZlibBlock(10, QByteArray(2 * 1024 * 1024, ' ')), true}}},
        {"more files than the bound", manyFiles},
    };
    int row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A name of its own for each row (Hostile1, Hostile2, Hostile3), so that no row can meet
        // the files or the mounted resource of another.
        const QString name = QString("Hostile%1").arg(++row);
        // Two ordinary entries go into each package as well, so an extraction that stopped halfway
        // could leave a file for the check below to find.
        QList<S_TForgedEntry> entries = {{"version.info", "1.0.0", false}, {name + ".lua", "-- table", false}};
        entries << c.entries;
        // Taken by reference to change the paths in place: "spaces.lua" in the second row becomes
        // "QRCPackage/Hostile2/spaces.lua".
        for (S_TForgedEntry& entry : entries)
            entry.path = "QRCPackage/" + name + "/" + entry.path;
        const QString file = host.userPath + "Packages/" + name + ".dat";
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(ForgedRcc(entries));
        // Closed before Load() so that the whole file is on disk when it is mounted.
        out.close();

        Quiet();
        EXPECT_FALSE(Manager()->Load(name));
        EXPECT_FALSE(Manager()->IsPackageLoaded());
        EXPECT_EQ(
            log.Count("C_TPackage::ReplaceFolder() > package refused, nothing extracted from :/QRCPackage/" + name), 1)
            << log.Text().toStdString();
        EXPECT_EQ(host.packageVersions.last(), name + " v1.0.0"); // it was mounted and read
        // The list is empty both when the folder was never made and when it was left with nothing
        // in it; either is accepted.
        EXPECT_EQ(QDir(host.extractPath + "Packages").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList());
        // TearDown knows only the fixture's own packages, so each forged one is unmounted here.
        C_TRccManager::Unregister(file);
    }
}

TEST_F(PackageFixture, ATablePackageAlreadyInPlaceIsNotCopiedAgain)
{
    C_TPackage package("Sample");
    ASSERT_TRUE(package.ExtracLuaPackage());
    const QString target = host.extractPath + "Packages/Sample/";
    // A file the package does not hold serves as a marker: if it is still there after the second
    // call, the folder was not replaced; if it is gone at the end, the copy is new.
    ASSERT_TRUE(folder.Write("cache/ELFolder/Packages/Sample/mine.txt", "kept"));
    EXPECT_TRUE(package.ExtracLuaPackage());
    EXPECT_EQ(Tree(target), QStringList({"Sample.lua", "mine.txt", "scores.xls"}));
    // Its folder gone, it is copied again.
    ASSERT_TRUE(QDir(target).removeRecursively());
    EXPECT_TRUE(package.ExtracLuaPackage());
    EXPECT_EQ(Tree(target), QStringList({"Sample.lua", "scores.xls"}));
}

// A package's files are written while this thread's events run: a Load
// asked for by one of them (a tick, a click) would unload the package whose
// files are being written, and is refused; nothing counts as loaded meanwhile.
TEST_F(PackageFixture, ALoadAskedWhileAPackagesFilesAreWrittenIsRefusedAndTheFirstLoadEnds)
{
    C_TPackageManager* manager = Manager();
    // Both flags start with the value the test does not expect, so it also fails if the queued
    // call never runs.
    bool nestedLoaded = true;
    bool loadedMeanwhile = true;
    // A queued call waits until this thread handles events, which here happens inside the
    // Load("Sample") below. It captures by reference, so it has to run before the test's locals
    // are gone.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            loadedMeanwhile = manager->IsPackageLoaded();
            nestedLoaded = manager->Load("Main");
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(manager->Load("Sample"));
    EXPECT_FALSE(nestedLoaded);
    EXPECT_FALSE(loadedMeanwhile);
    // The line names the package that was refused, not the one being loaded.
    EXPECT_EQ(log.Count("C_TPackageManager::Load() > refused while another package loads: Main"), 1)
        << log.Text().toStdString();
    EXPECT_EQ(manager->GetCurrentPackage()->GetName(), QString("Sample"));
    EXPECT_TRUE(manager->IsPackageLoaded());
    EXPECT_EQ(Tree(host.extractPath + "Packages/Sample/"), QStringList({"Sample.lua", "scores.xls"}));
    EXPECT_FALSE(QDir(host.extractPath + "Main").exists());
    // The host heard the files' progress grow to the whole of the Load.
    ASSERT_FALSE(host.loadProgress.isEmpty());
    EXPECT_EQ(host.loadProgress.last(), 1000);
    // Equal neighbours are allowed, since progress may be reported twice at the same value; only a
    // step back fails.
    for (int i = 1; i < host.loadProgress.size(); ++i)
        EXPECT_LE(host.loadProgress.at(i - 1), host.loadProgress.at(i)) << "at " << i;
}

TEST_F(PackageFixture, DeveloperFoldersAreNeverExtracted)
{
    // With these two settings on, the home package is not extracted, and Load() fails for want of
    // a main script.
    host.conf[18] = 1;
    host.conf[20] = 1;
    ASSERT_FALSE(Manager()->Load("Main")); // nothing extracted, so no main script: no TInitLocal
    EXPECT_FALSE(QDir(host.extractPath).exists());
    // A failed Load() keeps its package, so it is shut down before the next one is loaded.
    I_TPackageManager::getInstance()->Shut();

    // Cleared so that the second half depends on devPackages alone.
    host.conf.clear();
    host.devPackages = QStringList({"Sample"});
    Manager()->Load("Sample");
    EXPECT_FALSE(QDir(host.extractPath + "Packages/Sample").exists());
    EXPECT_EQ(host.devNotices, QStringList({"Sample"}));
    EXPECT_EQ(host.packageVersions, QStringList({"Sample v2.0.1"}));
}

TEST_F(PackageFixture, ShutAndUnloadRemoveTheExtractionAndCountEveryObject)
{
    // The counters run for the whole process and include objects of earlier tests, so only the
    // differences are compared. One created and one deleted for each class means nothing was left
    // behind.
    const int newPackages = NewCounts().value("C_TPackage");
    const int deletedPackages = DeleteCounts().value("C_TPackage");
    const int newBridges = NewCounts().value("C_TLUABridge");
    const int deletedBridges = DeleteCounts().value("C_TLUABridge");
    C_TPackageManager* manager = Manager();
    ASSERT_TRUE(manager->Load("Sample"));
    EXPECT_TRUE(manager->IsPackageLoaded());
    EXPECT_TRUE(QDir(host.extractPath).exists());
    EXPECT_TRUE(manager->Shut());
    EXPECT_FALSE(manager->IsPackageLoaded());
    EXPECT_EQ(manager->GetCurrentPackage(), nullptr);
    // The whole extraction folder goes, libraries included, not just the package's own part.
    EXPECT_FALSE(QDir(host.extractPath).exists());
    EXPECT_EQ(NewCounts().value("C_TPackage") - newPackages, 1);
    EXPECT_EQ(DeleteCounts().value("C_TPackage") - deletedPackages, 1);
    EXPECT_EQ(NewCounts().value("C_TLUABridge") - newBridges, 1);
    EXPECT_EQ(DeleteCounts().value("C_TLUABridge") - deletedBridges, 1);
    // With no package loaded, a second shut-down still succeeds.
    EXPECT_TRUE(manager->Shut());

    // The package is now driven without a manager. Unload() succeeds before any Load() and when
    // repeated, and no bridge remains afterwards.
    C_TPackage package("Sample");
    EXPECT_TRUE(package.Unload());
    EXPECT_TRUE(package.LoadDescription());
    EXPECT_TRUE(package.Load());
    EXPECT_TRUE(package.Unload());
    EXPECT_TRUE(package.Unload());
    EXPECT_EQ(package.GetScriptBridge(), nullptr);
}

TEST_F(PackageFixture, UnsafePackageNamesAreRefusedBeforeAnyPath)
{
    // 65 characters is one more than the longest accepted name, tested below with 64. The last
    // name holds four characters, the fourth a null, which a check that stopped at the null would
    // take for plain "nul".
    const QStringList names = {
        "", ".", "..", "a/b", "a\\b", QString(65, 'x'), "tab\tname", "a..b", QString("nul") + QChar(0)};
    for (const QString& name : names) {
        Quiet();
        EXPECT_FALSE(Manager()->Load(name)) << name.toStdString();
        EXPECT_EQ(log.Count("C_TPackageManager::Load() > refused package name"), 1) << name.toStdString();
        EXPECT_FALSE(Manager()->IsPackageLoaded());
    }
    // No call was recorded and no folder made, so the refusal came before the host was involved.
    EXPECT_TRUE(host.calls.isEmpty());
    EXPECT_FALSE(QDir(host.extractPath).exists());
    EXPECT_TRUE(C_TPackageManager::IsSafePackageName(QString(64, 'x')));
    EXPECT_TRUE(C_TPackageManager::IsSafePackageName("Sample"));
}

TEST_F(PackageFixture, FailingInitKeepsThePackageUntilShut)
{
    // Takes away the item SetUp inserted, which is enough to make the package's set-up fail.
    host.items.remove(23);
    Quiet();
    C_TPackageManager* manager = Manager();
    EXPECT_FALSE(manager->Load("Sample"));
    EXPECT_EQ(log.Count("C_TPackage::Init() > no package manager item found"), 1);
    // A false from Load() does not mean that nothing is loaded: the package stays current until
    // Shut() is called.
    EXPECT_TRUE(manager->IsPackageLoaded());
    ASSERT_NE(manager->GetCurrentPackage(), nullptr);
    // The state was never made: the shut-down goes through the missing-state branch.
    Quiet();
    // The manager answers true although the bridge had no state to close.
    EXPECT_TRUE(manager->Shut());
    EXPECT_EQ(log.Count("C_TLUABridge::Shut() > LUA state NULL"), 1);
}

TEST_F(PackageFixture, ManagerSingletonAndObsoleteOperations)
{
    I_TPackageManager::Create();
    I_TPackageManager* first = I_TPackageManager::getInstance();
    I_TPackageManager::Create();
    // The second Create() leaves the first instance in place, so pointers already held stay valid.
    EXPECT_EQ(I_TPackageManager::getInstance(), first);
    Quiet();
    // These answers come with no package loaded: a count of 1, true from Init() and Update(), null
    // or false from the operations that log themselves as obsolete.
    EXPECT_EQ(first->GetNbPackage(), 1);
    EXPECT_TRUE(first->Init());
    EXPECT_TRUE(first->Update(true, false));
    EXPECT_EQ(first->GetPackage("Main"), nullptr);
    EXPECT_EQ(first->GetPackageIdx(0), nullptr);
    EXPECT_FALSE(first->Unload("Main"));
    EXPECT_FALSE(first->HasUpgradeFailed());
    for (const char* line : {"C_TPackageManager::GetPackage() > OBSOLETE",
                             "C_TPackageManager::GetPackageIdx() > OBSOLETE", "C_TPackageManager::Unload() > OBSOLETE"})
        EXPECT_EQ(log.Count(line), 1) << line;
    EXPECT_TRUE(host.calls.isEmpty());
    I_TPackageManager::Destroy();
    EXPECT_EQ(I_TPackageManager::getInstance(), nullptr);
    // Destroying again when no instance is left must be accepted, as TearDown does the same after
    // this test.
    I_TPackageManager::Destroy();
}

TEST_F(PackageFixture, ReferencerCarriesTheItemsForAll)
{
    ASSERT_TRUE(Manager()->Load("Sample"));
    I_TPackage* package = I_TPackageManager::getInstance()->GetCurrentPackage();
    // The function returns its own argument, so the true below shows that the flag reached the
    // script and came back.
    ASSERT_EQ(RunLua(StateOf(package), "function TInitGlobalRes(fromSave) return fromSave end"), QString());
    EXPECT_TRUE(package->InitGlobalRes(true));
    EXPECT_TRUE(host.calls.contains("items.create(1,0,1024)"));
    EXPECT_TRUE(host.items[1024].flags.value(11));
    // The referencer, item 1024, begins with an empty property 40, so no item for all is listed
    // until the script or the test adds one.
    EXPECT_EQ(host.GetPropertySize(1024, 40), 0);

    // 40 = {0, 7}, and property 7 holds 0 at the local slot: two Error lines, nothing asked, true.
    host.slot = 2;
    // Traced with slot 2: the entry 0 is no valid property, which gives the first line; the entry
    // 7 leads to {11, 12, 0}, whose value at index 2 is 0, which gives the second.
    host.items[1024].properties[40] = {0, 7};
    host.items[1024].properties[7] = {11, 12, 0};
    Quiet();
    EXPECT_TRUE(package->Start());
    EXPECT_EQ(log.Count("C_TPackage::Start() property reference in item referencer invalid"), 1);
    EXPECT_EQ(log.Count("C_TPackage::Start() item reference for all invalid"), 1);
    EXPECT_TRUE(host.acquired.isEmpty());
    EXPECT_TRUE(package->IsStarted());
    EXPECT_TRUE(host.calls.contains("items.start"));
    EXPECT_TRUE(host.calls.contains("resources.start"));
}

TEST_F(PackageFixture, StartWithoutReferencerStillStartsTheTables)
{
    ASSERT_TRUE(Manager()->Load("Sample"));
    I_TPackage* package = I_TPackageManager::getInstance()->GetCurrentPackage();
    Quiet();
    // InitGlobalRes() was not called, so there is no item 1024 to read. Start() answers false but
    // has still started the items and resources.
    EXPECT_FALSE(package->Start());
    EXPECT_EQ(log.Count("C_TPackage::Start() No referencer !"), 1);
    EXPECT_TRUE(host.calls.contains("items.start"));
    EXPECT_TRUE(host.calls.contains("resources.start"));
}

TEST_F(PackageFixture, ItemsForAllAreAskedForUntilOwned)
{
    ASSERT_TRUE(Manager()->Load("Sample"));
    auto* package = static_cast<C_TPackage*>(I_TPackageManager::getInstance()->GetCurrentPackage());
    EXPECT_FALSE(package->AreItemForAllLocked()); // not started: not waiting

    host.slot = 1;
    host.userId = 0xABC;
    // Property 40 names property 7, and slot 1 picks 501 from {500, 501}. That item's owner 0x999
    // is not the user 0xABC, so Start() asks for it once.
    host.items[1024].properties[40] = {7};
    host.items[1024].properties[7] = {500, 501};
    host.items[501].owner = 0x999;
    EXPECT_TRUE(package->Start());
    EXPECT_EQ(host.acquired, QList<unsigned int>({501}));

    EXPECT_FALSE(package->AreItemForAllLocked());
    clock.Advance(1500);
    // Exactly 1500 ms after the request nothing is sent; one more millisecond passes the limit and
    // 501 is asked for again.
    EXPECT_FALSE(package->AreItemForAllLocked());
    EXPECT_EQ(host.acquired.size(), 1); // not yet past 1500 ms
    clock.Advance(1);
    EXPECT_FALSE(package->AreItemForAllLocked());
    EXPECT_EQ(host.acquired, QList<unsigned int>({501, 501}));

    host.items[501].owner = 0xABC;
    log.Clear();
    // True is given only once: the list is emptied at that moment, and the next call gives false
    // because nothing is awaited any more. A caller has to act on the first true.
    EXPECT_TRUE(package->AreItemForAllLocked());
    EXPECT_EQ(log.Count("C_TPackage::AreItemForAllLocked() All user items aquired ! It can starts."), 1);
    EXPECT_TRUE(package->ItemsForAll().isEmpty());
    EXPECT_FALSE(package->AreItemForAllLocked());

    // Unplugged, the start does not wait.
    host.unplugged = true;
    // Nobody owns the item now, so the true below comes from being unplugged and not from
    // ownership.
    host.items[501].owner = 0;
    EXPECT_TRUE(package->Start());
    EXPECT_TRUE(package->AreItemForAllLocked());
}

TEST_F(PackageFixture, UpdateSendsAndRunsTheFrameUnlessPaused)
{
    ASSERT_TRUE(Manager()->Load("Sample"));
    I_TPackage* package = I_TPackageManager::getInstance()->GetCurrentPackage();
    ASSERT_EQ(RunLua(StateOf(package), "FRAMES = 0 function TFrameUpdate() FRAMES = FRAMES + 1 return true end"),
              QString());
    // Drops the calls recorded by Load(), so that the whole list can be compared, order included.
    host.calls.clear();
    // The first argument is handed on as the 1 in both update calls; the second pauses the script,
    // so the tables are updated while FRAMES stays 0.
    EXPECT_TRUE(I_TPackageManager::getInstance()->Update(true, true));
    EXPECT_EQ(host.calls, QStringList({"resources.update(1)", "items.update(1)"}));
    EXPECT_EQ(RunLua(StateOf(package), "assert(FRAMES == 0)"), QString());
    EXPECT_TRUE(package->Update(false, false));
    EXPECT_EQ(RunLua(StateOf(package), "assert(FRAMES == 1)"), QString());

    host.calls.clear();
    I_TPackageManager::getInstance()->Shut();
    // The order is part of the check: images stop first, then the items are shut down, then the
    // resources.
    EXPECT_EQ(host.calls, QStringList({"images.stop", "items.shut", "resources.shut"}));
}

} // namespace
