// The override file's "local_authority": the authority it names is trusted
// for the file's hosts that are this machine, and for no other host.
#include "manager/C_TPathManager.h"
#include "network/NetworkCoreFixture.h"
#include "support/C_TPingServers.h"
#include "support/LogCapture.h"
#include "support/SkipOrFailWithoutTool.h"

#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QUrl>

namespace {

// Authorities are set per host through class-level calls on C_TNetworkManager, so what one test
// installs has to be taken back by TearDown. The helpers write the override file where the user's
// own would lie and compare the authorities a URL ends up with.
class LocalAuthorityOverride : public NetworkCoreFixture
{
protected:
    void TearDown() override
    {
        // Passing an empty list withdraws the host's authority. The remote name is in the list
        // too, so a case that wrongly gave it one cannot affect later tests.
        for (const char* host : {"127.0.0.1", "localhost", "::1", "backend.example.org"})
            C_TNetworkManager::SetHostAuthorities(QLatin1String(host), {});
        NetworkCoreFixture::TearDown();
    }

    QString CustomFolder() const
    {
        return C_TPathManager::getInstance()->GetUserPath() + QStringLiteral("CustomConf/");
    }

    // The ASSERT macros need a void function, and a failure here returns from this helper alone:
    // the calling test goes on.
    void WriteOverride(const QByteArray& text)
    {
        ASSERT_TRUE(QDir().mkpath(CustomFolder()));
        QFile file(CustomFolder() + QStringLiteral("network.conf"));
        // Truncation matters because the cases rewrite one file with texts of different lengths.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(text), text.size());
    }

    // Equality with a one-entry list is stricter than a search: a configuration that merely added
    // the authority to the usual ones gives false.
    static bool Trusted(const char* url, const QSslCertificate& authority)
    {
        return C_TNetworkManager::GetSslConfiguration(QUrl(QLatin1String(url))).caCertificates()
               == QList<QSslCertificate>{authority};
    }
};

TEST_F(LocalAuthorityOverride, TrustsTheAuthorityForThisMachinesHostsOnly)
{
    TempFolder certificates;
    C_TTestCertificates made;
    QString reason;
    if (!made.Make(certificates.Path(), &reason))
        SKIP_OR_FAIL_WITHOUT_TOOL(reason.toStdString());
    ASSERT_TRUE(QDir().mkpath(CustomFolder()));
    ASSERT_TRUE(
        QFile::copy(certificates.Path() + QStringLiteral("ca.pem"), CustomFolder() + QStringLiteral("local.pem")));
    const QByteArray absolute = (certificates.Path() + QStringLiteral("ca.pem")).toUtf8();

    struct S_TCase
    {
        const char* name;
        QByteArray conf;
        QList<const char*> trusted;   // URLs verified against the authority alone
        QList<const char*> untouched; // URLs verified as before
        const char* logged;           // a line that says why, or nothing
    };
    // In the first case the file names port 4431, yet port 9 must be trusted too, since the
    // authority goes by host and not by port. The name localhost stays untouched there although it
    // is also this machine.
    const S_TCase cases[] = {
        {"an absolute file for the loopback address",
         R"({"hosts":"127.0.0.1:4431","local_authority":")" + absolute + R"("})",
         {"https://127.0.0.1:4431/api/", "https://127.0.0.1:9/"},
         {"https://localhost:4431/", "https://example.org/"},
         "local_authority for 127.0.0.1"},
        {"a file of the override folder; a remote host in the list keeps its verification",
         R"({"hosts":["localhost:8443","backend.example.org"],"local_authority":"local.pem"})",
         {"https://LOCALHOST:8443/"},
         {"https://backend.example.org/", "https://127.0.0.1:8443/"},
         "local_authority not for backend.example.org"},
        {"an unreadable file trusts nothing",
         R"({"hosts":"127.0.0.1:4431","local_authority":"missing.pem"})",
         {},
         {"https://127.0.0.1:4431/"},
         "local_authority unreadable"},
        {"no hosts, no host to trust it for",
         R"({"local_authority":"local.pem"})",
         {},
         {"https://127.0.0.1/"},
         nullptr},
    };
    // Taken before any override is applied, as the value the untouched URLs must still have.
    const QList<QSslCertificate> shared = C_TNetworkManager::GetSslConfiguration().caCertificates();
    for (const S_TCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteOverride(c.conf);
        LogCapture log;
        m_core->OverwriteConfNetwork();
        for (const char* url : c.trusted)
            EXPECT_TRUE(Trusted(url, made.m_authority)) << url;
        for (const char* url : c.untouched)
            EXPECT_EQ(C_TNetworkManager::GetSslConfiguration(QUrl(QLatin1String(url))).caCertificates(), shared) << url;
        if (c.logged != nullptr) {
            EXPECT_TRUE(log.Contains(QLatin1String(c.logged)));
        }
        for (const char* host : {"127.0.0.1", "localhost"})
            C_TNetworkManager::SetHostAuthorities(QLatin1String(host), {});
    }

    // The machine's own name, which a client behind a proxy uses for the
    // local deployment, when it stands for a loopback address.
    const QString machine = LoopbackHostName();
    if (!machine.isEmpty()) {
        WriteOverride(R"({"hosts":")" + machine.toUtf8() + R"(:4431","local_authority":"local.pem"})");
        m_core->OverwriteConfNetwork();
        // The pointer from constData stays valid through the call, because the temporary it points
        // into lives to the end of the full expression.
        EXPECT_TRUE(Trusted(("https://" + machine.toUtf8() + ":4431/").constData(), made.m_authority));
        // TearDown's fixed list does not hold this name, so it is cleared here.
        C_TNetworkManager::SetHostAuthorities(machine, {});
    }
}

} // namespace
