#include "global/CoreMessageIds.h"
#include "network/NetworkPeersFixture.h"
#include "support/LogCapture.h"
#include "support/SkipOrFailWithoutTool.h"

#include <QNetworkProxy>

namespace {

using Proxy = C_TProxyManager::S_TProxy;

class ProxyFixture : public NetworkPeersFixture
{
protected:
    void SetUp() override
    {
        NetworkPeersFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_host = LoopbackHostName();
        if (m_host.isEmpty())
            GTEST_SKIP() << "the machine's name does not resolve to a loopback address";
        C_TNetworkManager::S_TBackendHooks hooks;
        const QString url = m_ping->PingUrl(m_host);
        hooks.pingUrl = [url] { return url; };
        C_TNetworkManager::SetBackendHooks(hooks);
    }

    // A proxy process in front of the ping server; skips when it cannot run.
    bool StartProxy(C_TProxyProcess& process, C_TProxyProcess::eKind kind, const QString& user = QString(),
                    const QString& password = QString())
    {
        QString reason;
        if (!process.Start(kind, m_proxyFolder.Path(), user, password, &reason)) {
            m_skipReason = reason;
            return false;
        }
        return true;
    }
    Proxy Make(unsigned char type, unsigned short port, const QString& user = QString(),
               const QString& password = QString(), bool ask = false)
    {
        Proxy proxy;
        proxy.type = type;
        proxy.host = QStringLiteral("127.0.0.1");
        proxy.port = port;
        proxy.user = user;
        proxy.password = password;
        proxy.askCredentials = ask;
        return proxy;
    }
    static QNetworkProxy::ProxyType Applied() { return QNetworkProxy::applicationProxy().type(); }

    QString m_host;
    TempFolder m_proxyFolder;
    QString m_skipReason;
    C_TProxyManager m_manager;
};

} // namespace

TEST_F(ProxyFixture, WorkingProxiesStayAppliedWithTheirCredentials)
{
    C_TProxyProcess http;
    C_TProxyProcess socks;
    if (!StartProxy(http, C_TProxyProcess::eKind::Http, "alice", "s3cr3t-http")
        || !StartProxy(socks, C_TProxyProcess::eKind::Socks5, "bob", "s3cr3t-socks"))
        SKIP_OR_FAIL_WITHOUT_TOOL(m_skipReason.toStdString());

    LogCapture log;
    const struct
    {
        Proxy proxy;
        QNetworkProxy::ProxyType type;
    } rows[] = {{Make(0, http.Port(), "alice", "s3cr3t-http"), QNetworkProxy::HttpProxy},
                {Make(1, socks.Port(), "bob", "s3cr3t-socks"), QNetworkProxy::Socks5Proxy}};
    for (auto row : rows) {
        const int before = m_ping->Requests();
        EXPECT_TRUE(m_manager.SetAndCheckProxy(row.proxy)) << log.Text().toStdString();
        EXPECT_EQ(Applied(), row.type);
        if (row.type == QNetworkProxy::HttpProxy) {
            EXPECT_EQ(QNetworkProxy::applicationProxy().header(QNetworkRequest::UserAgentHeader).toString(),
                      QStringLiteral("ORBANIQUE__5.2"));
        }
        EXPECT_EQ(m_core->m_networkState->GetProxyUsed(), QStringLiteral("127.0.0.1:%1").arg(row.proxy.port));
        EXPECT_GT(m_ping->Requests(), before) << "the probe went through the proxy to the server";
    }
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TProxyManager::SetAndCheckProxy() > ok, use proxy.")));
    EXPECT_FALSE(log.Contains(QStringLiteral("s3cr3t"))) << "passwords never reach the log";
}

TEST_F(ProxyFixture, FailingProxyIsRemovedWhenTheNetworkWorksWithoutIt)
{
    C_TProxyProcess http;
    C_TProxyProcess socks;
    if (!StartProxy(http, C_TProxyProcess::eKind::Http, "alice", "right")
        || !StartProxy(socks, C_TProxyProcess::eKind::Socks5, "bob", "right"))
        SKIP_OR_FAIL_WITHOUT_TOOL(m_skipReason.toStdString());
    // 407 from tinyproxy, refused authentication from microsocks, nobody listening.
    const Proxy rows[] = {Make(0, http.Port(), "alice", "wrong"), Make(1, socks.Port(), "bob", "wrong"),
                          Make(0, FreeLoopbackPort())};
    for (Proxy proxy : rows) {
        LogCapture log;
        EXPECT_FALSE(m_manager.SetAndCheckProxy(proxy)) << proxy.port;
        EXPECT_EQ(Applied(), QNetworkProxy::NoProxy);
        EXPECT_EQ(m_core->m_networkState->GetProxyUsed(), QString());
        EXPECT_TRUE(log.Contains(QStringLiteral("failed, check network without proxy.")));
    }
}

TEST_F(ProxyFixture, ProxyIsKeptWhenNothingWorksAndCredentialsAreAskedFor)
{
    C_TProxyProcess http;
    if (!StartProxy(http, C_TProxyProcess::eKind::Http, "alice", "right"))
        SKIP_OR_FAIL_WITHOUT_TOOL(m_skipReason.toStdString());
    m_ping->SetMode(C_TPingHttpsServer::eMode::NotFound); // nothing passes, with or without proxy

    // askCredentials without stored or typed credentials: message 80, proxy kept without credentials.
    Proxy proxy = Make(0, http.Port(), QString(), QString(), true);
    LogCapture log;
    EXPECT_TRUE(m_manager.SetAndCheckProxy(proxy));
    EXPECT_TRUE(log.Contains(QStringLiteral("keep proxy because removing it does not work.")));
    EXPECT_EQ(m_gui.WithId(CORE_MSG_PROXY_CREDENTIALS),
              QStringList{QStringLiteral("80/%1/127.0.0.1").arg(http.Port())});
    EXPECT_EQ(Applied(), QNetworkProxy::HttpProxy);

    // Typed credentials that fail are erased and the proxy is dropped.
    const QString key = QStringLiteral("127.0.0.1:%1").arg(http.Port());
    m_core->SetConf(key + "_dialog_ask_proxy_credentials_login", "alice", false);
    m_core->SetConf(key + "_dialog_ask_proxy_credentials_pwd", "typed", false);
    proxy = Make(0, http.Port(), QString(), QString(), true);
    EXPECT_FALSE(m_manager.SetAndCheckProxy(proxy));
    EXPECT_EQ(m_core->GetConf(key + "_dialog_ask_proxy_credentials_login"), QString());
    EXPECT_EQ(m_core->GetConf(key + "_dialog_ask_proxy_credentials_pwd"), QString());
    EXPECT_EQ(Applied(), QNetworkProxy::NoProxy);

    // Stored credentials that fail: false, the proxy stays applied with them.
    m_core->SetConf(key + "_ask_proxy_credentials_login", "alice", false);
    m_core->SetConf(key + "_ask_proxy_credentials_pwd", "stored", false);
    proxy = Make(0, http.Port(), QString(), QString(), true);
    EXPECT_FALSE(m_manager.SetAndCheckProxy(proxy));
    EXPECT_EQ(QNetworkProxy::applicationProxy().user(), QStringLiteral("alice"));
}

TEST_F(ProxyFixture, TypedCredentialsThatWorkAreStored)
{
    C_TProxyProcess http;
    if (!StartProxy(http, C_TProxyProcess::eKind::Http, "alice", "right"))
        SKIP_OR_FAIL_WITHOUT_TOOL(m_skipReason.toStdString());
    // The ping server only answers through the proxy: a direct probe is refused,
    // so the proxy is kept and the typed credentials are tried.
    int direct = 0;
    C_TNetworkManager::S_TBackendHooks hooks;
    const QString url = m_ping->PingUrl(m_host);
    hooks.pingUrl = [url, &direct] {
        const bool proxied = QNetworkProxy::applicationProxy().type() != QNetworkProxy::NoProxy;
        if (!proxied)
            ++direct;
        return proxied ? url : QStringLiteral("localhost:%1/assets/ping.txt").arg(FreeLoopbackPort());
    };
    C_TNetworkManager::SetBackendHooks(hooks);
    const QString key = QStringLiteral("127.0.0.1:%1").arg(http.Port());
    m_core->SetConf(key + "_dialog_ask_proxy_credentials_login", "alice", false);
    m_core->SetConf(key + "_dialog_ask_proxy_credentials_pwd", "right", false);
    Proxy proxy = Make(0, http.Port(), QString(), QString(), true);
    EXPECT_TRUE(m_manager.SetAndCheckProxy(proxy));
    EXPECT_EQ(direct, 1);
    EXPECT_EQ(m_core->GetConf(key + "_ask_proxy_credentials_login"), QStringLiteral("alice"));
    EXPECT_EQ(m_core->GetConf(key + "_ask_proxy_credentials_pwd"), QStringLiteral("right"));
    EXPECT_EQ(m_core->GetConf(key + "_dialog_ask_proxy_credentials_pwd"), QString());
}

TEST_F(ProxyFixture, AProxyOfThePersonAskingForCredentialsIsKeptAndAsks)
{
    C_TProxyProcess http;
    if (!StartProxy(http, C_TProxyProcess::eKind::Http, "alice", "pr0xy-pass"))
        SKIP_OR_FAIL_WITHOUT_TOOL(m_skipReason.toStdString());
    // The network works without the proxy; the proxy answers 407 to a
    // request without credentials: it stays, and the person is asked.
    Proxy proxy = Make(0, http.Port());
    LogCapture log;
    EXPECT_TRUE(m_manager.SetAndCheckProxy(proxy));
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TProxyManager::SetAndCheckProxy() > the proxy asks for credentials.")));
    EXPECT_FALSE(log.Contains(QStringLiteral("failed, check network without proxy.")));
    EXPECT_EQ(m_gui.WithId(CORE_MSG_PROXY_CREDENTIALS),
              QStringList{QStringLiteral("80/%1/127.0.0.1").arg(http.Port())});
    EXPECT_EQ(Applied(), QNetworkProxy::HttpProxy);
    EXPECT_EQ(m_core->m_networkState->GetProxyUsed(), QStringLiteral("127.0.0.1:%1").arg(http.Port()));

    // The credentials typed meanwhile are tried at the next check and kept.
    const QString key = QStringLiteral("127.0.0.1:%1").arg(http.Port());
    m_core->SetConf(key + "_dialog_ask_proxy_credentials_login", "alice", false);
    m_core->SetConf(key + "_dialog_ask_proxy_credentials_pwd", "pr0xy-pass", false);
    const int before = m_ping->Requests();
    proxy = Make(0, http.Port());
    EXPECT_TRUE(m_manager.SetAndCheckProxy(proxy));
    EXPECT_GT(m_ping->Requests(), before);
    EXPECT_EQ(QNetworkProxy::applicationProxy().user(), QStringLiteral("alice"));
    EXPECT_EQ(m_core->GetConf(key + "_ask_proxy_credentials_pwd"), QStringLiteral("pr0xy-pass"));
    EXPECT_EQ(m_core->GetConf(key + "_dialog_ask_proxy_credentials_pwd"), QString());
    EXPECT_EQ(m_gui.WithId(CORE_MSG_PROXY_CREDENTIALS).size(), 1);
    EXPECT_FALSE(log.Contains(QStringLiteral("pr0xy-pass"))) << "passwords never reach the log";

    // Wrong credentials typed by the person: the proxy goes as before.
    proxy = Make(0, http.Port(), "alice", "wrong");
    EXPECT_FALSE(m_manager.SetAndCheckProxy(proxy));
    EXPECT_EQ(Applied(), QNetworkProxy::NoProxy);
}

TEST_F(ProxyFixture, InvalidTypeUnpluggedAndStoppingCore)
{
    Proxy proxy = Make(7, 1);
    LogCapture log;
    EXPECT_FALSE(m_manager.SetAndCheckProxy(proxy));
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TProxyManager::SetAndCheckProxy() invalid proxy type 7")));

    // Unplugged: every check fails, so a working network "fails" too: the proxy is kept.
    m_core->m_boUnplugged = true;
    proxy = Make(0, FreeLoopbackPort());
    EXPECT_TRUE(m_manager.SetAndCheckProxy(proxy));
    m_core->m_boUnplugged = false;

    m_core->m_stopAsked = true;
    proxy = Make(0, FreeLoopbackPort());
    const int before = m_ping->Requests();
    EXPECT_FALSE(m_manager.SetAndCheckProxy(proxy));
    EXPECT_EQ(m_ping->Requests(), before);
    m_core->m_stopAsked = false;
}

TEST_F(ProxyFixture, UserProxySettings)
{
    C_TProxyProcess http;
    if (!StartProxy(http, C_TProxyProcess::eKind::Http))
        SKIP_OR_FAIL_WITHOUT_TOOL(m_skipReason.toStdString());
    const QByteArray savedHttps = qgetenv("https_proxy");
    const QByteArray savedHttp = qgetenv("http_proxy");

    // Disabled: no proxy, message 58 with the settings' host and port.
    m_core->SetConf(C_TMain::PROXY_ENABLE, 0, false);
    m_core->SetConf(QStringLiteral("ProxyHost"), QStringLiteral("proxy.example"), false);
    m_core->SetConf(C_TMain::PROXY_PORT, 3128, false);
    EXPECT_FALSE(m_manager.ChooseAValidProxy());
    EXPECT_EQ(m_gui.WithId(CORE_MSG_PROXY_CHANGED).last(), QStringLiteral("58/0/proxy.example#|:|~3128"));
    EXPECT_EQ(Applied(), QNetworkProxy::NoProxy);

    // HTTP or SOCKS5 with an empty host: nothing changes, true.
    for (unsigned char type : {0, 1}) {
        Proxy empty;
        empty.type = type;
        EXPECT_TRUE(m_manager.ManageUserProxy(true, empty));
    }
    // Unknown type: no proxy.
    Proxy unknown = Make(5, 1);
    EXPECT_FALSE(m_manager.ManageUserProxy(true, unknown));

    // Automatic: the system's HTTPS proxy wins over its HTTP one.
    qputenv("https_proxy", QStringLiteral("http://127.0.0.1:%1").arg(http.Port()).toUtf8());
    qputenv("http_proxy", "http://127.0.0.1:1");
    Proxy automatic;
    automatic.type = 10;
    automatic.askCredentials = true;
    LogCapture log;
    EXPECT_TRUE(m_manager.ManageUserProxy(true, automatic)) << log.Text().toStdString();
    EXPECT_EQ(automatic.type, 0);
    EXPECT_EQ(automatic.port, http.Port());
    EXPECT_FALSE(automatic.askCredentials);
    EXPECT_TRUE(log.Contains(QStringLiteral("Proxy Mode Auto Success")));
    EXPECT_TRUE(log.Contains(QStringLiteral("C_TProxyManager::ManageProxy() > Use AutoHttp Proxy 127.0.0.1:")));
    EXPECT_EQ(m_gui.WithId(CORE_MSG_PROXY_CHANGED).last(), QStringLiteral("58/0/127.0.0.1#|:|~%1").arg(http.Port()));

    // No system proxy, or one without a host: "#NOPROXY#".
    for (const QByteArray& value : {QByteArray(), QByteArray("http://:3128")}) {
        qputenv("https_proxy", value);
        qputenv("http_proxy", value);
        Proxy none;
        none.type = 10;
        EXPECT_FALSE(m_manager.ManageUserProxy(true, none));
        EXPECT_TRUE(m_gui.WithId(CORE_MSG_PROXY_CHANGED).last().startsWith(QStringLiteral("58/0/#NOPROXY##|:|~")))
            << value.constData() << m_gui.WithId(CORE_MSG_PROXY_CHANGED).last().toStdString();
        EXPECT_EQ(Applied(), QNetworkProxy::NoProxy);
    }
    qputenv("https_proxy", savedHttps);
    qputenv("http_proxy", savedHttp);
}

TEST_F(ProxyFixture, ListedProxiesAreTriedBeforeTheUserSetting)
{
    C_TProxyProcess socks;
    if (!StartProxy(socks, C_TProxyProcess::eKind::Socks5))
        SKIP_OR_FAIL_WITHOUT_TOOL(m_skipReason.toStdString());
    m_manager.AddAProxyToRandomList(Make(0, FreeLoopbackPort())); // refused, network fine: dropped
    m_manager.AddAProxyToRandomList(Make(1, socks.Port()));
    EXPECT_TRUE(m_manager.ChooseAValidProxy());
    EXPECT_EQ(Applied(), QNetworkProxy::Socks5Proxy);
    EXPECT_EQ(m_manager.GetRandomListSize(), 2) << "the list itself is not consumed";
    EXPECT_TRUE(m_gui.WithId(CORE_MSG_PROXY_CHANGED).isEmpty());
}
