// corvale-localserver's update calls as the backend client meets them: the
// application's update answer chosen on its command line, the main package
// also for a device nobody signed in on, uploaded versions served to later
// clients, and the descriptions its catalogue names.
#include "LocalServerProcess.h"

#include "network/BackendFixture.h"
#include "network/C_THttp.h"
#include "network/C_TVorlBE.h"
#include "support/SkipOrFailWithoutTool.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QResource>
#include <QSslCertificate>

namespace {

class LocalServerUpdatesTest : public BackendCoreFixture
{
protected:
    void TearDown() override
    {
        QCoreApplication::processEvents();
        C_TVorlBE::Destroy();
        C_TNetworkManager::SetHostAuthorities(QStringLiteral("127.0.0.1"), {});
        BackendCoreFixture::TearDown();
    }

    // Starts the server with those arguments, the client pointed at it.
    ::testing::AssertionResult StartServer(const QStringList& arguments)
    {
        QString reason;
        if (!m_server.Start(m_data.Path(), &reason, arguments))
            return ::testing::AssertionFailure() << reason.toStdString();
        const QList<QSslCertificate> authority = QSslCertificate::fromPath(m_server.AuthorityFile());
        C_TNetworkManager::SetHostAuthorities(QStringLiteral("127.0.0.1"), authority);
        if (!C_TBESwitch::InitHosts({m_server.BackendHost()}, {m_server.BackendHost()}))
            return ::testing::AssertionFailure() << "host refused";
        if (C_TVorlBE::getInstance() == nullptr)
            C_TVorlBE::Create();
        m_client = C_TVorlBE::getInstance();
        return ::testing::AssertionSuccess();
    }

    // A resource package under prefix with one version file at versionPath.
    QByteArray Package(const QByteArray& prefix, const QString& versionPath, const QByteArray& version)
    {
        static int serial = 0;
        const QString root = QStringLiteral("p%1/").arg(++serial);
        EXPECT_TRUE(m_work.Write(root + versionPath, version + "\n"));
        EXPECT_TRUE(m_work.Write(root + "list.qrc", "<RCC><qresource prefix=\"" + prefix + "\"><file>"
                                                        + versionPath.toUtf8() + "</file></qresource></RCC>\n"));
        const QString out = m_work.File(root + "out.dat");
        EXPECT_EQ(QProcess::execute(QLibraryInfo::location(QLibraryInfo::BinariesPath) + "/rcc",
                                    {"-binary", m_work.File(root + "list.qrc"), "-o", out}),
                  0);
        QFile file(out);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QByteArray MainPackage(const QByteArray& version) { return Package("/Vorlequin", "Main/version.info", version); }

    // The package file the backend client wrote for the call (nothing when
    // it delivered none), the call's result in code.
    QByteArray LastVersion(const QString& key, const QString& version, int* code = nullptr)
    {
        const QString path = m_work.File(QStringLiteral("download.dat"));
        const int result = m_client->GetLastPackageVersion(key, version, path);
        if (code != nullptr)
            *code = result;
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The files of a main package, read while it is mounted under root.
    static QByteArray ReadIn(const uchar* package, const QString& root, const QString& path)
    {
        if (!QResource::registerResource(package, root))
            return {};
        QFile file(QStringLiteral(":") + root + path);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        file.close();
        QResource::unregisterResource(package, root);
        return bytes;
    }

    TempFolder m_data;
    TempFolder m_work;
    TempFolder m_packages;
    LocalServerProcess m_server;
    C_TVorlBE* m_client = nullptr;
};

TEST_F(LocalServerUpdatesTest, TheUpdateAnswerIsTheOneItsCommandLineChose)
{
    const struct
    {
        QStringList arguments;
        bool outdated;
        bool banned;
        const char* bannedPage; // "API": the API host's address
    } cases[] = {
        {{}, false, false, "API/banned"},
        {{"--upgrade", "outdated"}, true, false, "API/banned"},
        {{"--upgrade", "banned", "--banned-url", "https://vendor.example/banned"},
         false,
         true,
         "https://vendor.example/banned"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        ASSERT_TRUE(StartServer(c.arguments));
        ASSERT_EQ(m_client->WatchDog("corvale_Orbanique_MAC", "1.6.8.5680", "5.2"), 0);
        EXPECT_EQ(m_client->m_upgradeOutdated, c.outdated);
        EXPECT_EQ(m_client->m_upgradeBanned, c.banned);
        EXPECT_EQ(m_client->m_urlBanned,
                  QString(c.bannedPage).replace("API", QStringLiteral("https://") + m_server.BackendHost()));
    }
    QString reason;
    EXPECT_FALSE(m_server.Start(m_data.Path(), &reason, {"--upgrade", "maybe"}));
}

TEST_F(LocalServerUpdatesTest, ServesTheMainPackageUploadsAndDescriptions)
{
    const QByteArray board = Package("/QRCPackage", "Board/version.info", "1.0.0");
    const QByteArray description = Package("/QRCPackage", "Board_DESC/version.info", "1.2.0");
    const QByteArray main = MainPackage("1.0.0");
    ASSERT_TRUE(m_packages.Write("Board.dat", board));
    ASSERT_TRUE(m_packages.Write("Board_DESC.dat", description));
    ASSERT_TRUE(m_packages.Write("corvale_CUSTO.dat", main));
    ASSERT_TRUE(StartServer({"--packages", m_packages.Path()}));

    // A device nobody signed in on asks with its own token, empty here as
    // this deployment hands none out.
    m_client->m_deviceToken.clear();
    int code = -1;
    EXPECT_EQ(LastVersion("corvale_CUSTO", "0.0.0", &code), main);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(LastVersion("corvale_CUSTO", "1.0.0").isEmpty()) << "the installed one is current";

    // The catalogue names the description, which is served at its address.
    ASSERT_EQ(m_client->Login(QStringLiteral("ann@corvale.local"), QStringLiteral("corvale")), 0);
    ASSERT_EQ(m_client->ListCatalogs({QStringLiteral("VorlFree")}), 0);
    ASSERT_EQ(m_client->m_packages.size(), 1);
    const s_TPackageInfo& entry = m_client->m_packages.first();
    EXPECT_EQ(entry.m_packageKey, QStringLiteral("Board"));
    EXPECT_EQ(entry.m_descPackageVersion, QStringLiteral("1.2.0"));
    C_THttp http;
    const QString downloaded = m_work.File("desc.dat");
    ASSERT_EQ(http.DownloadFile(entry.m_descResourceUrl, downloaded, false, 20000, false), 0)
        << entry.m_descResourceUrl.toStdString();
    QFile file(downloaded);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), description);

    // An upload is what later clients receive.
    const QByteArray built = MainPackage("1.0.1");
    ASSERT_TRUE(m_work.Write("vrzek.dat", built));
    EXPECT_EQ(m_client->UpdatePackageVersion("corvale_CUSTO", "1.0.1", m_work.File("vrzek.dat")), 0);
    EXPECT_TRUE(m_server.WaitForLines(QStringLiteral("package corvale_CUSTO version 1.0.1 uploaded"), 1));
    m_client->m_authToken.clear();
    EXPECT_EQ(LastVersion("corvale_CUSTO", "1.0.0", &code), built);
    EXPECT_EQ(code, 0);

    // Nobody signed in uploads nothing.
    ASSERT_TRUE(m_work.Write("board.dat", Package("/QRCPackage", "Board/version.info", "9.0.0")));
    EXPECT_NE(m_client->UpdatePackageVersion("Board", "9.0.0", m_work.File("board.dat")), 0);
    ASSERT_EQ(m_client->Login(QStringLiteral("ann@corvale.local"), QStringLiteral("corvale")), 0);
    EXPECT_TRUE(LastVersion("Board", "1.0.0").isEmpty());
}

// Only --home-package offers the project's home package; it is a whole main
// package (home script, script libraries, languages) newer than the one the
// client ships, so a client fetches it at its first start.
TEST_F(LocalServerUpdatesTest, OffersTheHomePackageOnlyWhenAskedAboveTheShippedMainPackage)
{
    QFile shippedFile(QFileInfo(QStringLiteral(CORVALE_CLIENT)).path() + QStringLiteral("/vrzek.dat"));
    ASSERT_TRUE(shippedFile.open(QIODevice::ReadOnly));
    const QByteArray shipped = shippedFile.readAll();
    const QString shippedVersion =
        QString::fromUtf8(ReadIn(reinterpret_cast<const uchar*>(shipped.constData()), QStringLiteral("/shipped"),
                                 QStringLiteral("/Vorlequin/Main/version.info")))
            .trimmed();
    ASSERT_FALSE(shippedVersion.isEmpty());

    ASSERT_TRUE(StartServer({}));
    int code = -1;
    EXPECT_TRUE(LastVersion("corvale_CUSTO", shippedVersion, &code).isEmpty())
        << "the shipped main package stays without the option";
    EXPECT_EQ(code, 0);

    ASSERT_TRUE(StartServer({"--home-package"}));
    const QByteArray bytes = LastVersion("corvale_CUSTO", shippedVersion, &code);
    EXPECT_EQ(code, 0);
    ASSERT_FALSE(bytes.isEmpty()) << "the home package is newer than " << shippedVersion.toStdString();
    const auto* home = reinterpret_cast<const uchar*>(bytes.constData());
    const QString root = QStringLiteral("/home");
    EXPECT_TRUE(ReadIn(home, root, QStringLiteral("/Vorlequin/Main/Main.lua")).contains("function TFrameUpdate"));
    EXPECT_FALSE(ReadIn(home, root, QStringLiteral("/Vorlequin/TLibraries/TSystem/ZEK.lua")).isEmpty());
    EXPECT_FALSE(ReadIn(home, root, QStringLiteral("/lang/full_translation_en.qm")).isEmpty());
}

} // namespace
