/*
 * Watches whether the backend can be reached: a checker thread sleeps until a timer or an error
 * report wakes it, downloads a ping page over HTTPS, updates the status flags and passes them to
 * the GUI and the script events. While offline, a signal starts a one-shot timer that wakes the
 * thread again. Class-wide settings sit in file-level variables behind one mutex and are copied
 * out before use, so hooks run without the lock. A second part keeps a numbered list of failing
 * ports in the core's settings, where a generation counter voids reports older than the last
 * reset.
 */
#include "network/C_TNetworkManager.h"

#include "global/CoreMessageIds.h"
#include "global/I_TCore.h"
#include "global/I_TFolders.h"
#include "global/S_TMessage.h"
#include "global/S_TPing.h"
#include "global/ScriptEventTypes.h"
#include "network/C_TBandwitdthManager.h"
#include "network/C_TProxyManager.h"
#include "utils/C_TDatetime.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"
#include "utils/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QHostInfo>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSslError>
#include <QTcpSocket>
#include <QThreadPool>
#include <QUdpSocket>
#include <QUrl>

#include <algorithm>

namespace {

QMutex g_staticMutex; // guards everything below
std::function<bool()> g_httpsProbe;
C_TNetworkManager::S_TBackendHooks g_backend;
QSslConfiguration g_ssl = QSslConfiguration::defaultConfiguration();
// Stays false until SetSslConfiguration() is called; until then DownloadPing() leaves a request on
// Qt's default TLS settings, unless its host has authorities of its own.
bool g_sslSet = false;
QHash<QString, QList<QSslCertificate>> g_hostAuthorities; // by host name in lower case
int g_downloadTimeoutMs = 15000;
unsigned short g_tcpPingPort = 443;
std::function<QList<C_TNetworkManager::S_TNetworkConf>()> g_confSource;

const QString FailingPortKey = QStringLiteral("FailingPort");
// Bumped by each reset of the failing ports, at once on the caller's thread.
std::atomic<unsigned int> g_failedPortsGeneration{0};
const QString Separator = QStringLiteral("#|:|~");

// Returns a copy so that callers invoke a hook after the lock is released. QMutex is not
// recursive: a hook that called one of the setters below while the lock was held would deadlock.
C_TNetworkManager::S_TBackendHooks Backend()
{
    QMutexLocker lock(&g_staticMutex);
    return g_backend;
}

// Settings are written on the core's thread only. Every write is queued, even
// from that thread, so that records and resets keep the order of their calls.
void OnCoreThread(std::function<void()> work)
{
    // Without an application object there is no event loop to queue on, so the work runs at once
    // on the caller's thread.
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        work();
    else
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

QString Flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Bytes from a server are logged as hexadecimal, at most 64 of them.
QString HexPreview(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.left(64).toHex());
}

// Active interfaces as configurations: without a bearer-management layer,
// each running interface with an address counts as a non-private one.
QList<C_TNetworkManager::S_TNetworkConf> PlatformConfigurations()
{
    QList<C_TNetworkManager::S_TNetworkConf> confs;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        // An interface can be up without running, for example with its cable unplugged, so both
        // flags are required.
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack) || iface.addressEntries().isEmpty())
            continue;
        C_TNetworkManager::S_TNetworkConf conf;
        conf.name = iface.humanReadableName();
        switch (iface.type()) {
        case QNetworkInterface::Wifi:
        case QNetworkInterface::Ieee80216: conf.bearer = C_TNetworkManager::eBearer::WLAN; break;
        case QNetworkInterface::Ethernet: conf.bearer = C_TNetworkManager::eBearer::Ethernet; break;
        // Mobile bearers are not recognised here; the 2G, 3G and 4G values can only come from a
        // source given to SetConfigurationSource().
        default: conf.bearer = C_TNetworkManager::eBearer::Other; break;
        }
        confs.append(conf);
    }
    return confs;
}

} // namespace

// --- Class-wide settings ------------------------------------------------------

void C_TNetworkManager::SetBackendHooks(const S_TBackendHooks& hooks)
{
    QMutexLocker lock(&g_staticMutex);
    g_backend = hooks;
}

C_TNetworkManager::S_TBackendHooks C_TNetworkManager::GetBackendHooks()
{
    QMutexLocker lock(&g_staticMutex);
    return g_backend;
}

void C_TNetworkManager::SetSslConfiguration(const QSslConfiguration& configuration)
{
    QMutexLocker lock(&g_staticMutex);
    g_ssl = configuration;
    g_sslSet = true;
}

QSslConfiguration C_TNetworkManager::GetSslConfiguration()
{
    QMutexLocker lock(&g_staticMutex);
    return g_ssl;
}

void C_TNetworkManager::SetHostAuthorities(const QString& host, const QList<QSslCertificate>& authorities)
{
    QMutexLocker lock(&g_staticMutex);
    // An empty list takes the host's entry away, which puts the host back on the general
    // configuration instead of leaving it with no authority at all.
    if (authorities.isEmpty())
        g_hostAuthorities.remove(host.toLower());
    else
        g_hostAuthorities.insert(host.toLower(), authorities);
}

// Starts from the general configuration and swaps the authorities if the host has an entry. The
// host is looked up in lower case, as it was stored.
QSslConfiguration C_TNetworkManager::GetSslConfiguration(const QUrl& url)
{
    QMutexLocker lock(&g_staticMutex);
    QSslConfiguration configuration = g_ssl;
    const auto scoped = g_hostAuthorities.constFind(url.host().toLower());
    if (scoped != g_hostAuthorities.constEnd())
        configuration.setCaCertificates(*scoped); // those alone: no system root on demand either
    return configuration;
}

void C_TNetworkManager::SetDownloadTimeout(int ms)
{
    // Each check copies the value before its download begins, so a change takes effect from the
    // next check on.
    QMutexLocker lock(&g_staticMutex);
    g_downloadTimeoutMs = ms;
}

void C_TNetworkManager::SetTcpPingPort(unsigned short port)
{
    QMutexLocker lock(&g_staticMutex);
    g_tcpPingPort = port;
}

void C_TNetworkManager::SetConfigurationSource(std::function<QList<S_TNetworkConf>()> source)
{
    // An empty function brings back the enumeration of the platform's interfaces.
    QMutexLocker lock(&g_staticMutex);
    g_confSource = std::move(source);
}

void C_TNetworkManager::SetHttpsProbe(std::function<bool()> probe)
{
    // The probe replaces the download in CheckHttpsAccessFromAnyThread() only; the checker
    // thread's own test still goes through CheckHttpsAccess(). An empty function removes it.
    QMutexLocker lock(&g_staticMutex);
    g_httpsProbe = std::move(probe);
}

// --- Life cycle ---------------------------------------------------------------

C_TNetworkManager::C_TNetworkManager()
{
    m_recheckTimer.setSingleShot(true);
    m_recheckTimer.setInterval(m_recheckMs);
    m_onlineCheckTimer.setInterval(m_onlineCheckMs);

    const QList<S_TNetworkConf> confs = PlatformConfigurations();
    if (!confs.isEmpty()) {
        const S_TNetworkConf& conf = confs.first();
        LOG_MAJOR(QStringLiteral("<NETWORK> C_TNetworkManager() > default configuration is ") + conf.name
                  + QStringLiteral(" BearerType ") + BearerName(conf.bearer) + QStringLiteral(" purpose ")
                  + PurposeLabel(conf.purpose));
    } else {
        LOG_MAJOR(QStringLiteral(
            "<NETWORK> C_TNetworkManager() > default configuration is  BearerType Unknown purpose Unknown"));
    }
    FindNetworkConfiguration();
}

C_TNetworkManager::~C_TNetworkManager()
{
    Stop();
    // A QThread must not be destroyed while it runs. Stop() only asks the thread to end, so wait
    // for it here, and use terminate() as the last resort after m_destroyWaitMs.
    if (isRunning() && !wait(static_cast<unsigned long>(m_destroyWaitMs))) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" > the checker thread did not end, terminated"));
        terminate();
        // terminate() may return before the thread has really ended, hence the second wait.
        wait();
    }
}

void C_TNetworkManager::Start()
{
    // Must be set before start(): run() tests it first and would otherwise return immediately.
    m_running = true;
    m_cancel = false;
    m_recheckTimer.setInterval(m_recheckMs);
    m_recheckTimer.setSingleShot(true);
    m_onlineCheckTimer.setInterval(m_onlineCheckMs);
    connect(&m_recheckTimer, &QTimer::timeout, this, &C_TNetworkManager::DoReCheck);
    connect(&m_onlineCheckTimer, &QTimer::timeout, this, &C_TNetworkManager::OnlineCheck);
    // This object lives in the thread that created it, not in the one that executes run(). A
    // signal emitted by the checker thread is therefore queued, and WaitForRecheck() starts the
    // timer on the timer's own thread, as QTimer requires.
    connect(this, &C_TNetworkManager::NetWorkOffline, this, &C_TNetworkManager::WaitForRecheck);
    // This first check runs on the caller's thread, before run() has set up its clients. Without a
    // client CheckHttpsAccess() answers false, so the real download is left to the checker thread
    // once a timer wakes it.
    if (!Online())
        CheckAll();
    m_onlineCheckTimer.start();
    start(QThread::InheritPriority);
}

void C_TNetworkManager::Stop()
{
    // Cuts all connections made from this object's signals, those of outside listeners included;
    // they have to connect again after a restart.
    disconnect(this, nullptr, nullptr, nullptr);
    m_recheckTimer.disconnect();
    m_onlineCheckTimer.disconnect();
    m_recheckTimer.stop();
    m_onlineCheckTimer.stop();
    // The flags change under the mutex that run() holds while testing them. Otherwise the wake-up
    // could fall between its test and its wait, and the thread would sleep on.
    QMutexLocker lock(&m_mutex);
    m_cancel = true; // a download or socket wait in progress ends at its next poll
    m_running = false;
    m_wakeUp.wakeAll();
}

void C_TNetworkManager::run()
{
    // A QNetworkAccessManager may be used only from the thread it lives in, so both are created
    // here, on the checker thread's stack, and reached by the checks through m_http and m_https.
    QNetworkAccessManager http;
    QNetworkAccessManager https;
    m_http = &http;
    m_https = &https;
    while (m_running) {
        {
            QMutexLocker lock(&m_mutex);
            // The flag keeps a request that arrives during CheckAll(), when nobody is waiting on
            // the condition, and it filters spurious wake-ups. Several requests made in that time
            // collapse into one further check.
            while (m_running && !m_wakeRequested)
                m_wakeUp.wait(&m_mutex);
            m_wakeRequested = false;
        }
        if (!m_running)
            break;
        CheckAll();
    }
    // Cleared before the two clients go out of scope, so that the members do not keep pointing at
    // destroyed objects.
    m_http = nullptr;
    m_https = nullptr;
}

// --- Slots --------------------------------------------------------------------

void C_TNetworkManager::DoReCheck()
{
    LOG1(CORVALE_FUNC + QStringLiteral(" - Wake up the thread"));
    QMutexLocker lock(&m_mutex);
    m_wakeRequested = true;
    m_wakeUp.wakeAll();
}

void C_TNetworkManager::WaitForRecheck()
{
    LOG1(CORVALE_FUNC + QStringLiteral(" Next check in 5 sec"));
    // Starting a running timer restarts its countdown, so several offline signals in a row lead to
    // one wake-up.
    m_recheckTimer.start();
}

void C_TNetworkManager::OnlineCheck()
{
    // Periodic fallback: wakes the checker while the state is offline and costs nothing while it
    // is online.
    if (!Online())
        DoReCheck();
}

void C_TNetworkManager::updateComplete()
{
    m_configUpdated = true;
}

// --- Check cycle ----------------------------------------------------------------

bool C_TNetworkManager::CoreStopping()
{
    // With no core there is nobody to ask for a stop, so the checks go on.
    I_TCore* core = I_TCore::getInstance();
    return core != nullptr && core->IsStopAsked();
}

// Runs one whole round: configuration, proxy, test, statistics, then either the online steps or
// the signal that schedules the next try, and last the notification. It normally runs on the
// checker thread; Start() also calls it directly.
void C_TNetworkManager::CheckAll()
{
    if (CoreStopping())
        return;
    // While this is set, ErrorHappen_DoReCheck() also notes its report in m_recheckPending,
    // because the test in progress may overwrite the flags it has just cleared.
    m_checking = true;
    LOG1(QStringLiteral("<NETWORK> 1 - Enter C_TNetworkManager::CheckAll()"));

    FindNetworkConfiguration();
    I_TCore* core = I_TCore::getInstance();
    if (m_networkOK && core != nullptr && core->ProxyManager() != nullptr)
        core->ProxyManager()->ChooseAValidProxy();

    LOG1(QStringLiteral("<NETWORK> 2 - MakeSimpleTest()"));
    MakeSimpleTest();
    LOG1(QStringLiteral("<NETWORK> 3 - CalculateOfflineStatistics()"));
    // Has to precede the END_OFFLINE entry, which prints the duration and the totals updated here.
    // They are kept in milliseconds and cut to whole seconds: 12500 is logged as 12 s.
    CalculateOfflineStatistics();

    // The test may have blocked for the whole download timeout, so ask again before calling the
    // hook, the core or the GUI.
    if (CoreStopping())
        return;

    if (Online()) {
        LOG1(QStringLiteral("<NETWORK> 4 - GoOnline()"));
        if (const auto renew = Backend().renewHttp)
            renew();
        if (core != nullptr)
            core->LogInfo(QStringLiteral("END_OFFLINE"),
                          QString::number(m_offlineCount) + QStringLiteral(" times / ") + QString::number(m_checkCount)
                              + QStringLiteral(" check - ") + QString::number(m_offlineLast / 1000)
                              + QStringLiteral(" s - ") + QString::number(m_offlineTotal / 1000)
                              + QStringLiteral(" total s"));
    } else {
        LOG1(QStringLiteral("<NETWORK> 4 - EventForNextTest()"));
        emit NetWorkOffline();
    }

    LOG1(QStringLiteral("<NETWORK> 5 - NotifyUI()"));
    NotifyUI();

    // An error was reported during this round, so its result may already be out of date: schedule
    // another check even if it ended online.
    if (m_recheckPending)
        emit NetWorkOffline();
    m_recheckPending = false;
    m_checking = false;
}

QString C_TNetworkManager::PurposeLabel(ePurpose purpose)
{
    switch (purpose) {
    case ePurpose::Public: return QStringLiteral("Public");
    case ePurpose::Private: return QStringLiteral("Private");
    case ePurpose::ServiceSpecific: return QStringLiteral("Operator specific");
    default: return QStringLiteral("Unknown");
    }
}

QString C_TNetworkManager::BearerName(eBearer bearer)
{
    switch (bearer) {
    case eBearer::Ethernet: return QStringLiteral("Ethernet");
    case eBearer::WLAN: return QStringLiteral("WLAN");
    case eBearer::Bearer2G: return QStringLiteral("2G");
    case eBearer::Bearer3G: return QStringLiteral("3G");
    case eBearer::Bearer4G: return QStringLiteral("4G");
    default: return QStringLiteral("Unknown");
    }
}

// Returns the index of the preferred configuration in confs, or -1 if none is usable. Candidates
// are sorted into lists by bearer and purpose, and the first entry of the first non-empty list
// wins.
int C_TNetworkManager::ChooseNetworkConf(const QList<S_TNetworkConf>& confs)
{
    // Lists by bearer: Ethernet, WLAN, 2G, 3G, 4G, other (private has no Ethernet list).
    QList<int> priv[6];
    // Both arrays are indexed by the numeric value of eBearer, so a new bearer needs larger arrays
    // and a place in the order below.
    QList<int> open[6];
    for (int i = 0; i < confs.size(); ++i) {
        const S_TNetworkConf& conf = confs[i];
        const QString name = conf.name.toLower();
        // The name was put in lower case, so adapters of virtual machines are skipped however
        // their names are capitalised.
        if (name.contains(QLatin1String("vmware")) || name.contains(QLatin1String("virtual"))
            || !conf.internetAccessPoint)
            continue;
        const int bearer = static_cast<int>(conf.bearer);
        if (conf.purpose == ePurpose::Private) {
            // Nothing ranks above private Ethernet, so the search can end here.
            if (conf.bearer == eBearer::Ethernet)
                return i;
            priv[bearer].append(i);
        } else if (conf.purpose == ePurpose::Public) {
            // Public entries go to the front and those of any other purpose to the back. With WLAN
            // entries 0 unknown, 1 public and 2 public, the list becomes 2, 1, 0 and entry 2 is
            // the candidate.
            open[bearer].prepend(i);
        } else {
            open[bearer].append(i);
        }
    }
    const int ethernet = static_cast<int>(eBearer::Ethernet);
    const int wlan = static_cast<int>(eBearer::WLAN);
    const int g2 = static_cast<int>(eBearer::Bearer2G);
    const int g3 = static_cast<int>(eBearer::Bearer3G);
    const int g4 = static_cast<int>(eBearer::Bearer4G);
    const int other = static_cast<int>(eBearer::Other);
    // The ranking, best first. It mixes speed and purpose: private WLAN comes before open 4G, yet
    // open 3G comes before private 2G. Unclassified bearers come last.
    const QList<int>* order[] = {&open[ethernet], &priv[g4], &priv[wlan], &priv[g3],    &open[g4],   &open[wlan],
                                 &open[g3],       &priv[g2], &open[g2],   &priv[other], &open[other]};
    for (const QList<int>* list : order)
        if (!list->isEmpty())
            return list->first();
    return -1;
}

// Each way out leaves m_networkOK true, even with an empty list or no access point: the flag lets
// the round continue, and the HTTPS download makes the actual test.
void C_TNetworkManager::FindNetworkConfiguration()
{
    // The enumeration is synchronous, so the "update completed" step cannot
    // leave this thread waiting.
    if (!m_configUpdated)
        updateComplete();
    std::function<QList<S_TNetworkConf>()> source;
    {
        // Copied under the lock and called outside it, so a source may call the setters and a slow
        // enumeration does not block other threads.
        QMutexLocker lock(&g_staticMutex);
        source = g_confSource;
    }
    const QList<S_TNetworkConf> confs = source ? source() : PlatformConfigurations();
    if (confs.isEmpty()) {
        LOG_MAJOR(QStringLiteral(
            "<NETWORK> C_TNetworkManager::FindNetworkConfiguration() > No network interface connected found."));
        m_networkOK = true;
        return;
    }
    const int chosen = ChooseNetworkConf(confs);
    if (chosen >= 0)
        UseNetworkConf(confs[chosen]);
    else
        LOG_WARNING(CORVALE_FUNC + QStringLiteral(" > No InternetAccessPoint found."));
    m_networkOK = true;
}

void C_TNetworkManager::UseNetworkConf(const S_TNetworkConf& conf)
{
    // The choice shows in the log and in m_networkOK; no socket or client is bound to the
    // interface.
    LOG_MAJOR(QStringLiteral("<NETWORK> C_TNetworkManager::UseNetworkConf() > use ") + conf.name
              + QStringLiteral(" BearerType ") + BearerName(conf.bearer) + QStringLiteral(" purpose ")
              + PurposeLabel(conf.purpose));
    m_networkOK = true;
}

// The short test: only HTTPS is really tried. The HTTP, TCP and UDP flags just take over the
// network flag; MakeTheFullTest() is the one that probes them.
void C_TNetworkManager::MakeSimpleTest()
{
    // Drops kept-alive connections, so that the ping has to open a new one and shows the present
    // state of the network.
    NetWorkClearCache();
    m_httpOK = m_networkOK.load();
    m_httpsOK = CheckHttpsAccess();
    m_tcpOK = m_networkOK.load();
    m_udpOK = m_networkOK.load();
    LOG_MAJOR(QStringLiteral("<NETWORK> C_TNetworkManager::CheckAll() Network: ")
              + (m_networkOK ? QStringLiteral("Yes") : QStringLiteral("No")) + QStringLiteral(" - Https: ")
              + (m_httpsOK ? QStringLiteral("Yes") : QStringLiteral("No")));
    m_lastTestOK = Online();
}

// Tests step by step and only what is not already marked as working. A failed layer settles those
// above it: without a network all flags fall, and without HTTP the HTTPS download is skipped.
void C_TNetworkManager::MakeTheFullTest()
{
    if (!m_networkOK) {
        m_networkOK = CheckInternetConnected();
        if (!m_networkOK) {
            m_httpOK = false;
            m_httpsOK = false;
        }
    }
    if (m_networkOK) {
        if (!m_httpOK)
            m_httpOK = CheckHttpAccess();
        if (m_httpOK) {
            m_httpsOK = m_httpsOK ? true : CheckHttpsAccess();
        } else {
            m_httpsOK = false;
            // No HTTPS download took place, so an earlier certificate refusal must not be reported
            // any longer.
            m_httpsIdentityRefused = false;
        }
    }
    if (!m_networkOK) {
        m_tcpOK = false;
        m_udpOK = false;
    } else if (!m_tcpOK) {
        bool udp = false;
        m_tcpOK = CheckTCPSocket(udp);
        m_udpOK = udp;
        if (!m_tcpOK) {
            if (const auto failed = Backend().tcpPingFailed)
                failed();
        }
    }
    // m_lastTestOK still holds the previous result here. A lasting outage thus adds one such line,
    // not one per round.
    if (m_lastTestOK)
        LOG_MAJOR(QStringLiteral("<NETWORK> C_TNetworkManager::CheckAll() Network:") + Flag(m_networkOK)
                  + QStringLiteral(" - Http:") + Flag(m_httpOK) + QStringLiteral(" - Https:") + Flag(m_httpsOK)
                  + QStringLiteral(" - TCP:") + Flag(m_tcpOK) + QStringLiteral(" - UDP :") + Flag(m_udpOK));
    m_lastTestOK = Online();
}

bool C_TNetworkManager::CheckInternetConnected()
{
    return !PlatformConfigurations().isEmpty();
}

void C_TNetworkManager::NetWorkClearCache()
{
    // The clients belong to the checker thread; only that thread may touch them.
    if (QThread::currentThread() != this)
        return;
    if (QNetworkAccessManager* http = m_http)
        http->clearConnectionCache();
    if (QNetworkAccessManager* https = m_https)
        https->clearConnectionCache();
}

// --- Downloads ------------------------------------------------------------------

QString C_TNetworkManager::PingUrl(const QString& scheme)
{
    // The hook supplies all that follows "://". An empty result means there is no backend to ping,
    // which the callers count as reachable.
    const auto url = Backend().pingUrl;
    return url ? scheme + QStringLiteral("://") + url() : QString();
}

// Blocks in a local event loop until the download ends. Returns 0 on success, an HTTP status other
// than 200 as it is, -1 on timeout, -2 when cancelled, -3 with neither status nor error, -4 if the
// page could not be saved, and -100 minus the Qt error when no status arrived. A refused
// connection (error 1) gives -101, while a 404 stays 404 although Qt reports an error for it too.
int C_TNetworkManager::DownloadPing(QNetworkAccessManager& access, const QString& url, int timeoutMs,
                                    const std::atomic<bool>* cancel, bool* untrusted)
{
    QNetworkRequest request{QUrl(url)};
    bool scoped = false;
    {
        QMutexLocker lock(&g_staticMutex);
        // Only the decision is taken under the lock; GetSslConfiguration() locks the same mutex,
        // so it has to be called after this block.
        scoped = g_sslSet || g_hostAuthorities.contains(request.url().host().toLower());
    }
    if (scoped)
        request.setSslConfiguration(GetSslConfiguration(request.url()));
    // A cached answer would say nothing about the connection.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply* reply = access.get(request);
    bool certificateRefused = false;
    // The errors are noted, not ignored, so Qt still ends the download with a failure. The note
    // lets the caller tell a refused certificate from other failures.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [&certificateRefused](const QList<QSslError>& errors) { certificateRefused = !errors.isEmpty(); });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer poll;
    QElapsedTimer elapsed;
    elapsed.start();
    bool cancelled = false;
    bool timedOut = false;
    // Looks for a cancel request and the deadline every 50 ms, so either may be noticed up to
    // about 50 ms late. abort() makes the reply emit finished, which ends the loop.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (cancel != nullptr && cancel->load())
            cancelled = true;
        else if (elapsed.elapsed() >= timeoutMs)
            timedOut = true;
        else
            return;
        reply->abort();
    });
    poll.start(50);
    // If the reply has already finished, its signal is gone and the loop would wait for it in
    // vain.
    if (!reply->isFinished())
        loop.exec();
    poll.stop();

    int result = 0;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The order matters: abort() also sets an error on the reply, so the two reasons for an abort
    // must be tested before reply->error().
    if (cancelled)
        result = -2;
    else if (timedOut)
        result = -1;
    else if (reply->error() != QNetworkReply::NoError && status == 0)
        result = -100 - static_cast<int>(reply->error());
    else if (status != 200)
        result = status != 0 ? status : -3;
    if (result == 0) {
        const QByteArray content = reply->readAll();
        I_TFolders* paths = I_TFolders::getInstance();
        if (paths != nullptr) {
            QDir().mkpath(paths->GetCachePath());
            if (!WriteWholeFile(paths->GetCachePath() + QStringLiteral("ping"), content))
                result = -4;
        }
        C_TBandwitdthManager* bw = C_TBandwitdthManager::getInstance();
        if (bw != nullptr)
            bw->PacketReceive(C_TBandwitdthManager::Http, C_TBandwitdthManager::GetTCPSize(content.size()), 1,
                              static_cast<unsigned int>(elapsed.elapsed()));
    }
    // Deleted directly: the checker thread has an event loop only inside this function, so a
    // deferred deletion could stay pending.
    delete reply;
    if (untrusted != nullptr)
        *untrusted = result != 0 && certificateRefused;
    // The hook hears of timeouts and of HTTP answers other than 200, but not of cancels, of
    // network errors without a status or of a page that could not be saved.
    if (result == -1 || (result > 0 && result != 200)) {
        if (const auto failed = Backend().pingFailed)
            failed();
    }
    return result;
}

bool C_TNetworkManager::CheckHttpAccess()
{
    QNetworkAccessManager* http = m_http;
    // There is a client only while run() is active; without one, nothing can be tested and the
    // answer is false.
    if (http == nullptr)
        return false;
    const QString url = PingUrl(QStringLiteral("http"));
    if (url.isEmpty())
        return true;
    int timeout;
    {
        QMutexLocker lock(&g_staticMutex);
        timeout = g_downloadTimeoutMs;
    }
    const int result = DownloadPing(*http, url, timeout, &m_cancel);
    LOG1(QStringLiteral("<NETWORK> C_TNetworkManager::CheckHttpAccess() ") + url + QStringLiteral(" error code ")
         + QString::number(result));
    return result == 0;
}

bool C_TNetworkManager::CheckHttpsAccess()
{
    QNetworkAccessManager* https = m_https;
    if (https == nullptr)
        return false;
    const QString url = PingUrl(QStringLiteral("https"));
    if (url.isEmpty())
        return true;
    int timeout;
    {
        QMutexLocker lock(&g_staticMutex);
        timeout = g_downloadTimeoutMs;
    }
    bool untrusted = false;
    const int result = DownloadPing(*https, url, timeout, &m_cancel, &untrusted);
    // Refreshed only when a download was made; the two early returns above leave the former value.
    // NotifyUI() passes it on as the sixth field.
    m_httpsIdentityRefused = untrusted;
    return result == 0;
}

namespace {

// One flag per thread, so that checks running at the same time on pool threads do not mix their
// results. It must be read on the thread that made the check.
thread_local bool t_proxyCredentialsWanted = false;

} // namespace

bool C_TNetworkManager::LastCheckWantedProxyCredentials()
{
    return t_proxyCredentialsWanted;
}

// Blocks the caller for up to the download timeout and cannot be cancelled. A probe, if set,
// answers in place of the download, and the credentials flag then stays false.
bool C_TNetworkManager::CheckHttpsAccessFromAnyThread()
{
    t_proxyCredentialsWanted = false;
    if (CoreStopping())
        return false;
    std::function<bool()> probe;
    int timeout;
    {
        QMutexLocker lock(&g_staticMutex);
        probe = g_httpsProbe;
        timeout = g_downloadTimeoutMs;
    }
    if (probe)
        return probe();
    const QString url = PingUrl(QStringLiteral("https"));
    if (url.isEmpty())
        return true; // no backend client: nothing says the backend is unreachable
    // A client of its own, as the one behind m_https belongs to the checker thread.
    QNetworkAccessManager access;
    const int result = DownloadPing(access, url, timeout, nullptr);
    LOG1(QStringLiteral("<NETWORK> C_TNetworkManager::CheckHttpsAccessFromAnyThread() ") + url
         + QStringLiteral(" error code ") + QString::number(result));
    // The proxy's demand can arrive as HTTP status 407 or, if no status was received, as Qt's
    // error 105, which DownloadPing() turns into -205.
    t_proxyCredentialsWanted =
        result == 407 || result == -100 - static_cast<int>(QNetworkReply::ProxyAuthenticationRequiredError);
    return result == 0;
}

// --- TCP and UDP ping -------------------------------------------------------------

bool C_TNetworkManager::WaitCancellable(const std::function<bool(int)>& waitSlice, int totalMs)
{
    // Waits in slices of at most 50 ms, so that a cancel from Stop() is noticed quickly. With 20
    // ms left the last slice is 20 ms. Returns true as soon as a slice succeeds, false on timeout
    // or cancel.
    QElapsedTimer elapsed;
    elapsed.start();
    while (!m_cancel) {
        const int left = totalMs - static_cast<int>(elapsed.elapsed());
        if (left <= 0)
            return false;
        if (waitSlice(std::min(left, 50)))
            return true;
    }
    return false;
}

// Sends the same ping in four UDP datagrams and then once over TCP, and counts the pongs, which
// are all read from the TCP connection. The first counts as the TCP answer and the rest as UDP
// answers: 4 pongs mean that TCP works and that 3 came for UDP.
bool C_TNetworkManager::CheckTCPSocket(bool& udpOK)
{
    udpOK = false;
    const bool verbose = m_lastTestOK;
    QRandomGenerator* random = QRandomGenerator::global();
    const unsigned long long r1 = random->bounded(0x10000u);
    const unsigned long long r2 = random->bounded(0x10000u);
    const unsigned long long r3 = random->bounded(0x10000u);
    const unsigned long long r4 = random->bounded(0x10000u);
    // Four random 16-bit parts make one 64-bit number; each part is below 0x10000, so their bits
    // do not overlap.
    const unsigned long long pingId = (r1 << 48) + (r2 << 32) + (r3 << 16) + r4;
    S_TPing ping;
    ping.m_sender = pingId;
    const QByteArray bytes = ping.ToByte();

    const auto hostHook = Backend().tcpPingHost;
    const QString host = hostHook ? hostHook() : QString();
    unsigned short port;
    {
        QMutexLocker lock(&g_staticMutex);
        port = g_tcpPingPort;
    }
    // This lookup blocks and does not watch m_cancel. An empty host name skips it and fails just
    // below, for want of an address.
    const QHostInfo info = host.isEmpty() ? QHostInfo() : QHostInfo::fromName(host);
    if (info.addresses().isEmpty()) {
        if (verbose)
            LOG_ERROR(QStringLiteral(" C_TNetworkManager::CheckTCPSocket() Host lookup failed"));
        return false;
    }
    const QHostAddress address = info.addresses().first();

    QElapsedTimer clock;
    clock.start();
    QUdpSocket udp;
    // UDP may lose datagrams; with four of them, a single answer is enough to set udpOK.
    for (int i = 0; i < 4; ++i)
        udp.writeDatagram(bytes, address, port);
    if (verbose)
        LOG1(QStringLiteral("<NETWORK> C_TNetworkManager::CheckTCPSocket() Check UDP Socket - send 4 ping to ") + host
             + QStringLiteral(" ping_id ") + QString::number(pingId));
    // The slice keeps returning false, so this is a plain 300 ms pause that a cancel can cut
    // short.
    WaitCancellable(
        [](int ms) {
            QThread::msleep(static_cast<unsigned long>(ms));
            return false;
        },
        300);

    const QString hostText = host + QStringLiteral(":") + QString::number(port);
    QTcpSocket tcp;
    // The direct route is what is being tested, so a proxy set for the application must not be
    // used.
    tcp.setProxy(QNetworkProxy::NoProxy);
    tcp.connectToHost(address, port);
    if (!WaitCancellable([&tcp](int ms) { return tcp.waitForConnected(ms); }, 10000)) {
        if (verbose)
            LOG1(QStringLiteral("<NETWORK> C_TNetworkManager::CheckTCPSocket() Check TCP Socket - connection to host ")
                 + hostText + QStringLiteral(" failed"));
        return false;
    }
    LOG1(QStringLiteral("<NETWORK> C_TNetworkManager::CheckTCPSocket() Check TCP Socket - connection to host ")
         + hostText + QStringLiteral(" ping_id ") + QString::number(pingId) + QStringLiteral(" ok"));
    tcp.write(bytes);
    // bytesToWrite() is asked first because waitForBytesWritten() returns false when nothing is
    // left to write.
    WaitCancellable([&tcp](int ms) { return tcp.bytesToWrite() == 0 || tcp.waitForBytesWritten(ms); }, 5000);
    if (tcp.state() != QAbstractSocket::ConnectedState) {
        LOG_ERROR(QStringLiteral(
            "<NETWORK> C_TNetworkManager::CheckTCPSocket() Check TCP Socket - disconnect after writing"));
        return false;
    }

    C_TBandwitdthManager* bw = C_TBandwitdthManager::getInstance();
    const unsigned int sinceStart = static_cast<unsigned int>(clock.elapsed());
    if (bw != nullptr) {
        bw->PacketSend(C_TBandwitdthManager::Ping, C_TBandwitdthManager::GetUDPSize(4 * bytes.size()), 1, sinceStart);
        bw->PacketSend(C_TBandwitdthManager::Ping, C_TBandwitdthManager::GetTCPSize(bytes.size()), 1, sinceStart);
    }
    QElapsedTimer sinceWrite;
    sinceWrite.start();
    LOG1(QStringLiteral("<NETWORK> C_TNetworkManager::CheckTCPSocket() Check TCP Socket - send ping ok"));

    int pongs = 0;
    // Data that has already arrived must be looked for first: waitForReadyRead() waits for new
    // data.
    WaitCancellable([&tcp](int ms) { return tcp.bytesAvailable() > 0 || tcp.waitForReadyRead(ms); }, 5000);
    while (!m_cancel && tcp.bytesAvailable() > 0) {
        const QByteArray received = tcp.readAll();
        if (bw != nullptr)
            bw->PacketReceive(C_TBandwitdthManager::Ping, C_TBandwitdthManager::GetTCPSize(received.size()), 1,
                              static_cast<unsigned int>(sinceWrite.elapsed()));
        C_TByteArray buffer(received);
        // One read can hold several pongs, and DoneMore means that the buffer has more to decode.
        // A message that is missing or is not a pong ends the whole test as failed, even after
        // valid pongs.
        for (;;) {
            S_TMessage* record = nullptr;
            const S_TMessage::eReadResult result = S_TMessage::ReadFromByte(buffer, record, nullptr);
            // The id is read before the record, which this function owns, is deleted; a null
            // record counts as no pong.
            const bool pong = record != nullptr && record->m_id == MSG_PONG;
            delete record;
            if (!pong) {
                LOG_ERROR(QStringLiteral("<NETWORK> C_TNetworkManager::CheckTCPSocket() Check TCP Socket - no valid "
                                         "return from server, waiting for a pong , read : ")
                          + HexPreview(received));
                tcp.abort();
                return false;
            }
            LOG1(QStringLiteral("<NETWORK> C_TNetworkManager::CheckTCPSocket() Check TCP Socket - read a pong ok"));
            ++pongs;
            if (result != S_TMessage::eReadResult::DoneMore)
                break;
        }
        // Worked out again after each read from the running total, so pongs that arrive late still
        // set udpOK.
        const int udpPongs = pongs - 1;
        if (udpPongs > 0) {
            LOG1(QStringLiteral("<NETWORK> C_TNetworkManager::CheckTCPSocket()  receive ") + QString::number(udpPongs)
                 + QStringLiteral(" udp pong"));
            udpOK = true;
        } else {
            LOG1(QStringLiteral("<NETWORK> C_TNetworkManager::CheckTCPSocket()  no udp pong receive"));
        }
        // Further pongs (the UDP ones) may still be on their way.
        WaitCancellable([&tcp](int ms) { return tcp.bytesAvailable() > 0 || tcp.waitForReadyRead(ms); }, 300);
    }
    tcp.abort();
    if (pongs == 0)
        LOG_ERROR(QStringLiteral("<NETWORK> C_TNetworkManager::CheckTCPSocket() no pong receive"));
    return pongs > 0;
}

// --- Offline statistics and notification ------------------------------------------

void C_TNetworkManager::CalculateOfflineStatistics()
{
    // Acts on changes of state. Checks made during an outage are not counted: online, offline,
    // offline, online gives m_checkCount 2 and m_offlineCount 1.
    const bool online = Online();
    if (m_wasOnline) {
        ++m_checkCount;
        if (online)
            return;
        // The outage is measured from the check that found it until the first check that is online
        // again.
        m_offlineClock.start();
        m_wasOnline = false;
    }
    if (online) {
        const unsigned long long last = static_cast<unsigned long long>(m_offlineClock.elapsed());
        m_offlineLast = last;
        m_offlineTotal += last;
        m_offlineMax = std::max<unsigned long long>(m_offlineMax, last);
        ++m_offlineCount;
        m_wasOnline = true;
    }
}

void C_TNetworkManager::NotifyUI()
{
    // After Stop() the GUI and the scripts hear nothing more from here.
    if (!m_running)
        return;
    I_TCore* core = I_TCore::getInstance();
    if (core == nullptr)
        return;
    // The fields are, in order, network, HTTP, HTTPS, TCP, UDP and refused certificate. If only
    // the HTTPS download failed, the text is 1#|:|~1#|:|~0#|:|~1#|:|~1#|:|~0.
    core->CoreCallToGUI(CORE_MSG_NETWORK_STATE, 0,
                        Flag(m_networkOK) + Separator + Flag(m_httpOK) + Separator + Flag(m_httpsOK) + Separator
                            + Flag(m_tcpOK) + Separator + Flag(m_udpOK) + Separator + Flag(m_httpsIdentityRefused));
    core->AddScriptEvent(S_TEventTypes::OnOnlineStatusChanged, Online() ? 1u : 0u);
}

// Called when a connection failed elsewhere: clears the flags, tells the GUI at once and wakes the
// checker, without waiting for a timer.
void C_TNetworkManager::ErrorHappen_DoReCheck()
{
    m_configUpdated = false;
    m_udpOK = false;
    m_networkOK = false;
    m_httpOK = false;
    m_httpsOK = false;
    m_tcpOK = false;
    if (m_checking)
        m_recheckPending = true;
    NotifyUI();
    DoReCheck();
}

void C_TNetworkManager::ResetOK()
{
    LOG1(CORVALE_FUNC + QStringLiteral(" - stop checking connection"));
    // Declares everything reachable without testing it, and does not wake the checker.
    m_networkOK = true;
    m_httpOK = true;
    m_httpsOK = true;
    m_tcpOK = true;
    m_udpOK = true;
    NotifyUI();
}

// --- Failing ports ------------------------------------------------------------------

QList<unsigned short> C_TNetworkManager::GetNetworkBadPorts()
{
    QList<unsigned short> ports;
    I_TCore* core = I_TCore::getInstance();
    if (core == nullptr)
        return ports;
    const int count = core->GetConf(I_TCore::NB_FAILED_PORT);
    for (int i = 1; i <= count; ++i) {
        bool ok = false;
        // Keys count from 1. A value that is not a number or exceeds 65535 yields 0, so the list
        // still has one item per key: "443" gives 443, "70000" gives 0.
        const unsigned int value = core->GetConf(FailingPortKey + QString::number(i)).toUInt(&ok);
        ports.append(ok && value <= 0xFFFF ? static_cast<unsigned short>(value) : 0);
    }
    return ports;
}

void C_TNetworkManager::SetNetworkFailingPort(unsigned short port, unsigned int generation)
{
    // The check below can block for the whole timeout, so it runs on a pool thread and not on the
    // caller's.
    QThreadPool::globalInstance()->start([port, generation] {
        // A port is blamed only if HTTPS works at this moment; otherwise the network itself may be
        // the cause. The generation, taken earlier by the caller, is compared first to spare the
        // download after a reset.
        if (generation != g_failedPortsGeneration.load() || !CheckHttpsAccessFromAnyThread())
            return;
        OnCoreThread([port, generation] { RecordFailingPort(port, generation); });
    });
}

unsigned int C_TNetworkManager::FailedPortsGeneration()
{
    return g_failedPortsGeneration.load();
}

void C_TNetworkManager::RecordFailingPort(unsigned short port, unsigned int generation)
{
    I_TCore* core = I_TCore::getInstance();
    // Tested again, since a reset may have come during the download or while this call was queued.
    // A port already listed is not added twice.
    if (core == nullptr || generation != g_failedPortsGeneration.load() || GetNetworkBadPorts().contains(port))
        return;
    const int count = core->GetConf(I_TCore::NB_FAILED_PORT);
    // The entry is written before the count is raised, so the count does not cover a missing key.
    // With 2 ports stored, FailingPort3 is written and then the count becomes 3.
    core->SetConf(FailingPortKey + QString::number(count + 1), QString::number(port), false);
    core->SetConf(I_TCore::NB_FAILED_PORT, count + 1, true);
}

void C_TNetworkManager::ResetFailedPorts()
{
    // Raised before the removal is queued, so reports in progress become void at once: one begun
    // under generation 7 is dropped when the counter reads 8. Reports that carry the new number
    // are queued behind the removal and survive it.
    ++g_failedPortsGeneration;
    LOG1(QStringLiteral("<NETWORK> C_TNetworkManager::ResetFailedPorts()"));
    OnCoreThread([] { RemoveFailedPorts(); });
}

void C_TNetworkManager::RemoveFailedPorts()
{
    I_TCore* core = I_TCore::getInstance();
    if (core == nullptr)
        return;
    // The old count is the only record of how many keys exist, so it is read before being set to
    // 0.
    const int count = core->GetConf(I_TCore::NB_FAILED_PORT);
    for (int i = 1; i <= count; ++i)
        core->RemoveConf(FailingPortKey + QString::number(i));
    core->SetConf(I_TCore::NB_FAILED_PORT, 0, true);
}
