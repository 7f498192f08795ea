// A main package a developer built and uploaded reaches the next client: the
// test builds it from the shipped one as the developer's client does (its
// version raised by one) and uploads it to corvale-localserver; a client
// started afterwards installs it, signed out, before its home script runs,
// and enters a room with it.
#include "LocalServerProcess.h"
#include "Meeting.h"
#include "SeatedClient.h"

#include "file/C_TRccMaker.h"
#include "file/C_TRccManager.h"
#include "network/BackendFixture.h"
#include "network/C_TVorlBE.h"
#include "support/TempFolder.h"
#include "utils/FileUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QSslCertificate>

namespace {

class MainPackageUpdateClientTest : public BackendCoreFixture
{
protected:
    void TearDown() override
    {
        QCoreApplication::processEvents();
        C_TVorlBE::Destroy();
        C_TNetworkManager::SetHostAuthorities(QStringLiteral("127.0.0.1"), {});
        BackendCoreFixture::TearDown();
    }
};

QByteArray ReadInMainPackageUpdate(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(MainPackageUpdateClientTest, AnUploadedMainPackageReachesTheNextClientBeforeItJoins)
{
    SKIP_WITHOUT_DRIVABLE_DISPLAY();
    TempFolder data;
    LocalServerProcess server;
    QString reason;
    if (!server.Start(data.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());

    // The developer's build: the shipped main package's folders, packed again.
    TempFolder work;
    const QString shipped = QFileInfo(QStringLiteral(CORVALE_CLIENT)).path() + QStringLiteral("/vrzek.dat");
    ASSERT_TRUE(C_TRccManager::Register(shipped)) << shipped.toStdString();
    ASSERT_TRUE(CopyRecursively(QStringLiteral(":/Vorlequin/Main"), work.File(QStringLiteral("Main")), QString()));
    ASSERT_TRUE(
        CopyRecursively(QStringLiteral(":/Vorlequin/TLibraries"), work.File(QStringLiteral("TLibraries")), QString()));
    C_TRccManager::Unregister(shipped);
    C_TRccMaker maker(work.Path());
    const QString built = work.File(QStringLiteral("vrzek.dat"));
    ASSERT_TRUE(maker.CreateRccPackage(QStringLiteral("Main"), built));

    C_TNetworkManager::SetHostAuthorities(QStringLiteral("127.0.0.1"),
                                          QSslCertificate::fromPath(server.AuthorityFile()));
    ASSERT_TRUE(C_TBESwitch::InitHosts({server.BackendHost()}, {server.BackendHost()}));
    C_TVorlBE::Create();
    C_TVorlBE* developer = C_TVorlBE::getInstance();
    ASSERT_EQ(developer->Login(QStringLiteral("ann@corvale.local"), QStringLiteral("corvale")), 0);
    ASSERT_EQ(developer->UpdatePackageVersion(QStringLiteral("corvale_CUSTO"), maker.GetVersion(), built), 0);

    SeatedClient bob(QStringLiteral("bob-main-package"));
    ASSERT_TRUE(Enter(bob, server, QStringLiteral("bob@corvale.local"), QStringLiteral("SALON1")));
    ASSERT_NE(maker.GetVersion(), QStringLiteral("0.0.0"));
    EXPECT_TRUE(bob.WaitFor(QStringLiteral("vrzek.dat v") + maker.GetVersion())) << bob.Trace();
    EXPECT_TRUE(bob.WaitFor(kTableEntered, 1, 40000)) << bob.Trace();
    const QString installed = QFileInfo(bob.CustomConfFolder() + QStringLiteral("../vrzek.dat")).absoluteFilePath();
    EXPECT_EQ(ReadInMainPackageUpdate(installed), ReadInMainPackageUpdate(built));
}

} // namespace
