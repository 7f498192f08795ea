// The registry of mounted resource packages.

#include "file/C_TRccManager.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

const QString kManagerFixtures = QStringLiteral(CORVALE_PACKAGE_FIXTURES) + "/";
const QString kVersion = QStringLiteral(":/QRCPackage/Sample/version.info");

TEST(RccManager, MountsOncePerPathAndForgetsOnUnmount)
{
    TempFolder folder;
    ASSERT_TRUE(QFile::copy(kManagerFixtures + "Packages/Sample.dat", folder.File("Sample.dat")));
    const QString path = folder.File("Sample.dat");

    EXPECT_TRUE(C_TRccManager::Unregister(path)); // never mounted: nothing to do
    ASSERT_TRUE(C_TRccManager::Register(path));
    EXPECT_TRUE(QFile::exists(kVersion));
    // Mounts are not counted: registering a held path succeeds without a second mount, so the
    // single unmount below is enough to remove the files.
    EXPECT_TRUE(C_TRccManager::Register(path)); // held already
    EXPECT_TRUE(C_TRccManager::Unregister(path));
    EXPECT_FALSE(QFile::exists(kVersion)); // one unmount took the one mount
    EXPECT_FALSE(C_TRccManager::IsRegistered(path));
    EXPECT_TRUE(C_TRccManager::Unregister(path));

    // Another text for the same file is another entry.
    const QString other = folder.Path() + "./Sample.dat";
    // The registry goes by the path's text and does not resolve it, so the spelling with ./ makes
    // a second mount. Each must be unregistered under its own text before the files vanish.
    ASSERT_TRUE(C_TRccManager::Register(path));
    ASSERT_TRUE(C_TRccManager::Register(other));
    EXPECT_TRUE(C_TRccManager::IsRegistered(path));
    EXPECT_TRUE(C_TRccManager::IsRegistered(other));
    C_TRccManager::Unregister(path);
    C_TRccManager::Unregister(other);
    EXPECT_FALSE(QFile::exists(kVersion));
}

TEST(RccManager, RefusedMountIsTriedAgain)
{
    TempFolder folder;
    ASSERT_TRUE(folder.Write("Broken.dat", "this is no resource package"));
    const QString path = folder.File("Broken.dat");
    // A refusal leaves no entry, so the next call with the same path examines the file afresh and
    // can succeed once a good package lies there.
    EXPECT_FALSE(C_TRccManager::Register(path));
    EXPECT_FALSE(C_TRccManager::IsRegistered(path));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::copy(kManagerFixtures + "Packages/Sample.dat", path));
    EXPECT_TRUE(C_TRccManager::Register(path));
    C_TRccManager::Unregister(path);
}

TEST(RccManager, RegistrationRoots)
{
    // The root is a slash plus the file name without its last extension. Both kinds of slash
    // separate folders, a dot in a folder name is ignored, and Name.v2.dat loses only .dat. A name
    // with neither folder nor extension is kept whole.
    const std::pair<QString, QString> cases[] = {
        {"/a/b/Sample.dat", "/Sample"},
        {"C:\\x\\Sample_DESC.dat", "/Sample_DESC"},
        {"/a.b/c/Name.v2.dat", "/Name.v2"},
        {"plain", "/plain"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(C_TRccManager::RegistrationRoot(c.first), c.second) << c.first.toStdString();
    }
}

} // namespace
