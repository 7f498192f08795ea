/*
 * Checks how C_TThemesManager lists, mounts, switches and updates themes, using real Qt resource
 * packages and two loopback backends. Package compiles a theme that holds nothing but a version
 * file, Install puts it into the user's Themes folder and ServePackage makes both backends offer
 * it as a download. The tests then drive the manager and read the version file through Qt's
 * resource system, which tells which package is mounted and not just which file lies on the disk.
 * Mounted resources are shared by the whole process, so TearDown unregisters them.
 */
#include "manager/C_TThemesManager.h"

#include "file/C_TRccManager.h"
#include "global/CoreMessageIds.h"
#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"
#include "network/BackendFixture.h"
#include "network/C_TLoginManager.h"
#include "network/C_TVorlBE.h"
#include "network/s_TPackageInfo.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Trimmed because the version file ends with a newline. A path that no mounted package provides
// gives an empty result, which the tests read as "not mounted".
QByteArray ReadResource(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// Themes in the user folder and a backend that serves theme packages.
class ThemesTest : public BackendPeersFixture
{
protected:
    void SetUp() override
    {
        BackendPeersFixture::SetUp();
        // A skip in the base class does not stop this method, so it has to leave before it uses
        // what the base has not set up.
        if (IsSkipped())
            return;
        C_TVorlBE::Create();
        C_TLoginManager::Create();
        // The log upload gets an answer from either backend, so it does not matter which one is
        // asked.
        for (C_TLoopbackBackend* peer : {m_first.get(), m_second.get()})
            peer->Script("POST", "/api/logs", Answer(200, "{}"));
        m_themes = C_TPathManager::getInstance()->GetUserPath() + "Themes/";
        QDir().mkpath(m_themes);
        m_core->m_themesManager = &m_manager;
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when there may be no core.
        if (m_core != nullptr)
            m_core->m_themesManager = nullptr;
        // A package left registered would still answer under its resource path in the next test
        // and hide what that test's manager did.
        for (const QString& name : QDir(m_themes).entryList(QDir::Files))
            C_TRccManager::Unregister(m_themes + name);
        C_TLoginManager::Destroy();
        C_TVorlBE::Destroy();
        BackendPeersFixture::TearDown();
    }

    // A theme package of that version, as bytes.
    QByteArray Package(const QString& theme, const QByteArray& version)
    {
        // Every package is built in a folder of its own, p1/, p2/ and so on, so two versions of
        // one theme do not overwrite each other's sources.
        static int serial = 0;
        const QString root = QStringLiteral("p%1/").arg(++serial);
        EXPECT_TRUE(m_work.Write(root + "Themes/" + theme + "/version.info", version + "\n"));
        // The prefix and the file's path together give :/Vorlequin/Themes/<theme>/version.info,
        // the path Version() reads.
        EXPECT_TRUE(m_work.Write(root + "list.qrc", "<RCC><qresource prefix=\"/Vorlequin\"><file>Themes/"
                                                        + theme.toUtf8() + "/version.info</file></qresource></RCC>\n"));
        const QString out = m_work.File(root + "out.dat");
        // Uses the rcc tool of the Qt installation the tests run with. An exit code other than 0
        // fails the test here, before an empty package could confuse a later check.
        EXPECT_EQ(QProcess::execute(QLibraryInfo::location(QLibraryInfo::BinariesPath) + "/rcc",
                                    {"-binary", m_work.File(root + "list.qrc"), "-o", out}),
                  0);
        return Bytes(out);
    }
    void Install(const QString& theme, const QByteArray& version)
    {
        // The file name is the package key, theme name plus _THEME, with .dat added; the manager
        // derives the listed name from it.
        QFile file(m_themes + theme + "_THEME.dat");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Package(theme, version));
    }
    static QString Version(const QString& theme)
    {
        return QString::fromUtf8(ReadResource(":/Vorlequin/Themes/" + theme + "/version.info"));
    }
    static QList<s_TPackageInfo> Catalogue(const QStringList& keys)
    {
        QList<s_TPackageInfo> catalogue;
        for (const QString& key : keys) {
            s_TPackageInfo info;
            info.m_packageKey = key;
            catalogue << info;
        }
        return catalogue;
    }
    // Gathers from both backends, since either may have been asked. The order is by backend, not
    // by time.
    QList<C_TLoopbackBackend::S_TRequest> VersionRequests()
    {
        QList<C_TLoopbackBackend::S_TRequest> found;
        for (C_TLoopbackBackend* peer : {m_first.get(), m_second.get()})
            for (const C_TLoopbackBackend::S_TRequest& request : peer->Requests())
                if (request.path.endsWith("packages/getlastversion"))
                    found << request;
        return found;
    }
    void ServePackage(const QByteArray& bytes, int status = 200)
    {
        for (C_TLoopbackBackend* peer : {m_first.get(), m_second.get()})
            peer->Script("POST", "/api/packages/getlastversion", Answer(status, bytes));
    }

    TempFolder m_work;
    QString m_themes;
    C_TThemesManager m_manager;
};

TEST_F(ThemesTest, InitListsThemePackagesAndMountsTheStoredOrDefaultTheme)
{
    Install("Default", "1.0.0");
    Install("Blue", "1.0.0");
    // Two files that must not be listed: a leftover download name and a theme file whose suffix is
    // in lower case.
    ASSERT_TRUE(QFile::copy(m_themes + "Blue_THEME.dat", m_themes + "tmp.dat"));
    ASSERT_TRUE(QFile::copy(m_themes + "Blue_THEME.dat", m_themes + "Blue_theme.dat"));

    m_manager.Init();

    QStringList themes = m_manager.GetThemesList();
    themes.sort();
    EXPECT_EQ(themes, QStringList({"Blue", "Default"}));
    // No theme was stored, so Default is chosen and also written to the configuration.
    EXPECT_EQ(m_manager.GetCurrentTheme(), QString("Default"));
    EXPECT_EQ(m_core->GetConf(QStringLiteral("CurrentTheme")), QString("Default"));
    EXPECT_EQ(Version("Default"), QString("1.0.0"));
    // Blue is listed but not mounted: only the current theme's resources are.
    EXPECT_TRUE(Version("Blue").isEmpty());
}

TEST_F(ThemesTest, SwitchesOnlyToInstalledThemesAndLogsAllButTheFirstChoice)
{
    Install("Default", "1.0.0");
    Install("Blue", "1.0.0");
    LogCapture log;
    // Stored before Init, so Init takes it as the first choice, and that one is not logged.
    m_core->SetConf(QStringLiteral("CurrentTheme"), QStringLiteral("Blue"), true);
    m_manager.Init();
    EXPECT_EQ(m_manager.GetCurrentTheme(), QString("Blue"));
    EXPECT_FALSE(log.Contains(QStringLiteral("> THEME = ")));

    // Choosing the current theme again changes nothing and must not be logged either.
    m_manager.SetCurrentTheme(QStringLiteral("Blue"));
    EXPECT_FALSE(log.Contains(QStringLiteral("> THEME = ")));

    // An unknown name is refused with a log line; both the current theme and the stored one stay
    // Blue.
    m_manager.SetCurrentTheme(QStringLiteral("Green"));
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TThemesManager::SetCurrentTheme() Green theme invalid")));
    EXPECT_EQ(m_manager.GetCurrentTheme(), QString("Blue"));
    EXPECT_EQ(m_core->GetConf(QStringLiteral("CurrentTheme")), QString("Blue"));

    // An empty name stands for Default.
    m_manager.SetCurrentTheme(QString());
    EXPECT_EQ(m_manager.GetCurrentTheme(), QString("Default"));
    EXPECT_EQ(log.Count(QStringLiteral("> THEME = Default")), 1);
    EXPECT_EQ(m_core->GetConf(QStringLiteral("CurrentTheme")), QString("Default"));
    EXPECT_EQ(Version("Default"), QString("1.0.0"));
    EXPECT_TRUE(Version("Blue").isEmpty()) << "the previous theme is unmounted";
}

TEST_F(ThemesTest, AStoredThemeNoLongerInstalledLeavesNoCurrentTheme)
{
    Install("Default", "1.0.0");
    LogCapture log;
    m_core->SetConf(QStringLiteral("CurrentTheme"), QStringLiteral("Gone"), true);
    m_manager.Init();
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TThemesManager::SetCurrentTheme() Gone theme invalid")));
    // There is no fallback to Default for a stored name that is not installed, although Default is
    // there.
    EXPECT_TRUE(m_manager.GetCurrentTheme().isEmpty());
}

TEST_F(ThemesTest, ACataloguedThemeNotInstalledIsDownloadedMountedAndAnnounced)
{
    Install("Default", "1.0.0");
    m_manager.Init();
    ServePackage(Package("Blue", "1.2.0"));

    // "Sample" does not end in _THEME, so of the two keys only the second leads to a request.
    EXPECT_TRUE(m_manager.TestUpgradePackagesThemes(Catalogue({"Sample", "Blue_THEME"})));

    const QList<C_TLoopbackBackend::S_TRequest> asked = VersionRequests();
    ASSERT_EQ(asked.size(), 1) << "only keys ending in _THEME are themes";
    EXPECT_TRUE(asked[0].body.contains("\"package_key\":\"Blue_THEME\"")) << asked[0].body.constData();
    // A theme that is not installed is asked for with version 0.0.0, so any published version
    // counts as newer.
    EXPECT_TRUE(asked[0].body.contains("\"version\":\"0.0.0\"")) << asked[0].body.constData();
    EXPECT_TRUE(m_manager.GetThemesList().contains("Blue"));
    EXPECT_EQ(Version("Blue"), QString("1.2.0"));
    EXPECT_TRUE(m_gui.WithId(CORE_MSG_THEME_ADDED).contains("31/0/Blue")) << m_gui.Messages().join(' ').toStdString();
    // The download's working files must be gone once the package is in place.
    EXPECT_FALSE(QFile::exists(m_themes + "tmp.dat"));
    EXPECT_FALSE(QFile::exists(m_themes + "previous.dat"));
    // Installing a theme does not select it.
    EXPECT_EQ(m_manager.GetCurrentTheme(), QString("Default"));
}

TEST_F(ThemesTest, ANewerCurrentThemeReplacesTheInstalledOneAtOnce)
{
    Install("Default", "1.0.0");
    m_manager.Init();
    ServePackage(Package("Default", "2.0.0"));

    EXPECT_TRUE(m_manager.TestUpgradePackagesThemes(Catalogue({"Default_THEME"})));

    const QList<C_TLoopbackBackend::S_TRequest> asked = VersionRequests();
    ASSERT_EQ(asked.size(), 1);
    // The version sent is the one of the installed package, so the backend can tell whether it has
    // a newer one.
    EXPECT_TRUE(asked[0].body.contains("\"version\":\"1.0.0\"")) << asked[0].body.constData();
    // Read through the mounted resources: the old package was unregistered and the new one
    // registered, not just swapped on the disk.
    EXPECT_EQ(Version("Default"), QString("2.0.0"));
    EXPECT_TRUE(m_gui.WithId(CORE_MSG_THEME_ADDED).isEmpty()) << "the theme was listed already";
}

// The window's restyle counted; core messages still recorded.
class RestyledGUI : public RecordingAdminGUI
{
public:
    // Counts the call and does not restyle anything, so no real window is needed.
    void RefreshStyle() override { ++m_refreshes; }
    int m_refreshes = 0;
};

TEST_F(ThemesTest, ANewerCurrentThemeRestylesTheWindowOutsideMeetingsOnly)
{
    Install("Default", "1.0.0");
    m_manager.Init();
    RestyledGUI gui;
    m_core->m_adminGUI = &gui;
    // Set so that the meeting is the only thing that can hold the restyle back in the first half.
    m_core->m_uiReady = true;

    m_core->m_inAMeeting = true;
    ServePackage(Package("Default", "2.0.0"));
    EXPECT_TRUE(m_manager.TestUpgradePackagesThemes(Catalogue({"Default_THEME"})));
    EXPECT_EQ(Version("Default"), QString("2.0.0")) << "the new package is in place";
    // The package is replaced and mounted during the meeting; only the window's refresh is left
    // out.
    EXPECT_EQ(gui.m_refreshes, 0) << "a meeting keeps its look";

    m_core->m_inAMeeting = false;
    ServePackage(Package("Default", "3.0.0"));
    EXPECT_TRUE(m_manager.TestUpgradePackagesThemes(Catalogue({"Default_THEME"})));
    EXPECT_EQ(Version("Default"), QString("3.0.0"));
    EXPECT_EQ(gui.m_refreshes, 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor goes with the work";

    m_core->m_uiReady = false;
    // The local GUI ends with this test, so the fixture's own one is put back.
    m_core->m_adminGUI = &m_gui;
}

// Nothing newer, a refusal, a download that is no theme package or not this
// theme's, and keys that would leave the themes folder: the installed theme
// stays as it was, mounted.
TEST_F(ThemesTest, FailedOrUnsafeUpdatesKeepTheInstalledTheme)
{
    Install("Default", "1.0.0");
    const QByteArray installed = Bytes(m_themes + "Default_THEME.dat");
    m_manager.Init();
    // The result is false only in the rows where a download came back with status 200 but could
    // not be used. Nothing newer and a refusal both count as true.
    const struct
    {
        const char* name;
        QByteArray body;
        int status;
        bool result;
    } cases[] = {
        {"nothing newer", QByteArray(), 204, true},
        {"refused", "{}", 500, true},
        {"not a package", QByteArray(5000, 'x'), 200, false},
        {"another theme", Package("Other", "9.0.0"), 200, false},
        {"cut short", Package("Default", "2.0.0").chopped(40), 200, false},
    };
    for (const auto& c : cases) {
        ServePackage(c.body, c.status);
        EXPECT_EQ(m_manager.TestUpgradePackagesThemes(Catalogue({"Default_THEME"})), c.result) << c.name;
        // The file is compared byte for byte and the version through the mount, as a failed update
        // could spoil one and leave the other. It also means that every row starts from the same
        // installed theme.
        EXPECT_EQ(Bytes(m_themes + "Default_THEME.dat"), installed) << c.name;
        EXPECT_EQ(Version("Default"), QString("1.0.0")) << c.name;
        EXPECT_FALSE(QFile::exists(m_themes + "tmp.dat")) << c.name;
    }

    // The rows above made requests of their own; they are dropped so that the check below sees
    // only what the refused keys cause.
    for (C_TLoopbackBackend* peer : {m_first.get(), m_second.get()})
        peer->ClearRequests();
    LogCapture log;
    // A valid package is on offer, so a key that got through would not fail for want of an answer.
    ServePackage(Package("Evil", "1.0.0"));
    // Each key names a place outside a plain file name, by "../", by a slash or by a backslash.
    // All three are refused before a request is sent, hence three log lines and no new theme.
    m_manager.TestUpgradePackagesThemes(Catalogue({"../Evil_THEME", "a/b_THEME", "..\\x_THEME"}));
    EXPECT_TRUE(VersionRequests().isEmpty());
    EXPECT_EQ(log.Count(QStringLiteral("refused package key")), 3);
    EXPECT_EQ(m_manager.GetThemesList(), QStringList({"Default"}));
}

} // namespace
