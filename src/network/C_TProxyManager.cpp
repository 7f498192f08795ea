/*
 * Installs one proxy for the whole process and keeps it only after a real HTTPS check. Candidates
 * come first from the configured list, then from the user's settings, and both routes end in
 * SetAndCheckProxy, which applies, tests and, if needed, adds credentials to a proxy. Applying
 * comes before testing because the check goes through whatever application proxy is in force, so a
 * rejected candidate has changed global state until another or none is applied. The proxy in use
 * is also reported to the network state, to the GUI and to a hook shared under a mutex.
 */
#include "network/C_TProxyManager.h"

#include "global/CoreMessageIds.h"
#include "global/I_TCore.h"
#include "network/C_TNetworkManager.h"
#include "network/C_TNetworkState.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QMutex>
#include <QMutexLocker>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkProxyQuery>
#include <QNetworkRequest>
#include <QUrl>

#include <cstdlib>

namespace {

// Guards g_dllProxyHook, which may be replaced while a check on another thread is about to call
// it.
QMutex g_hookMutex;
std::function<void(const QString&, unsigned short, const QString&, const QString&)> g_dllProxyHook;

// Identifies a proxy as host and port, for instance "proxyhost:3128". The text is both what the
// network state shows and the prefix of the four credential settings, so changing the port alone
// makes the proxy ask for credentials again.
QString ProxyKey(const C_TProxyManager::S_TProxy& proxy)
{
    return proxy.host + QLatin1Char(':') + QString::number(proxy.port);
}

} // namespace

// The joined pieces leave two underscores in a row before 5.2. ApplyProxy attaches this text as
// the user agent of each proxy it installs.
C_TProxyManager::C_TProxyManager()
    : m_userAgent(QStringLiteral("ORBANIQUE_") + QStringLiteral("_") + QStringLiteral("5.2"))
{
}

// Replaces the previous hook; an empty function turns the notification off. A proxy already
// accepted is not replayed to the new hook, which hears of the next one that SetAndCheckProxy
// accepts.
void C_TProxyManager::SetDllProxyHook(
    std::function<void(const QString&, unsigned short, const QString&, const QString&)> hook)
{
    QMutexLocker lock(&g_hookMutex);
    g_dllProxyHook = std::move(hook);
}

void C_TProxyManager::AddAProxyToRandomList(const S_TProxy& proxy)
{
    m_randomList.append(proxy);
}

// Returns true as soon as one listed proxy is accepted; otherwise the answer is that of the user's
// own setting, which is tried last.
bool C_TProxyManager::ChooseAValidProxy()
{
    QList<S_TProxy> candidates = m_randomList;
    while (!candidates.isEmpty()) {
        // Taking the entry out of the copy means no entry is tried twice: with three left the
        // index is 0 to 2, then 0 to 1, then 0.
        S_TProxy proxy = candidates.takeAt(std::rand() % candidates.size());
        if (SetAndCheckProxy(proxy))
            return true;
    }

    // Without a core the defaults stand: disabled, so ManageUserProxy applies no proxy and returns
    // false.
    I_TCore* core = I_TCore::getInstance();
    S_TProxy user;
    bool enabled = false;
    if (core != nullptr) {
        user.type = static_cast<unsigned char>(core->GetConf(I_TCore::PROXY_TYPE));
        user.host = core->GetConf(QStringLiteral("ProxyHost"));
        user.user = core->GetConf(QStringLiteral("ProxyUser"));
        user.password = core->GetConf(QStringLiteral("ProxyPswd"));
        user.port = static_cast<unsigned short>(core->GetConf(I_TCore::PROXY_PORT));
        enabled = core->GetConf(I_TCore::PROXY_ENABLE) == 1;
    }
    return ManageUserProxy(enabled, user);
}

// The argument is changed in place: it may come back with askCredentials set and with the user and
// password that were found. True means the proxy is left in force, which includes the case where
// it still waits for the user's credentials. On false the state differs by exit, so a caller that
// wants a direct connection must apply that itself, as ManageUserProxy does.
bool C_TProxyManager::SetAndCheckProxy(S_TProxy& proxy)
{
    // Asked again after the checks below, since each may block for seconds and a shutdown should
    // not start another one.
    if (CoreStopping())
        return false;
    // Type 10 is refused here too; ManageUserProxy turns it into 0 before calling.
    if (proxy.type != 0 && proxy.type != 1) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" invalid proxy type ") + QString::number(proxy.type));
        return false;
    }

    ApplyProxy(proxy);
    if (!Check()) {
        // The person's own proxy that asks for credentials when it was
        // given none is kept, waiting for them: the person is asked for them
        // rather than the proxy dropped because the network also works
        // without it. (A listed proxy says itself whether to ask.)
        if (!proxy.askCredentials && proxy.user.isEmpty() && C_TNetworkManager::LastCheckWantedProxyCredentials()) {
            LOG1(CORVALE_FUNC + QStringLiteral(" > the proxy asks for credentials."));
            proxy.askCredentials = true;
            if (CoreStopping())
                return false;
        } else {
            // The direct connection is tested to tell a bad proxy from a dead network. If it
            // works, the proxy is at fault and stays removed; if it fails as well, nothing is
            // proved against the proxy and it is put back.
            ApplyNoProxy();
            RecordProxyUsed(QString());
            LOG1(CORVALE_FUNC + QStringLiteral(" > failed, check network without proxy."));
            if (Check())
                return false; // the network works without this proxy
            if (CoreStopping())
                return false;
            LOG1(CORVALE_FUNC + QStringLiteral(" > keep proxy because removing it does not work."));
            ApplyProxy(proxy);
        }
        RecordProxyUsed(ProxyKey(proxy));

        // Reached only when the first check failed; a listed proxy marked askCredentials that
        // passes at once is never asked about.
        if (proxy.askCredentials) {
            I_TCore* core = I_TCore::getInstance();
            if (core == nullptr)
                return false;
            // Two pairs of settings exist per proxy: the "_ask_" pair holds credentials that have
            // already worked, the "_dialog_ask_" pair holds what the user has just typed. The
            // first pair wins when both of its halves are filled.
            const QString key = ProxyKey(proxy);
            const QString login = core->GetConf(key + QStringLiteral("_ask_proxy_credentials_login"));
            const QString password = core->GetConf(key + QStringLiteral("_ask_proxy_credentials_pwd"));
            const QString dialogLogin = core->GetConf(key + QStringLiteral("_dialog_ask_proxy_credentials_login"));
            const QString dialogPassword = core->GetConf(key + QStringLiteral("_dialog_ask_proxy_credentials_pwd"));
            if (!login.isEmpty() && !password.isEmpty()) {
                proxy.user = login;
                proxy.password = password;
                ApplyProxy(proxy);
                if (!Check())
                    return false; // stays applied with these credentials
            } else if (dialogLogin.isEmpty() || dialogPassword.isEmpty()) {
                // The main window asks the user; the proxy stays without credentials meanwhile.
                core->CoreCallToGUI(CORE_MSG_PROXY_CREDENTIALS, proxy.port, proxy.host);
            } else {
                proxy.user = dialogLogin;
                proxy.password = dialogPassword;
                ApplyProxy(proxy);
                if (Check()) {
                    // Typed credentials move to the lasting pair only after a check has passed
                    // with them, and the typed pair is emptied so that it is not taken for a new
                    // answer later.
                    core->SetConf(key + QStringLiteral("_ask_proxy_credentials_login"), dialogLogin, true);
                    core->SetConf(key + QStringLiteral("_ask_proxy_credentials_pwd"), dialogPassword, true);
                    core->SetConf(key + QStringLiteral("_dialog_ask_proxy_credentials_login"), QString(), true);
                    core->SetConf(key + QStringLiteral("_dialog_ask_proxy_credentials_pwd"), QString(), true);
                } else {
                    // Wrong answers are forgotten so that the next cycle asks again.
                    core->SetConf(key + QStringLiteral("_dialog_ask_proxy_credentials_login"), QString(), true);
                    core->SetConf(key + QStringLiteral("_dialog_ask_proxy_credentials_pwd"), QString(), true);
                    ApplyNoProxy();
                    RecordProxyUsed(QString());
                    return false;
                }
            }
        }
    }

    LOG1(CORVALE_FUNC + QStringLiteral(" > ok, use proxy."));
    if (CoreStopping())
        return false;
    RecordProxyUsed(ProxyKey(proxy));
    // The hook is copied under the lock and called after it is released, so a hook that itself
    // calls SetDllProxyHook does not deadlock on the non-recursive mutex.
    std::function<void(const QString&, unsigned short, const QString&, const QString&)> hook;
    {
        QMutexLocker lock(&g_hookMutex);
        hook = g_dllProxyHook;
    }
    if (hook)
        hook(proxy.host, proxy.port, proxy.user, proxy.password);
    return true;
}

// Resolves the setting to a concrete HTTP or SOCKS5 proxy, or to none, then has it checked. In
// automatic mode the caller's record is rewritten with the detected host, port and type 0.
bool C_TProxyManager::ManageUserProxy(bool enable, S_TProxy& proxy)
{
    // Kept from before detection: in automatic mode proxy.type becomes 0 while this stays 10, and
    // the log text below still chooses the HTTP wording.
    const unsigned char type = proxy.type;
    QString host = proxy.host;
    const QString user = proxy.user;
    unsigned short port = proxy.port;
    // Cleared so that SetAndCheckProxy decides from the check itself whether this proxy needs
    // credentials.
    proxy.askCredentials = false;
    QString mode;
    bool result = false;
    bool useProxy = false;

    if (!enable) {
        LOG1(QStringLiteral("C_TProxyManager::ManageProxy() > user disable proxy "));
        ApplyNoProxy();
    } else if (type == 10) {
        mode = QStringLiteral("Auto");
        // On failure the port keeps its configured value, so with 8080 configured the GUI receives
        // "#NOPROXY##|:|~8080" below.
        if (!AutoDetectProxy(&host, &port)) {
            LOG1(QStringLiteral("Proxy Mode Auto Fail : No Proxy"));
            host = QStringLiteral("#NOPROXY#");
            LOG1(QStringLiteral("No proxy to set"));
            ApplyNoProxy();
        } else {
            LOG1(QStringLiteral("Proxy Mode Auto Success"));
            LOG_MAJOR(QStringLiteral("Proxy Mode Auto Host ") + host);
            LOG1(QStringLiteral("Proxy Mode Auto Port ") + QString::number(port));
            proxy.host = host;
            proxy.port = port;
            proxy.type = 0;
            useProxy = true;
        }
    } else if (type == 0) {
        if (host.isEmpty())
            LOG_ERROR(QStringLiteral("Http proxy set with no host"));
        useProxy = true;
    } else if (type == 1) {
        useProxy = true;
    } else {
        LOG1(QStringLiteral("No proxy to set"));
        ApplyNoProxy();
    }

    if (useProxy) {
        if (host.isEmpty()) {
            LOG1(QStringLiteral("No proxy to set"));
            result = true;
        } else {
            LOG_MAJOR(
                QStringLiteral("C_TProxyManager::ManageProxy() > Use ") + mode
                + (type == 1 ? QStringLiteral("Socks5 Proxy ") : QStringLiteral("Http Proxy ")) + host
                + QLatin1Char(':') + QString::number(port)
                + (user.isEmpty() ? QStringLiteral(" no authentication") : QStringLiteral(" use authentication")));
            result = SetAndCheckProxy(proxy);
            if (!result)
                ApplyNoProxy();
        }
    }

    // Sent whatever the outcome, also when the proxy is disabled or was rejected, so the message
    // tells which setting was handled and not that it is in force.
    if (I_TCore* core = I_TCore::getInstance())
        core->CoreCallToGUI(CORE_MSG_PROXY_CHANGED, 0, host + QStringLiteral("#|:|~") + QString::number(port));
    return result;
}

bool C_TProxyManager::AutoDetectProxy(QString* host, unsigned short* port)
{
    // The system's proxy as the framework reads it (on Linux the usual
    // https_proxy / http_proxy variables); the HTTPS one wins.
    for (const char* scheme : {"https", "http"}) {
        QNetworkProxyQuery query(QUrl(QString::fromLatin1(scheme) + QStringLiteral("://backend.invalid/")));
        const QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(query);
        for (const QNetworkProxy& proxy : proxies) {
            // Entries of other kinds, such as a direct connection or SOCKS, are passed over,
            // because the caller treats a detected proxy as type 0.
            if (proxy.type() != QNetworkProxy::HttpProxy)
                continue;
            if (proxy.hostName().isEmpty() || proxy.port() == 0)
                continue;
            if (host != nullptr)
                *host = proxy.hostName();
            if (port != nullptr)
                *port = proxy.port();
            return true;
        }
    }
    return false;
}

// Any type other than 1 becomes an HTTP proxy, so callers must have validated it. The setting is
// process-wide and lasts until the next call here or to ApplyNoProxy.
void C_TProxyManager::ApplyProxy(const S_TProxy& proxy) const
{
    QNetworkProxy applied(proxy.type == 1 ? QNetworkProxy::Socks5Proxy : QNetworkProxy::HttpProxy, proxy.host,
                          proxy.port, proxy.user, proxy.password);
    applied.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
    QNetworkProxy::setApplicationProxy(applied);
}

void C_TProxyManager::ApplyNoProxy()
{
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

// Passing needs both a successful download and a core that does not report the backend as
// unplugged. That flag is read after the download, so a change during the wait counts.
bool C_TProxyManager::Check()
{
    I_TCore* core = I_TCore::getInstance();
    const bool passed = C_TNetworkManager::CheckHttpsAccessFromAnyThread();
    return passed && (core == nullptr || !core->IsBOUnplugged());
}

// Without a core nothing can ask for a stop, so the answer is false and the checks go on.
bool C_TProxyManager::CoreStopping()
{
    I_TCore* core = I_TCore::getInstance();
    return core != nullptr && core->IsStopAsked();
}

// An empty text means that no proxy is in use. Without a core or a network state the call does
// nothing.
void C_TProxyManager::RecordProxyUsed(const QString& text)
{
    I_TCore* core = I_TCore::getInstance();
    if (core != nullptr && core->NetworkState() != nullptr)
        core->NetworkState()->SetProxyUsed(text);
}
