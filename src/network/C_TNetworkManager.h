#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QSslConfiguration>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#include <atomic>
#include <functional>

class QNetworkAccessManager;
class QUrl;

// The connectivity checker: a thread that decides whether the machine is
// online (an active network configuration, and the backend's ping file
// reachable over HTTPS), re-checks every 5 s while offline, checks again while
// online only after a reported error, counts offline periods and tells the GUI
// and the scripts. It also keeps the persistent list of failing room-server
// ports (integer setting 28 holds the count n, "FailingPort1" …
// "FailingPort<n>" the ports).
//
// Threads: the object, its timers and slots live on the GUI thread; CheckAll
// and the tests run on the checker thread (once on the GUI thread from Start).
// The reachability flags and the offline figures are atomics, read from any
// thread. m_mutex guards the sleep and wake-up of the checker thread (and its
// wake-request flag) and, in Stop, m_running and the cancel flag. Every wait is bounded: a download by
// its time-out (15 s) and the cancel flag (polled every 50 ms), the TCP test
// by its waits, the destructor by DestroyWaitMs before a last-resort terminate.
class C_TNetworkManager : public QThread
{
    Q_OBJECT

public:
    // One network configuration as the platform describes it.
    enum class eBearer
    {
        Ethernet,
        WLAN,
        Bearer2G,
        Bearer3G,
        Bearer4G,
        Other
    };
    enum class ePurpose
    {
        Unknown,
        Public,
        Private,
        ServiceSpecific
    };
    struct S_TNetworkConf
    {
        QString name;
        bool internetAccessPoint = true;
        ePurpose purpose = ePurpose::Unknown;
        eBearer bearer = eBearer::Ethernet;
    };

    // Calls into the backend client, which lives above this class. An empty
    // hook means there is no backend client: the ping file is not fetched and
    // counts as reachable, and there is no TCP-ping server.
    struct S_TBackendHooks
    {
        std::function<QString()> pingUrl;     // API host followed by "/assets/ping.txt", no scheme
        std::function<void()> pingFailed;     // that API host failed: the next test tries another
        std::function<QString()> tcpPingHost; // host name of the current TCP-ping server
        std::function<void()> tcpPingFailed;  // that server failed: the next lookup picks another
        std::function<void()> renewHttp;      // the backend renews its HTTP transport
    };
    static void SetBackendHooks(const S_TBackendHooks& hooks);
    static S_TBackendHooks GetBackendHooks();
    // The TLS configuration of the HTTPS probes (the system's by default).
    static void SetSslConfiguration(const QSslConfiguration& configuration);
    // The one TLS configuration of every backend request (probes, REST calls,
    // downloads, uploads); tests add their own authority here and nowhere else.
    static QSslConfiguration GetSslConfiguration();
    // Authorities trusted for one host only (a local deployment's own): a
    // request to that host verifies against them alone, every other host
    // against the shared configuration. Hosts compare by name, without port
    // and letter case; an empty list forgets the host.
    static void SetHostAuthorities(const QString& host, const QList<QSslCertificate>& authorities);
    // The TLS configuration of a request to that URL.
    static QSslConfiguration GetSslConfiguration(const QUrl& url);
    // Test hooks for the time rules and the loopback peers.
    static void SetDownloadTimeout(int ms);
    static void SetTcpPingPort(unsigned short port);
    // Replaces the platform's enumeration of active configurations.
    static void SetConfigurationSource(std::function<QList<S_TNetworkConf>()> source);

    C_TNetworkManager();
    ~C_TNetworkManager() override;

    void Start();
    void Stop();

    bool IsNetworkConnected() const { return Online(); }
    // The network itself, whether or not the backend answered the last
    // checks: a call to a backend out of reach still goes out and fails with
    // its own error, which the person then sees.
    bool IsNetworkUp() const { return m_networkOK; }
    void ErrorHappen_DoReCheck();
    void ResetOK();
    void CheckAll();
    void FindNetworkConfiguration();
    void CheckNetworkInterface() { FindNetworkConfiguration(); }
    void UseNetworkConf(const S_TNetworkConf& conf);
    void MakeSimpleTest();
    void MakeTheFullTest();
    bool CheckHttpAccess();
    bool CheckHttpsAccess();
    bool CheckTCPSocket(bool& udpOK);
    static bool CheckHttpsAccessFromAnyThread();
    // Whether the calling thread's last CheckHttpsAccessFromAnyThread failed
    // because the proxy asked for credentials (407) it was not given.
    static bool LastCheckWantedProxyCredentials();
    static bool CheckInternetConnected();
    void CalculateOfflineStatistics();
    void NotifyUI();
    void NetWorkClearCache();

    unsigned int GetOfflineOccurencies() const { return m_offlineCount; }
    unsigned long long GetOfflineTotalDuration() const { return m_offlineTotal; }
    unsigned long long GetOfflineMaxDuration() const { return m_offlineMax; }
    unsigned long long GetOfflineLastDuration() const { return m_offlineLast; }
    unsigned int GetCheckCount() const { return m_checkCount; }
    bool IsHttpOK() const { return m_httpOK; }
    bool IsHttpsOK() const { return m_httpsOK; }
    bool IsTcpOK() const { return m_tcpOK; }
    bool IsUdpOK() const { return m_udpOK; }
    bool IsCheckingRunning() const { return m_checking; }

    // The index of the configuration to use, -1 when none fits: a private
    // Ethernet one at once, else by bearer and purpose (see the source).
    static int ChooseNetworkConf(const QList<S_TNetworkConf>& confs);
    static QString PurposeLabel(ePurpose purpose);
    static QString BearerName(eBearer bearer);

    // Test hooks.
    void SetRecheckInterval(int ms)
    {
        m_recheckTimer.setInterval(ms);
        m_recheckMs = ms;
    }
    void SetOnlineCheckInterval(int ms) { m_onlineCheckMs = ms; }
    void SetDestroyWait(int ms) { m_destroyWaitMs = ms; }

    // --- Failing ports (any thread; settings are written on the core's thread) --
    static QList<unsigned short> GetNetworkBadPorts();
    // Records the port unless it is listed already, unless the backend is
    // unreachable over HTTPS (then the network is down, not the port), or
    // unless the list was reset since the failure (its generation then
    // differs). The HTTPS probe blocks for up to the download time-out: it
    // runs on a worker of the global thread pool, never on the caller's
    // thread, so a link keeps connecting meanwhile.
    static void SetNetworkFailingPort(unsigned short port, unsigned int generation);
    static void ResetFailedPorts();
    // Counts the resets of the list: a failure seen before one is stale.
    static unsigned int FailedPortsGeneration();
    // Replaces the HTTPS reachability answer of CheckHttpsAccessFromAnyThread.
    static void SetHttpsProbe(std::function<bool()> probe);

signals:
    void NetWorkOffline();

public slots:
    void DoReCheck();
    void WaitForRecheck();
    void OnlineCheck();
    void updateComplete();

protected:
    void run() override;

private:
    bool Online() const { return m_networkOK && m_httpOK && m_httpsOK && m_tcpOK; }
    static bool CoreStopping();
    // Fetches the ping file: 0 when the server answered 200 and the file was
    // written, else an HTTP status or a negative transport error.
    // untrusted, when given, tells whether the server's certificate was
    // refused (self-signed, expired, for another host).
    static int DownloadPing(QNetworkAccessManager& access, const QString& url, int timeoutMs,
                            const std::atomic<bool>* cancel, bool* untrusted = nullptr);
    static QString PingUrl(const QString& scheme);
    bool WaitCancellable(const std::function<bool(int)>& waitSlice, int totalMs);
    static void RecordFailingPort(unsigned short port, unsigned int generation);
    static void RemoveFailedPorts();

    std::atomic<bool> m_networkOK{true};
    std::atomic<bool> m_httpOK{true};
    std::atomic<bool> m_httpsOK{true};
    // The last HTTPS check failed on the server's certificate (self-signed,
    // expired, for another host): no request went out, and no proxy
    // setting would help.
    std::atomic<bool> m_httpsIdentityRefused{false};
    std::atomic<bool> m_tcpOK{true};
    std::atomic<bool> m_udpOK{true};
    std::atomic<bool> m_lastTestOK{true};
    std::atomic<bool> m_recheckPending{false};
    std::atomic<bool> m_checking{false};
    std::atomic<bool> m_configUpdated{false};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_cancel{false};
    // A wake-up asked before the thread reached its wait is kept, not lost.
    bool m_wakeRequested = false; // under m_mutex
    QMutex m_mutex;
    QWaitCondition m_wakeUp;
    QTimer m_recheckTimer;
    QElapsedTimer m_offlineClock; // monotonic: periods longer than a day stay right
    QTimer m_onlineCheckTimer;
    std::atomic<bool> m_wasOnline{true};
    std::atomic<unsigned long long> m_offlineTotal{0};
    std::atomic<unsigned long long> m_offlineMax{0};
    std::atomic<unsigned long long> m_offlineLast{0};
    std::atomic<unsigned int> m_offlineCount{0};
    std::atomic<unsigned int> m_checkCount{0};
    // The checker thread's HTTP clients: created by run() on that thread and
    // destroyed there when it ends; null outside it.
    std::atomic<QNetworkAccessManager*> m_http{nullptr};
    std::atomic<QNetworkAccessManager*> m_https{nullptr};
    int m_recheckMs = 5000;
    int m_onlineCheckMs = 60000;
    int m_destroyWaitMs = 3000;
};
