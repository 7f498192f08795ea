// The start-up checks that bring shipped resource packages into the user
// data folder, the translations rebuilt from the main package, and the
// unloading of table packages when the home script runs again.

#include "manager/C_TMain.h"

#include "file/C_TRccManager.h"
#include "support/TempCore.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QResource>

namespace {

const QString kFixtures = QStringLiteral(CORVALE_PACKAGE_FIXTURES) + "/";

// Builds a package file holding one version file under prefix/folder.
bool BuildVersionPackage(const TempFolder& work, const QString& output, const QString& prefix, const QString& folder,
                         const QByteArray& version)
{
    // Each build gets its own source folder, build1/, build2/ and so on, so two versions of the
    // same package never share a version file or a list.
    static int serial = 0;
    const QString root = "build" + QString::number(++serial) + "/";
    if (!work.Write(root + folder + "/version.info", version))
        return false;
    // rcc looks up the file relative to the list and joins the same relative name to the prefix.
    // Prefix /QRCPackage with folder Table is therefore read back as
    // :/QRCPackage/Table/version.info.
    const QByteArray list = "<RCC><qresource prefix=\"" + prefix.toUtf8() + "\"><file>" + folder.toUtf8()
                            + "/version.info</file></qresource></RCC>\n";
    if (!work.Write(root + "list.qrc", list))
        return false;
    // rcc creates the output file but not its folder, and some tests ask for Packages/ or Themes/
    // in a fresh temporary folder.
    QDir().mkpath(QFileInfo(output).path());
    // Waits for rcc to end. A compiler that cannot be started or crashes yields a negative code,
    // so it counts as a failed build just like a non-zero exit.
    return QProcess::execute(QLibraryInfo::location(QLibraryInfo::BinariesPath) + "/rcc",
                             {"-binary", work.File(root + "list.qrc"), "-o", output})
           == 0;
}

// A missing file and an empty one look the same here, which suits the case without a working copy:
// its bytes before the check are simply empty.
QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Googletest builds a new fixture for each test, so the three folders start empty each time: app
// plays the shipped files, user the working copies, work the sources for rcc. Mounted resources
// belong to the whole process, however, so a test has to unmount what stays mounted.
class ChecksFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.IsValid() && user.IsValid() && work.IsValid());
        // A static map that outlives the fixture; entries of an earlier test would otherwise still
        // be found.
        C_TMain::m_packagesInfo.clear();
    }
    // The path is joined to file names without a separator, so it has to end in a slash.
    QString App() { return app.Path(); }
    QString User() { return user.Path(); }

    TempFolder app;
    TempFolder user;
    TempFolder work;
};

TEST_F(ChecksFixture, ShippedPackagesNeverReplaceNewerWorkingCopies)
{
    struct S_TCase
    {
        QByteArray shipped;
        QByteArray working; // empty: no working copy
        bool replaced;
        const char* recorded;
    };
    // Versions compare as numbers, part by part: 1.10.0 is newer than 1.9.9, although as text it
    // would sort before it. Equal versions leave the working copy alone, and a missing one is
    // always filled in. The last column is the version that ends up in the user folder.
    const S_TCase cases[] = {
        {"1.3.0", "1.2.9", true, "1.3.0"}, {"1.2.3", "1.2.3", false, "1.2.3"},  {"1.2.3", "2.0.0", false, "2.0.0"},
        {"1.2.3", "", true, "1.2.3"},      {"1.10.0", "1.9.9", true, "1.10.0"},
    };
    for (const S_TCase& c : cases) {
        const QString shippedFile = App() + "vrzek.dat";
        const QString workingFile = User() + "vrzek.dat";
        // Both files go before each case, or the working copy of the previous case would stand in
        // where this one wants none.
        QFile::remove(shippedFile);
        QFile::remove(workingFile);
        ASSERT_TRUE(BuildVersionPackage(work, shippedFile, "/Vorlequin", "Main", c.shipped));
        if (!c.working.isEmpty()) {
            ASSERT_TRUE(BuildVersionPackage(work, workingFile, "/Vorlequin", "Main", c.working));
        }
        const QByteArray before = Bytes(workingFile);

        C_TMain::CheckRessources(App(), User(), "vrzek.dat", ":/Vorlequin/Main/version.info", false);

        const QByteArray after = Bytes(workingFile);
        // The bytes tell which package is there. This works for the two 1.2.3 packages as well,
        // since rcc stores the modification time of each source file and the two were written at
        // different moments.
        EXPECT_EQ(after == Bytes(shippedFile), c.replaced) << c.shipped.constData() << "/" << c.working.constData();
        if (!c.replaced) {
            EXPECT_EQ(after, before);
        }
        // The size is that of the file left in the user folder, so a kept working copy is recorded
        // with its own version and size, not those of the shipped package.
        EXPECT_EQ(C_TMain::m_packagesInfo.value("vrzek.dat"),
                  QString("v %1 (%2 Bytes)").arg(c.recorded).arg(after.size()));
        // Not kept mounted.
        EXPECT_FALSE(QFile::exists(":/Vorlequin/Main/version.info"));
    }
}

TEST_F(ChecksFixture, DescriptionsStayMountedAndUserOnlyDescriptionsAreMounted)
{
    ASSERT_TRUE(BuildVersionPackage(work, App() + "Packages/Ship_DESC.dat", "/QRCPackage", "Ship_DESC", "1.0.0"));
    ASSERT_TRUE(BuildVersionPackage(work, App() + "Packages/Table.dat", "/QRCPackage", "Table", "1.0.0"));
    ASSERT_TRUE(BuildVersionPackage(work, User() + "Packages/Mine_DESC.dat", "/QRCPackage", "Mine_DESC", "1.0.0"));
    ASSERT_TRUE(BuildVersionPackage(work, User() + "Packages/Other.dat", "/QRCPackage", "Other", "1.0.0"));

    // Four packages cover the combinations: shipped or found only in the user folder, with the
    // _DESC ending or without. Shipped ones are copied either way; only the _DESC ones remain
    // mounted.
    C_TMain::CheckPackageRessources(App(), User());

    EXPECT_TRUE(QFile::exists(User() + "Packages/Ship_DESC.dat"));
    EXPECT_TRUE(QFile::exists(User() + "Packages/Table.dat"));
    EXPECT_TRUE(QFile::exists(":/QRCPackage/Ship_DESC/version.info"));
    EXPECT_FALSE(QFile::exists(":/QRCPackage/Table/version.info"));
    EXPECT_TRUE(QFile::exists(":/QRCPackage/Mine_DESC/version.info"));
    EXPECT_FALSE(QFile::exists(":/QRCPackage/Other/version.info"));
    // Eight characters take in the blank behind the version, so 1.0.01 would not pass, and leave
    // out the byte count.
    EXPECT_EQ(C_TMain::m_packagesInfo.value("Packages/Table.dat").left(8), QString("v 1.0.0 "));

    C_TRccManager::Unregister(User() + "Packages/Ship_DESC.dat");
    // QResource drops a mount only if file and root both match those given when it was mounted,
    // hence the explicit root.
    QResource::unregisterResource(User() + "Packages/Mine_DESC.dat", "/Mine_DESC");
}

TEST_F(ChecksFixture, ThemeDefaultStaysMounted)
{
    ASSERT_TRUE(BuildVersionPackage(work, App() + "Themes/Default_THEME.dat", "/Vorlequin", "Themes/Default", "1.0.0"));
    ASSERT_TRUE(BuildVersionPackage(work, App() + "Themes/Blue_THEME.dat", "/Vorlequin", "Themes/Blue", "1.0.0"));
    // Both themes are copied to the user folder, but only Default can still be read from the
    // resource tree afterwards.
    C_TMain::CheckThemesRessources(App(), User());
    EXPECT_TRUE(QFile::exists(":/Vorlequin/Themes/Default/version.info"));
    EXPECT_FALSE(QFile::exists(":/Vorlequin/Themes/Blue/version.info"));
    EXPECT_TRUE(QFile::exists(User() + "Themes/Blue_THEME.dat"));
    C_TRccManager::Unregister(User() + "Themes/Default_THEME.dat");
}

TEST_F(ChecksFixture, LanguagesAreRebuiltFromTheWorkingMainPackage)
{
    ASSERT_TRUE(QFile::copy(kFixtures + "vrzek.dat", User() + "vrzek.dat"));
    // A leftover that the main package does not hold. It must vanish, which shows that the folder
    // is emptied and not just written over.
    ASSERT_TRUE(user.Write("Languages/old_en.qm", "from an earlier run"));
    C_TMain::CheckLangRessources(User());
    EXPECT_FALSE(QFile::exists(User() + "Languages/old_en.qm"));
    EXPECT_EQ(Bytes(User() + "Languages/corvale_fr.qm"), QByteArray("translation"));
    // The main package is mounted only while its translations are copied out.
    EXPECT_FALSE(QFile::exists(":/lang/corvale_fr.qm"));
}

TEST_F(ChecksFixture, ReturningHomeUnloadsTablePackages)
{
    TempFolder machine;
    QByteArray savedMachine;
    // savedMachine is handed to DestroyTempCore at the end, so it has to live as long as the core.
    C_TMain* core = CreateTempCore(user, machine, savedMachine);
    ASSERT_NE(core, nullptr);
    // Plain text is enough, as the test only looks at which files are still on disk.
    for (const char* name : {"Packages/Table.dat", "Packages/tmp.dat", "Packages/Keep_DESC.dat"}) {
        ASSERT_TRUE(user.Write(name, "package"));
    }

    core->SetConf(C_TMain::DEV_MODE, 1, false);
    core->SetConf(C_TMain::PACKAGE_CUSTOM, 1, false);
    core->UnloadPackageRessources();
    EXPECT_TRUE(QFile::exists(User() + "Packages/Table.dat")); // package development keeps them on disk

    // DEV_MODE stays at 1, so clearing PACKAGE_CUSTOM alone is enough to have the files removed.
    core->SetConf(C_TMain::PACKAGE_CUSTOM, 0, false);
    core->UnloadPackageRessources();
    EXPECT_FALSE(QFile::exists(User() + "Packages/Table.dat"));
    EXPECT_FALSE(QFile::exists(User() + "Packages/tmp.dat"));
    EXPECT_TRUE(QFile::exists(User() + "Packages/Keep_DESC.dat"));
    DestroyTempCore(savedMachine);
}

TEST_F(ChecksFixture, VersionTextsAndReads)
{
    TempFolder machine;
    QByteArray savedMachine;
    C_TMain* core = CreateTempCore(user, machine, savedMachine);
    ASSERT_NE(core, nullptr);
    QStringList reports;
    // Starts from the hooks in place and swaps one, so the others keep working. The lambda refers
    // to reports, which must outlive the core's use of it.
    C_TMain::S_TComponentHooks hooks = core->GetComponentHooks();
    hooks.backendLogInfo = [&](const QString& key, const QString& value, bool, bool, bool) {
        reports << key + "=" + value;
    };
    core->SetComponentHooks(hooks);
    // Four calls give three reports: a main version equal to the current one is not reported
    // again, while a package version is reported each time.
    core->SetMainVersion("2.1.0");
    core->SetMainVersion("2.1.0");
    core->SetPackageVersion("Sample", "1.0.0");
    core->SetPackageVersion("Sample", "1.0.0");
    EXPECT_EQ(reports, QStringList({"VERSION_LIBRARIES=v2.1.0", "VERSION_PACKAGE=Sample v1.0.0",
                                    "VERSION_PACKAGE=Sample v1.0.0"}));
    EXPECT_EQ(core->GetMainVersion(), QString("TLibraries v2.1.0"));
    EXPECT_EQ(core->GetPackageVersion(), QString("Sample v1.0.0"));
    DestroyTempCore(savedMachine);

    const QString file = kFixtures + "Packages/Sample.dat";
    // A marker text: a failed read must leave the caller's variable as it was.
    QString version = "unchanged";
    EXPECT_FALSE(C_TMain::GetRccVersion(work.File("missing.dat"), ":/QRCPackage/Missing/version.info", false, version));
    EXPECT_EQ(version, QString("unchanged"));
    // The third argument decides whether the package stays mounted after the read: false unmounts
    // it again, true leaves it in the registry.
    EXPECT_TRUE(C_TMain::GetRccVersion(file, ":/QRCPackage/Sample/version.info", false, version));
    EXPECT_EQ(version, QString("2.0.1"));
    EXPECT_FALSE(C_TRccManager::IsRegistered(file));
    EXPECT_TRUE(C_TMain::GetRccVersion(file, ":/QRCPackage/Sample/version.info", true, version));
    EXPECT_TRUE(C_TRccManager::IsRegistered(file));
    C_TRccManager::Unregister(file);
}

} // namespace
