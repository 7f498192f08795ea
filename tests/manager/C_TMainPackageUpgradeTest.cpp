// A room's table package brought up to date from the backend before the
// room is joined: the installed version goes to the backend, whose answer is
// the newer package file or nothing.
#include "file/C_TRccManager.h"
#include "manager/C_TMain.h"
#include "manager/C_TPathManager.h"
#include "network/BackendFixture.h"
#include "network/C_TVorlBE.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

class PackageUpgradeTest : public BackendPeersFixture
{
protected:
    void SetUp() override
    {
        BackendPeersFixture::SetUp();
        if (IsSkipped())
            return;
        C_TVorlBE::Create();
        C_TVorlBE::getInstance()->m_authToken = QStringLiteral("at-1");
        for (C_TLoopbackBackend* peer : {m_first.get(), m_second.get()})
            peer->Script("POST", "/api/logs", Answer(200, "{}"));
        m_packages = C_TPathManager::getInstance()->GetUserPath() + "Packages/";
        QDir().mkpath(m_packages);
    }
    void TearDown() override
    {
        for (const QString& name : QDir(m_packages).entryList(QDir::Files))
            C_TRccManager::Unregister(m_packages + name);
        C_TVorlBE::Destroy();
        BackendPeersFixture::TearDown();
    }

    // A table package of that name and version, as the file's bytes.
    QByteArray Package(const QString& name, const QByteArray& version)
    {
        static int serial = 0;
        const QString root = QStringLiteral("p%1/").arg(++serial);
        EXPECT_TRUE(m_work.Write(root + name + "/version.info", version + "\n"));
        EXPECT_TRUE(m_work.Write(root + "list.qrc", "<RCC><qresource prefix=\"/QRCPackage\"><file>" + name.toUtf8()
                                                        + "/version.info</file></qresource></RCC>\n"));
        const QString out = m_work.File(root + "out.dat");
        EXPECT_EQ(QProcess::execute(QLibraryInfo::location(QLibraryInfo::BinariesPath) + "/rcc",
                                    {"-binary", m_work.File(root + "list.qrc"), "-o", out}),
                  0);
        QFile file(out);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void Serve(int status, const QByteArray& body)
    {
        for (C_TLoopbackBackend* peer : {m_first.get(), m_second.get()})
            peer->Script("POST", "/api/packages/getlastversion", Answer(status, body));
    }
    // The package and version of each update request the backend saw.
    QStringList Asked()
    {
        QStringList asked;
        for (C_TLoopbackBackend* peer : {m_first.get(), m_second.get()})
            for (const C_TLoopbackBackend::S_TRequest& request : peer->Requests())
                if (request.path.endsWith("packages/getlastversion")) {
                    const QJsonObject package =
                        QJsonDocument::fromJson(request.body).object().value("package").toObject();
                    asked << package.value("package_key").toString() + " " + package.value("version").toString();
                }
        return asked;
    }
    static QByteArray Installed(const QString& name)
    {
        QFile version(":/QRCPackage/" + name + "/version.info");
        return version.open(QIODevice::ReadOnly) ? version.readAll().trimmed() : QByteArray();
    }

    TempFolder m_work;
    QString m_packages;
};

TEST_F(PackageUpgradeTest, ABackendAnswerReplacesTheInstalledPackageAndLeavesItMounted)
{
    const struct
    {
        const char* installed; // null: none
        int status;
        const char* served; // null: an empty answer
        bool updated;
        const char* asked;
        const char* mounted;
    } cases[] = {
        {nullptr, 200, "2.0.0", true, "Board 0.0.0", "2.0.0"},  {"1.0.0", 200, "1.1.0", true, "Board 1.0.0", "1.1.0"},
        {"1.0.0", 200, nullptr, false, "Board 1.0.0", "1.0.0"}, {"1.0.0", 404, nullptr, false, "Board 1.0.0", "1.0.0"},
        {nullptr, 404, nullptr, false, "Board 0.0.0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.installed ? c.installed : "none") + " " + std::to_string(c.status));
        const QString file = m_packages + "Board.dat";
        C_TRccManager::Unregister(file);
        QFile::remove(file);
        if (c.installed != nullptr) {
            QFile installed(file);
            ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
            installed.write(Package("Board", c.installed));
        }
        for (C_TLoopbackBackend* peer : {m_first.get(), m_second.get()})
            peer->ClearRequests();
        Serve(c.status, c.served != nullptr ? Package("Board", c.served) : QByteArray());

        bool updated = !c.updated;
        EXPECT_TRUE(m_core->TestUpgradePackage("Board", updated));
        EXPECT_EQ(updated, c.updated);
        EXPECT_EQ(Asked(), QStringList{c.asked});
        EXPECT_EQ(Installed("Board"), QByteArray(c.mounted));
    }
}

TEST_F(PackageUpgradeTest, ANameThatLeavesThePackageFolderIsNeverAskedFor)
{
    Serve(200, Package("x", "9.0.0"));
    for (const char* name : {"../x", "a/b", ""}) {
        bool updated = true;
        EXPECT_TRUE(m_core->TestUpgradePackage(name, updated)) << name;
        EXPECT_FALSE(updated) << name;
    }
    EXPECT_TRUE(Asked().isEmpty());
    EXPECT_FALSE(QFile::exists(m_packages + "../x.dat"));
}

TEST_F(PackageUpgradeTest, APackageFileThatCannotBeWrittenFailsTheUpdate)
{
    // Folders in the file's place and in the temporary file's can be neither
    // removed, moved aside nor opened.
    ASSERT_TRUE(QDir().mkpath(m_packages + "Board.dat/inside"));
    ASSERT_TRUE(QDir().mkpath(m_packages + "tmp.dat/inside"));
    Serve(200, Package("Board", "2.0.0"));
    bool updated = true;
    EXPECT_FALSE(m_core->TestUpgradePackage("Board", updated));
    EXPECT_FALSE(updated);
}

TEST_F(PackageUpgradeTest, ADamagedPackageFromTheCatalogueIsRefusedBeforeItIsMounted)
{
    // A root that claims every child the tree could hold: Qt's reader would
    // walk far past the file at the first listing of the resource tree.
    auto damaged = [this](const QByteArray& version) {
        QByteArray bytes = Package("Board", version);
        const int root =
            static_cast<int>(static_cast<unsigned char>(bytes[10]) << 8 | static_cast<unsigned char>(bytes[11]));
        bytes[root + 6] = '\x7F';
        bytes[root + 7] = '\xFF';
        return bytes;
    };
    const QString file = m_packages + "Board.dat";

    // Over a working package: the join goes on with it, and it stays as it was.
    {
        QFile installed(file);
        ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
        installed.write(Package("Board", "1.0.0"));
    }
    Serve(200, damaged("2.0.0"));
    bool updated = true;
    EXPECT_TRUE(m_core->TestUpgradePackage("Board", updated));
    EXPECT_FALSE(updated);
    EXPECT_EQ(Installed("Board"), QByteArray("1.0.0"));

    // Without one, or over a damaged one left on disk: the join fails.
    for (const bool leftOnDisk : {false, true}) {
        SCOPED_TRACE(leftOnDisk ? "a damaged file on disk" : "no file");
        C_TRccManager::Unregister(file);
        QFile::remove(file);
        if (leftOnDisk) {
            QFile installed(file);
            ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
            installed.write(damaged("1.0.0"));
        }
        updated = true;
        EXPECT_FALSE(m_core->TestUpgradePackage("Board", updated));
        EXPECT_FALSE(updated);
        EXPECT_FALSE(C_TRccManager::IsRegistered(file));
        EXPECT_TRUE(Installed("Board").isEmpty());
    }
}

} // namespace
