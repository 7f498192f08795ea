/*
 * Checks the paths that the path manager builds for a user's data, cache, themes and packages, and
 * which names and folders it refuses. Init() sets the user folder, from which the save, log and
 * cache paths follow, while configuration values switch the theme and package paths to a developer
 * folder. The tests read the manager as the core fixture has set it up, and change the
 * configuration through the core. The last test runs the core's cleaning of the cache on real
 * files and checks which of them stay.
 */
#include "manager/C_TPathManager.h"

#include "manager/C_TRoom.h"
#include "manager/C_TSave.h"
#include "manager/CoreFixture.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"
#include "utils/C_TLogFile.h"
#include "utils/FileUtils.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace {

using PathManagerTest = CoreFixture;

TEST_F(PathManagerTest, UserFolderForms)
{
    C_TPathManager* paths = C_TPathManager::getInstance();
    EXPECT_EQ(paths->GetUserPath(), m_user.Path());

    // Init() may be called again and then replaces the user folder. A null name gives the local
    // data folder itself; "Sub" adds one folder and a closing slash.
    paths->Init(QString());
    EXPECT_EQ(paths->GetUserPath(), GetLocalAppDataPath());
    paths->Init(QStringLiteral("Sub"));
    EXPECT_EQ(paths->GetUserPath(), GetLocalAppDataPath() + "Sub/");
    EXPECT_TRUE(QDir(GetLocalAppDataPath() + "Sub/Log/sendlog").exists());
    // The per-user folders lie under the test's temporary HOME.
    EXPECT_TRUE(GetLocalAppDataPath().startsWith(QDir::homePath()));
}

TEST_F(PathManagerTest, LayoutMadeByInit)
{
    C_TPathManager* paths = C_TPathManager::getInstance();
    // The path ends in a slash, since all paths here are joined by plain concatenation.
    const QString user = m_user.Path();
    for (const char* folder : {"Log", "Log/sendlog", "cache", "cache/Sessions", "cache/Permanents", "cache/Generated"})
        EXPECT_TRUE(QDir(user + folder).exists()) << folder;
    // The save folder is named but not made by Init(), so code that writes there must expect it to
    // be missing.
    EXPECT_FALSE(QDir(user + "Save").exists());
    EXPECT_EQ(paths->GetSavePath(), user + "Save/");
    // C_TSave holds the folder in a static of its own, which has to agree with GetSavePath().
    EXPECT_EQ(C_TSave::m_saveFolder, user + "Save/");
    EXPECT_EQ(paths->GetCachePath(), user + "cache/");
    EXPECT_EQ(paths->GetCacheForSessionPath(), user + "cache/Sessions/");
    EXPECT_EQ(paths->GetCacheForPermanentRoomPath(), user + "cache/Permanents/");
    EXPECT_EQ(paths->GetGeneratedPath(), user + "cache/Generated/");
    EXPECT_EQ(paths->GetExtractLuaPath(), user + "cache/ELFolder/");
    EXPECT_EQ(paths->GetExportPath(), GetUserDocumentPath() + "corvale/");
    EXPECT_TRUE(QDir(paths->GetExportPath()).exists());
    EXPECT_EQ(paths->GetExportSavePath(), paths->GetExportPath() + "Meetings/");
    // Only the two ends of this path are fixed: the Export folder at the start and the current
    // date as the last folder.
    EXPECT_TRUE(paths->GetExportDocumentPath().startsWith(paths->GetExportPath() + "Export/"));
    EXPECT_TRUE(
        paths->GetExportDocumentPath().endsWith(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + "/"));
    EXPECT_EQ(paths->GetOpenFilePath(), GetUserImagesPath());
    EXPECT_EQ(paths->GetCommonPath(), m_machine.Path());
    EXPECT_TRUE(paths->GetApplicationPath().endsWith('/'));
    EXPECT_EQ(paths->GetLuaConfigPath(), QString());
    // The log folder is compared only when the active log is a file log; with another kind this
    // check is passed over.
    if (auto* log = dynamic_cast<C_TLogFile*>(GetLogInterface())) {
        EXPECT_EQ(log->GetPath(), user + "Log/");
    }
}

TEST_F(PathManagerTest, UniqueCacheNames)
{
    // Time stands still until Advance(), so the first two names share their time part and differ
    // only in the counter.
    TestClock clock;
    C_TPathManager* paths = C_TPathManager::getInstance();
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(QByteArrayLiteral("photo.png"), QCryptographicHash::Sha1).toHex());
    // A name is the folder, the time in hexadecimal, the SHA-1 of the given name in hexadecimal
    // and a counter. The extension is not kept: "photo.png" survives only in the digest.
    const QString stem = paths->GetGeneratedPath() + QString::number(clock.Now(), 16) + digest;
    const QString first = paths->GetUniqueCacheFilename(QStringLiteral("photo.png"));
    const QString second = paths->GetUniqueCacheFilename(QStringLiteral("photo.png"));
    // The suffixes 0 and 1 hold only if this manager has handed out no name before.
    EXPECT_EQ(first, stem + "0");
    EXPECT_EQ(second, stem + "1");
    // The counter does not start again with a new time: it goes on from 1 to 2.
    clock.Advance(1);
    EXPECT_EQ(paths->GetUniqueCacheFilename(QStringLiteral("photo.png")),
              paths->GetGeneratedPath() + QString::number(clock.Now(), 16) + digest + "2");
    // Only a name is handed out. No file is made to reserve it.
    EXPECT_FALSE(QFileInfo::exists(first));
}

TEST_F(PathManagerTest, PackagePathsAndTheDeveloperSwitch)
{
    C_TPathManager* paths = C_TPathManager::getInstance();
    m_core->SetConf(QStringLiteral("CUSTOM_DEV_PATH"), QStringLiteral("/dev/custo/"), false);
    const QString extracted = m_user.Path() + "cache/ELFolder/";

    // The developer folder is used only when both switches are 1; either one alone changes no
    // path.
    const struct
    {
        int devMode;
        int themeCustom;
        bool custom;
    } modes[] = {{0, 0, false}, {1, 0, false}, {0, 1, false}, {1, 1, true}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(QStringLiteral("dev %1 theme %2").arg(mode.devMode).arg(mode.themeCustom).toStdString());
        m_core->SetConf(C_TMain::DEV_MODE, mode.devMode, false);
        m_core->SetConf(C_TMain::THEME_CUSTOM, mode.themeCustom, false);
        const QString main = mode.custom ? QStringLiteral("/dev/custo/Main/") : extracted + "Main/";
        EXPECT_EQ(paths->GetThemesPath(),
                  mode.custom ? QStringLiteral("/dev/custo/Themes/") : QStringLiteral(":/Vorlequin/Themes/"));
        EXPECT_EQ(paths->GetThemePath(), mode.custom ? QStringLiteral("/dev/custo/Themes/Default/")
                                                     : QStringLiteral(":/Vorlequin/Themes/Default/"));
        EXPECT_EQ(paths->GetLuaLibrariesPath(),
                  mode.custom ? QStringLiteral("/dev/custo/TLibraries/") : extracted + "TLibraries/");
        EXPECT_EQ(paths->GetLuaMainPath(), main);
        EXPECT_EQ(paths->GetResMainPath(), main);
        EXPECT_EQ(paths->GetLuaPackagePath(QStringLiteral("Main")), main);
        // A null name means the home package, just as "Main" does.
        EXPECT_EQ(paths->GetLuaPackagePath(QString()), main);
        EXPECT_EQ(paths->GetResPackagePath(QString()), main);
        // The comparison with "Main" minds the case: "main" is an ordinary package under
        // Packages/. Neither it nor "Chess" moves in the fourth mode, because the package setting
        // is still to come.
        EXPECT_EQ(paths->GetLuaPackagePath(QStringLiteral("main")), extracted + "Packages/main/");
        EXPECT_EQ(paths->GetResPackagePath(QStringLiteral("Chess")), QStringLiteral(":/QRCPackage/Chess/"));
    }

    // A package in developer mode needs a room whose record is of kind 0.
    m_core->SetConf(C_TMain::PACKAGE_CUSTOM, 1, false);
    m_core->SetConf(QStringLiteral("CurrentPackagECustom"), QStringLiteral("Chess"), false);
    // Both package settings are now in place, but the core has no room yet, so the resource path
    // still holds.
    EXPECT_EQ(paths->GetResPackagePath(QStringLiteral("Chess")), QStringLiteral(":/QRCPackage/Chess/"));
    C_TRoom room;
    m_core->m_room = &room;
    EXPECT_EQ(paths->GetResPackagePath(QStringLiteral("Chess")), QStringLiteral("/dev/custo/Packages/Chess/"));
    EXPECT_EQ(paths->GetLuaPackagePath(QStringLiteral("Chess")), QStringLiteral("/dev/custo/Packages/Chess/"));
    // "Go" is not the package named in the configuration, so it keeps its extracted path.
    EXPECT_EQ(paths->GetLuaPackagePath(QStringLiteral("Go")), extracted + "Packages/Go/");
    C_ZEKRoomItem permanent;
    // With kind 1 the developer path is given up again, though no setting has changed.
    permanent.m_room.m_kind = 1;
    room.SetRoomInfo(permanent);
    EXPECT_EQ(paths->GetResPackagePath(QStringLiteral("Chess")), QStringLiteral(":/QRCPackage/Chess/"));
    // The room is a local of this test, and the fixture's teardown runs after it is gone, so the
    // core must not keep the pointer.
    m_core->m_room = nullptr;
}

TEST_F(PathManagerTest, OnlyFoldersInsideARealFolderMayBeRemovedWhole)
{
    // A path must be absolute and is judged by where it leads: "/tmp/x/.." means "/tmp", which is
    // refused as a folder directly under the root. The home folder itself is refused too, while a
    // folder deeper inside it is accepted.
    const struct
    {
        QString path;
        bool removable;
    } cases[] = {
        {QString(), false},
        {QStringLiteral("/"), false},
        {QStringLiteral("//"), false},
        {QStringLiteral("/tmp"), false},
        {QStringLiteral("/tmp/x/.."), false},
        {QStringLiteral("relative/cache/"), false},
        {QDir::homePath() + QStringLiteral("/"), false},
        {QDir::homePath() + QStringLiteral("/.cache/corvale/"), true},
        {m_user.Path() + QStringLiteral("cache/"), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(C_TPathManager::IsRemovableFolder(c.path), c.removable) << c.path.toStdString();
}

TEST_F(PathManagerTest, PackageNamesThatLeaveTheirFolderAreRefused)
{
    C_TPathManager* paths = C_TPathManager::getInstance();
    // The list mixes both kinds of slash, an absolute path, dots and control characters. "ok.." is
    // refused although it leads to no parent folder, while the single dot of "v1.2" passes below.
    for (const char* name : {"../x", "..", ".", "a/b", "a\\b", "/etc", "x/../../y", "..\\..\\y", "ok..", "Chess\n",
                             "Ch\ress", "\x1b[31mChess", "Ch\x7f", "tab\there"}) {
        // A new capture for each name keeps the counts apart: one line from each of the two calls
        // makes 2.
        LogCapture log;
        // Null, not "" (which a caller appending a file name would turn into
        // a path inside the working folder): callers that write or remove
        // test isNull() first.
        EXPECT_TRUE(paths->GetLuaPackagePath(QString::fromLatin1(name)).isNull()) << name;
        EXPECT_TRUE(paths->GetResPackagePath(QString::fromLatin1(name)).isNull()) << name;
        EXPECT_EQ(log.Count(QStringLiteral("refused package name")), 2) << name;
    }
    EXPECT_EQ(paths->GetLuaPackagePath(QStringLiteral("v1.2")), m_user.Path() + "cache/ELFolder/Packages/v1.2/");
}

TEST_F(PathManagerTest, ChangeOpenFilePath)
{
    C_TPathManager* paths = C_TPathManager::getInstance();
    m_core->DefaultConf();
    const QString before = paths->GetOpenFilePath();
    // An empty path is ignored altogether: the old value stays and no configuration file is
    // written.
    paths->ChangeOpenFilePath(QString());
    EXPECT_EQ(paths->GetOpenFilePath(), before);
    EXPECT_FALSE(QFile::exists(UserConfPath()));

    paths->ChangeOpenFilePath(QStringLiteral("/data/pictures/"));
    EXPECT_EQ(paths->GetOpenFilePath(), QStringLiteral("/data/pictures/"));
    // The change is already in the user's file, with no separate save call.
    EXPECT_EQ(ReadConf(UserConfPath())[QStringLiteral("OpenFilePath")], QStringLiteral("/data/pictures/"));
}

TEST_F(PathManagerTest, CleanTmpfolderEmptiesSessionsAndGenerated)
{
    // In Sessions and Generated the cleaning reaches files at the top and one folder down:
    // s2/f.png goes, s2/deep/f.png stays. Files whose name starts with a dot stay, and so does the
    // content of .dotdir.
    const char* const kept[] = {
        "cache/Sessions/.keep",         "cache/Sessions/s2/deep/f.png", "cache/Sessions/s3/.hidden",
        "cache/Generated/.dot",         "cache/Permanents/r1/img.png",  "cache/Permanents/top.png",
        "cache/ELFolder/Main/main.lua", "cache/vorl.kessa.conf",        "cache/Sessions/.dotdir/a"};
    // Of the files lying directly in cache, the two .dat files go while the conf file beside them
    // stays.
    const char* const removed[] = {"cache/Sessions/top.png",  "cache/Sessions/s1/a.png", "cache/Sessions/s1/b.png",
                                   "cache/Sessions/s2/f.png", "cache/Generated/g1",      "cache/Generated/sub/g2",
                                   "cache/vrinfo.dat",        "cache/vrpackage.dat"};
    for (const char* file : kept)
        ASSERT_TRUE(m_user.Write(QString::fromLatin1(file), "k"));
    // Asserted, because a file that was never written would later pass as removed.
    for (const char* file : removed)
        ASSERT_TRUE(m_user.Write(QString::fromLatin1(file), "r"));
    // A link to a folder outside the cache: nothing behind it is touched.
    TempFolder outside;
    ASSERT_TRUE(outside.Write(QStringLiteral("precious.txt"), "p"));
    // The link sits at the same level as s1, so a cleaning that followed it would find
    // precious.txt one folder down and delete it.
    ASSERT_TRUE(QFile::link(outside.Path(), m_user.File(QStringLiteral("cache/Sessions/link"))));

    m_core->CleanTmpfolder();

    for (const char* file : kept)
        EXPECT_TRUE(QFileInfo::exists(m_user.File(QString::fromLatin1(file)))) << file;
    for (const char* file : removed)
        EXPECT_FALSE(QFileInfo::exists(m_user.File(QString::fromLatin1(file)))) << file;
    // A folder goes only once it is empty. s1 and sub have lost all their files, but s2 still
    // holds deep and s3 its hidden file, so folders must not be removed with their content.
    EXPECT_FALSE(QDir(m_user.File(QStringLiteral("cache/Sessions/s1"))).exists());
    EXPECT_FALSE(QDir(m_user.File(QStringLiteral("cache/Generated/sub"))).exists());
    EXPECT_TRUE(QDir(m_user.File(QStringLiteral("cache/Sessions/s2"))).exists());
    EXPECT_TRUE(QDir(m_user.File(QStringLiteral("cache/Sessions/s3"))).exists());
    EXPECT_TRUE(QFileInfo::exists(outside.File(QStringLiteral("precious.txt"))));
}

} // namespace
