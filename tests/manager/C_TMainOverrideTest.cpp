#include "manager/C_TMain.h"

#include "manager/CoreFixture.h"
#include "network/C_TBESwitch.h"
#include "network/C_TBandwitdthManager.h"
#include "network/C_TProxyManager.h"
#include "network/C_TVorlBE.h"
#include "support/LogCapture.h"
#include "utils/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QWidget>

#include <memory>

namespace {

// A core with a proxy manager, a bandwidth manager and a backend client in
// place, the backend's built-in host list, and the site's "CustomConf/"
// folder at hand.
class OverrideTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        m_proxies = std::make_unique<C_TProxyManager>();
        m_core->m_proxyManager = m_proxies.get();
        C_TBandwitdthManager::Create();
        m_bandwidth = C_TBandwitdthManager::getInstance();

        C_TVorlBE::Create();
        m_client = C_TVorlBE::getInstance();
        m_client->m_allowedPorts = kUntouchedPorts;
        C_TBESwitch::ResetToDefaults();
        m_builtInHosts = ApiHosts();
        C_TBESwitch::ResetToDefaults();
    }

    void TearDown() override
    {
        m_core->m_proxyManager = nullptr;
        C_TBESwitch::ResetToDefaults();
        C_TVorlBE::Destroy();
        C_TBandwitdthManager::Destroy();
        CoreFixture::TearDown();
    }

    // The backend's API hosts, sorted: each is read once by marking the
    // current one failed, which leaves every mark set.
    static QStringList ApiHosts()
    {
        QStringList hosts;
        for (int i = 0; i < C_TBESwitch::ServerCount(); ++i) {
            hosts << C_TBESwitch::GetAPIHost();
            C_TBESwitch::LastCallFail();
        }
        hosts.sort();
        return hosts;
    }

    void WriteOverride(const QString& name, const QByteArray& text)
    {
        const QString folder = C_TPathManager::getInstance()->GetUserPath() + "CustomConf/";
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(text), text.size());
    }

    QString Conf(const char* name) const { return m_core->GetConf(QString::fromLatin1(name)); }
    const QList<C_TProxyManager::S_TProxy>& Proxies() const { return m_proxies->GetRandomList(); }

    // The allowed ports the backend client holds until a network file sets them.
    const QList<unsigned short> kUntouchedPorts{1};

    std::unique_ptr<C_TProxyManager> m_proxies;
    C_TBandwitdthManager* m_bandwidth = nullptr;
    C_TVorlBE* m_client = nullptr;
    QStringList m_builtInHosts;
};

TEST_F(OverrideTest, AbsentFilesKeepTheBuiltInBehaviour)
{
    m_core->SetConf(QStringLiteral("IS_MASTER"), QStringLiteral("true"), false);
    m_core->SetConf(QStringLiteral("ROTATE_WEBCAM_180"), QStringLiteral("true"), false);
    m_core->SetConf(QStringLiteral("max_video_widget"), QStringLiteral("9"), false);
    LogCapture log;

    m_core->OverwriteConfNetwork();
    m_core->OverwriteConfApplication();

    EXPECT_FALSE(log.Contains(QStringLiteral("Overwrite"))) << log.Text().toStdString();
    EXPECT_EQ(m_client->m_allowedPorts, kUntouchedPorts);
    EXPECT_EQ(ApiHosts(), m_builtInHosts);
    EXPECT_TRUE(Proxies().isEmpty());
    EXPECT_EQ(Conf("max_video_widget"), QStringLiteral("4"));
    EXPECT_EQ(Conf("IS_MASTER"), QStringLiteral("false"));
    EXPECT_EQ(Conf("ROTATE_WEBCAM_180"), QStringLiteral("false"));
    EXPECT_EQ(m_bandwidth->m_min_audio_kbps, 40);
    EXPECT_EQ(m_bandwidth->webcamWidth, 640);
}

TEST_F(OverrideTest, ApplicationFileSetsTheStoreAndTheBandwidthManager)
{
    m_core->DefaultConf();
    WriteOverride(QStringLiteral("application.conf"), R"({
        "interface_size": "big", "max_video_widget": 6, "master": true, "flip_webcam_dedock_180": "TRUE",
        "document_format": "png", "image_quality": 70, "screen_sharing_quality": "55",
        "webcam_width": 1280, "webcam_height": 720,
        "audio_min_bitrate": 30, "audio_max_bitrate": 90,
        "webcam_bitrate": 500, "webcam_fps": 15,
        "video_hd_min_bitrate": 900, "video_hd_max_bitrate": 2000})");

    LogCapture log;
    RecordingGUI gui;
    QWidget window;
    gui.m_mainWidget = &window;
    m_core->m_adminGUI = &gui;
    m_core->OverwriteConfApplication();
    m_core->m_adminGUI = nullptr;

    EXPECT_EQ(m_core->GetConf(C_TMain::GUI_SCALE), 2);
    EXPECT_EQ(log.Count(QStringLiteral("C_TMain::SetGuiScale(")), 1);
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TMain::SetGuiScale(2)")));
    EXPECT_EQ(Conf("max_video_widget"), QStringLiteral("6"));
    EXPECT_EQ(Conf("IS_MASTER"), QStringLiteral("true"));
    EXPECT_EQ(Conf("ROTATE_WEBCAM_180"), QStringLiteral("true"));
    EXPECT_EQ(m_core->GetConf(C_TMain::WEBCAM_RENDERER_FPS), 15);
    EXPECT_EQ(m_bandwidth->GetDocumentFormat(), QStringLiteral("PNG"));
    EXPECT_EQ(m_bandwidth->GetImageQuality(), 70);
    EXPECT_EQ(m_bandwidth->GetScreenSharingQuality(), 55);
    EXPECT_EQ(m_bandwidth->webcamWidth, 1280);
    EXPECT_EQ(m_bandwidth->webcamHeight, 720);
    EXPECT_EQ(m_bandwidth->m_min_audio_kbps, 30);
    EXPECT_EQ(m_bandwidth->m_max_audio_kbps, 90);
    EXPECT_EQ(m_bandwidth->m_min_video_kbps, 500);
    EXPECT_EQ(m_bandwidth->m_max_video_kbps, 500);
    EXPECT_EQ(m_bandwidth->m_min_videoHD_kbps, 900);
    EXPECT_EQ(m_bandwidth->m_max_videoHD_kbps, 2000);
    // The observers took the new ranges.
    EXPECT_EQ(m_bandwidth->GetMinBitrate(C_TBandwitdthManager::Audio), 30u * 125u);
    EXPECT_EQ(m_bandwidth->GetMaxBitrate(C_TBandwitdthManager::Audio), 90u * 125u);
    EXPECT_EQ(m_bandwidth->GetMaxBitrate(C_TBandwitdthManager::Video), 500u * 125u);

    // "max_video_widget" is written to the user file at once.
    EXPECT_EQ(ReadConf(UserConfPath())[QStringLiteral("max_video_widget")], QStringLiteral("6"));
}

TEST_F(OverrideTest, ApplicationMemberRules)
{
    struct Row
    {
        const char* json;
        const char* storedRotate; // ROTATE_WEBCAM_180 before the file is read
        const char* master;
        const char* rotate;
        int scale; // -1: GUI_SCALE not written
        int audioMin;
        int audioMax;
        int width;
    };
    const Row rows[] = {
        {R"({"master": true})", "false", "true", "false", -1, 40, 40, 640},
        {R"({"master": "TRUE"})", "false", "true", "false", -1, 40, 40, 640},
        {R"({"master": "1"})", "false", "true", "false", -1, 40, 40, 640},
        {R"({"master": "yes"})", "false", "false", "false", -1, 40, 40, 640},
        {R"({"master": false})", "false", "false", "false", -1, 40, 40, 640},
        // A false flip keeps what an earlier start stored; no member resets it.
        {R"({"flip_webcam_dedock_180": false})", "true", "false", "true", -1, 40, 40, 640},
        {R"({})", "true", "false", "false", -1, 40, 40, 640},
        {R"({"interface_size": "Big"})", "false", "false", "false", 0, 40, 40, 640},
        {R"({"interface_size": "medium"})", "false", "false", "false", 1, 40, 40, 640},
        {R"({"audio_min_bitrate": 40, "audio_bitrate": 64})", "false", "false", "false", -1, 64, 64, 640},
        {R"({"audio_min_bitrate": 40, "audio_max_bitrate": 20})", "false", "false", "false", -1, 40, 40, 640},
        {R"({"audio_min_bitrate": 50, "audio_max_bitrate": 20, "audio_bitrate": 64})", "false", "false", "false", -1,
         50, 50, 640},
        {R"({"webcam_width": 1920})", "false", "false", "false", -1, 40, 40, 640},
        {R"({"webcam_width": 10, "webcam_height": 10})", "false", "false", "false", -1, 40, 40, 160},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        TearDown();
        SetUp();
        m_core->SetConf(QStringLiteral("ROTATE_WEBCAM_180"), QString::fromLatin1(row.storedRotate), false);
        m_core->RemoveConf(C_TMain::GUI_SCALE);
        WriteOverride(QStringLiteral("application.conf"), row.json);

        m_core->OverwriteConfApplication();

        EXPECT_EQ(Conf("IS_MASTER"), QString::fromLatin1(row.master));
        EXPECT_EQ(Conf("ROTATE_WEBCAM_180"), QString::fromLatin1(row.rotate));
        EXPECT_EQ(Conf("max_video_widget"), QStringLiteral("4"));
        if (row.scale < 0)
            EXPECT_FALSE(m_core->ConfExists(C_TMain::GUI_SCALE));
        else
            EXPECT_EQ(m_core->GetConf(C_TMain::GUI_SCALE), row.scale);
        EXPECT_EQ(m_bandwidth->m_min_audio_kbps, row.audioMin);
        EXPECT_EQ(m_bandwidth->m_max_audio_kbps, row.audioMax);
        EXPECT_EQ(m_bandwidth->webcamWidth, row.width);
    }
}

TEST_F(OverrideTest, EmptyApplicationFileStillRecomputesTheRates)
{
    WriteOverride(QStringLiteral("application.conf"), "{}");
    m_bandwidth->SetBitrate(C_TBandwitdthManager::Audio, 1);
    LogCapture log;

    m_core->OverwriteConfApplication();

    EXPECT_TRUE(log.Contains(QStringLiteral("C_TMain::OverwriteConfApplication() > "))) << log.Text().toStdString();
    EXPECT_EQ(m_bandwidth->GetBitrate(C_TBandwitdthManager::Audio), 40u * 125u);
    EXPECT_EQ(Conf("max_video_widget"), QStringLiteral("4"));
    EXPECT_EQ(Conf("IS_MASTER"), QStringLiteral("false"));
}

TEST_F(OverrideTest, MalformedFilesChangeNothing)
{
    WriteOverride(QStringLiteral("network.conf"), R"({"ports": [443], "proxy": {"host": "p")");
    WriteOverride(QStringLiteral("application.conf"), R"({"master": true,)");
    m_core->SetConf(QStringLiteral("IS_MASTER"), QStringLiteral("true"), false);
    m_core->SetConf(QStringLiteral("ROTATE_WEBCAM_180"), QStringLiteral("true"), false);
    m_core->SetConf(QStringLiteral("max_video_widget"), QStringLiteral("7"), false);
    m_bandwidth->SetBitrate(C_TBandwitdthManager::Audio, 1);
    LogCapture log;

    m_core->OverwriteConfNetwork();
    m_core->OverwriteConfApplication();

    EXPECT_EQ(log.Count(QStringLiteral("OverwriteConfNetwork() >  network.conf invalid JSON file.")), 1)
        << log.Text().toStdString();
    EXPECT_EQ(log.Count(QStringLiteral("OverwriteConfApplication() >  application.conf invalid JSON file.")), 1);
    EXPECT_EQ(m_client->m_allowedPorts, kUntouchedPorts);
    EXPECT_EQ(ApiHosts(), m_builtInHosts);
    EXPECT_TRUE(Proxies().isEmpty());
    EXPECT_EQ(Conf("IS_MASTER"), QStringLiteral("true"));
    EXPECT_EQ(Conf("ROTATE_WEBCAM_180"), QStringLiteral("true"));
    EXPECT_EQ(Conf("max_video_widget"), QStringLiteral("7"));
    EXPECT_EQ(m_bandwidth->GetBitrate(C_TBandwitdthManager::Audio), 1u);
}

// A site's file past the settings bound is not read, be it a file grown by
// mistake or a name leading to an endless device (which took the client past
// 2 GB in seconds): nothing of it applies, and the client starts.
TEST_F(OverrideTest, FilesBeyondTheSettingsBoundChangeNothing)
{
    WriteOverride(QStringLiteral("network.conf"), R"({"ports": [443]})" + QByteArray(kSettingsFileMaxBytes, ' '));
    const QString endless = C_TPathManager::getInstance()->GetUserPath() + "CustomConf/application.conf";
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), endless));
    m_core->SetConf(QStringLiteral("IS_MASTER"), QStringLiteral("true"), false);
    LogCapture log;

    m_core->OverwriteConfNetwork();
    m_core->OverwriteConfApplication();

    EXPECT_TRUE(log.Contains(QStringLiteral("network.conf holds more than 4194304 bytes; it is not read")))
        << log.Text().toStdString();
    // A name leading to an endless device is no regular file: not opened at all.
    EXPECT_TRUE(log.Contains(QStringLiteral("application.conf is not a regular file; it is not read")))
        << log.Text().toStdString();
    EXPECT_EQ(m_client->m_allowedPorts, kUntouchedPorts);
    EXPECT_EQ(Conf("IS_MASTER"), QStringLiteral("true"));
    QFile::remove(endless);
}

TEST_F(OverrideTest, NetworkFileHandsProxiesPortsAndHosts)
{
    WriteOverride(QStringLiteral("network.conf"), R"({
        "proxy": [{"host": "p1.site", "port": 3128, "user": "u1", "password": "pa55word-one"},
                  5,
                  {"host": "p3.site", "port": 8080}],
        "ports": [443, 0, 80, 70000, 8443],
        "hosts": ["api1.site", "api2.site", "", "api4.site"]})");

    m_core->OverwriteConfNetwork();

    ASSERT_EQ(Proxies().size(), 1);
    EXPECT_EQ(Proxies().at(0).type, 0);
    EXPECT_EQ(Proxies().at(0).host, QStringLiteral("p1.site"));
    EXPECT_EQ(Proxies().at(0).port, 3128);
    EXPECT_EQ(Proxies().at(0).user, QStringLiteral("u1"));
    EXPECT_EQ(Proxies().at(0).password, QStringLiteral("pa55word-one"));
    EXPECT_FALSE(Proxies().at(0).askCredentials);
    EXPECT_EQ(m_client->m_allowedPorts, (QList<unsigned short>{443, 80, 8443}));
    EXPECT_EQ(ApiHosts(), (QStringList{"api1.site", "api2.site"}));
}

TEST_F(OverrideTest, NetworkFileWithoutMembersEmptiesTheAllowedPorts)
{
    WriteOverride(QStringLiteral("network.conf"), "{}");
    m_core->OverwriteConfNetwork();
    EXPECT_TRUE(m_client->m_allowedPorts.isEmpty());
    EXPECT_EQ(ApiHosts(), m_builtInHosts);
    EXPECT_TRUE(Proxies().isEmpty());
}

TEST_F(OverrideTest, TooManyHostsAreRefusedWithAWarning)
{
    QByteArray hosts;
    for (int i = 1; i <= 11; ++i)
        hosts += (i > 1 ? ", " : "") + QStringLiteral("\"h%1.site\"").arg(i).toLatin1();
    WriteOverride(QStringLiteral("network.conf"), "{\"hosts\": [" + hosts + "]}");
    LogCapture log;

    m_core->OverwriteConfNetwork();

    EXPECT_EQ(ApiHosts(), m_builtInHosts) << "the list stays";
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TMain::OverwriteConfNetwork() > hosts refused: 11")));
}

TEST_F(OverrideTest, ValuesOfTheWrongKind)
{
    WriteOverride(QStringLiteral("network.conf"), R"({"proxy": 5, "ports": "8443", "hosts": {"a": "b"}})");
    WriteOverride(QStringLiteral("application.conf"), R"({
        "master": 1, "image_quality": "high", "webcam_fps": [30], "audio_bitrate": "loud",
        "webcam_width": "wide", "webcam_height": 480, "interface_size": 2})");

    m_core->OverwriteConfNetwork();
    m_core->OverwriteConfApplication();

    EXPECT_TRUE(Proxies().isEmpty());
    EXPECT_EQ(m_client->m_allowedPorts, QList<unsigned short>{8443});
    EXPECT_EQ(ApiHosts(), m_builtInHosts);
    EXPECT_EQ(Conf("IS_MASTER"), QStringLiteral("true"));
    // Texts that are no number read as 0, which the bandwidth manager limits.
    EXPECT_EQ(m_bandwidth->GetImageQuality(), 0);
    EXPECT_EQ(m_core->GetConf(C_TMain::WEBCAM_RENDERER_FPS), 0);
    EXPECT_EQ(m_bandwidth->m_min_audio_kbps, 5);
    EXPECT_EQ(m_bandwidth->webcamWidth, 160);
    EXPECT_EQ(m_bandwidth->webcamHeight, 480);
    EXPECT_EQ(m_core->GetConf(C_TMain::GUI_SCALE), 0);
}

TEST_F(OverrideTest, AskedProxyCredentialsComeFromTheStore)
{
    m_core->SetConf(QStringLiteral("p1.site:3128_ask_proxy_credentials_login"), QStringLiteral("alice"), false);
    m_core->SetConf(QStringLiteral("p1.site:3128_ask_proxy_credentials_pwd"), QStringLiteral("remembered-secret"),
                    false);
    m_core->SetConf(QStringLiteral("p2.site:8080_ask_proxy_credentials_login"), QStringLiteral("bob"), false);
    WriteOverride(QStringLiteral("network.conf"), R"({"proxy": [
        {"host": "p1.site", "port": 3128, "ask_proxy_credentials": true, "user": "x", "password": "y"},
        {"host": "p2.site", "port": "8080", "ask_proxy_credentials": "TRUE"},
        {"host": "p3.site", "port": "none", "ask_proxy_credentials": "yes", "user": "carol"}]})");
    LogCapture log;

    m_core->OverwriteConfNetwork();

    ASSERT_EQ(Proxies().size(), 3);
    EXPECT_EQ(Proxies().at(0).user, QStringLiteral("alice"));
    EXPECT_EQ(Proxies().at(0).password, QStringLiteral("remembered-secret"));
    EXPECT_FALSE(Proxies().at(0).askCredentials);
    // One remembered credential is not enough: the user is asked.
    EXPECT_EQ(Proxies().at(1).port, 8080);
    EXPECT_TRUE(Proxies().at(1).user.isEmpty());
    EXPECT_TRUE(Proxies().at(1).password.isEmpty());
    EXPECT_TRUE(Proxies().at(1).askCredentials);
    EXPECT_EQ(Proxies().at(2).port, 0);
    EXPECT_EQ(Proxies().at(2).user, QStringLiteral("carol"));
    EXPECT_FALSE(Proxies().at(2).askCredentials);
    EXPECT_EQ(log.Count(QStringLiteral("C_TMain::AddProxyConf() > ask_proxy_credentials detected")), 2);
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TProxyManager::AddProxyConf() > p1.site:3128 alice")));
    EXPECT_FALSE(log.Contains(QStringLiteral("remembered-secret")));
}

TEST_F(OverrideTest, SingleProxyObjectAndNoPasswordInTheLog)
{
    WriteOverride(QStringLiteral("network.conf"),
                  R"({"proxy": {"host": "proxy.site", "port": 80, "user": "svc", "password": "Sup3rSecretPass"}})");
    LogCapture log;

    m_core->OverwriteConfNetwork();

    ASSERT_EQ(Proxies().size(), 1);
    EXPECT_EQ(Proxies().at(0).host, QStringLiteral("proxy.site"));
    EXPECT_EQ(Proxies().at(0).password, QStringLiteral("Sup3rSecretPass"));
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TMain::OverwriteConfNetwork() > "))) << log.Text().toStdString();
    EXPECT_TRUE(log.Contains(QStringLiteral("_proxy_host : proxy.site")));
    EXPECT_TRUE(log.Contains(QStringLiteral("_proxy_password : Sup..ass")));
    EXPECT_FALSE(log.Contains(QStringLiteral("Sup3rSecretPass")));
}

TEST_F(OverrideTest, TokenKeyAndSecretValuesAreMaskedInTheLog)
{
    WriteOverride(QStringLiteral("application.conf"),
                  R"({"auth_token": "tok-1234567890-end", "api_key": "key-abcdefghij-end",
                      "client_secret": "sec-0987654321-end", "Authorization": "Bearer abcdefghijkl",
                      "master": "true"})");
    LogCapture log;

    m_core->OverwriteConfApplication();

    EXPECT_TRUE(log.Contains(QStringLiteral("auth_token : tok..end"))) << log.Text().toStdString();
    EXPECT_TRUE(log.Contains(QStringLiteral("api_key : key..end")));
    EXPECT_TRUE(log.Contains(QStringLiteral("client_secret : sec..end")));
    EXPECT_TRUE(log.Contains(QStringLiteral("Authorization : Bea..jkl")));
    EXPECT_TRUE(log.Contains(QStringLiteral("master : true")));
    for (const char* secret : {"tok-1234567890-end", "key-abcdefghij-end", "sec-0987654321-end", "abcdefghijkl"})
        EXPECT_FALSE(log.Contains(QString::fromLatin1(secret))) << secret;
}

TEST_F(OverrideTest, StartUpSavesTheOverriddenSettings)
{
    WriteOverride(QStringLiteral("application.conf"), R"({"master": "true", "webcam_fps": 12})");
    m_core->InitConf();

    C_TConfFile file = ReadConf(UserConfPath());
    EXPECT_EQ(file[QStringLiteral("IS_MASTER")], QStringLiteral("true"));
    EXPECT_EQ(file[QStringLiteral("#35#")], QStringLiteral("12"));
    EXPECT_EQ(file[QStringLiteral("max_video_widget")], QStringLiteral("4"));
}

} // namespace
