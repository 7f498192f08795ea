#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

class QTcpServer;
class QUdpSocket;
class TempFolder;

// A certificate authority and a server certificate for "localhost" and
// 127.0.0.1, made at test time with the openssl command line.
class C_TTestCertificates
{
public:
    // False (with a reason) when openssl is missing or fails.
    bool Make(const QString& folder, QString* reason);
    QSslCertificate m_authority;
    QSslCertificate m_certificate;
    QSslKey m_key;
};

// The backend's ping file over HTTPS on 127.0.0.1, on a thread of its own.
class C_TPingHttpsServer : public QObject
{
    Q_OBJECT

public:
    enum class eMode
    {
        Ok,       // 200 with a short body
        NotFound, // 404
        Silent,   // accepts and never answers
        Garbage,  // answers bytes that are no HTTP
        Slow,     // 200 after m_delayMs
    };

    explicit C_TPingHttpsServer(const C_TTestCertificates& certificates);
    ~C_TPingHttpsServer() override;
    bool Start();
    unsigned short Port() const { return m_port; }
    // "<host>:<port>/assets/ping.txt", the form the backend hands out.
    QString PingUrl(const QString& host = QStringLiteral("localhost")) const;
    void SetMode(eMode mode) { m_mode = mode; }
    void SetDelay(int ms) { m_delayMs = ms; }
    int Requests() const { return m_requests; }

private:
    void OnConnection(qintptr descriptor);

    const C_TTestCertificates& m_certificates;
    QThread m_thread;
    QObject* m_context = nullptr;
    QTcpServer* m_server = nullptr;
    unsigned short m_port = 0;
    std::atomic<eMode> m_mode{eMode::Ok};
    std::atomic<int> m_delayMs{0};
    std::atomic<int> m_requests{0};
};

// Answers the connectivity checker's PING records with PONG records on the
// TCP connection: one per TCP ping and one per UDP ping received on the same
// port. Modes break the answers.
class C_TPongServer : public QObject
{
    Q_OBJECT

public:
    enum class eMode
    {
        Pong,        // PONG for the TCP ping and for each UDP ping
        TcpOnly,     // ignores the UDP pings
        WrongRecord, // answers a record of another id after the first PONG
        Garbage,     // answers bytes that are no record
    };

    C_TPongServer();
    ~C_TPongServer() override;
    bool Start();
    unsigned short Port() const { return m_port; }
    void SetMode(eMode mode) { m_mode = mode; }
    int UdpPings() const { return m_udpPings; }

private:
    QThread m_thread;
    QObject* m_context = nullptr;
    QTcpServer* m_server = nullptr;
    QUdpSocket* m_udp = nullptr;
    unsigned short m_port = 0;
    std::atomic<eMode> m_mode{eMode::Pong};
    std::atomic<int> m_udpPings{0};
};

// tinyproxy (HTTP CONNECT, Basic authentication) or microsocks (SOCKS5 with
// user and password) on a free loopback port, with its own configuration in
// a temporary folder; stopped with the object.
class C_TProxyProcess
{
public:
    enum class eKind
    {
        Http,
        Socks5
    };
    ~C_TProxyProcess();
    // False with a reason when the binary is missing or does not listen.
    bool Start(eKind kind, const QString& folder, const QString& user, const QString& password, QString* reason);
    unsigned short Port() const { return m_port; }
    void Stop();
    // Before Start: tinyproxy logs every connection and request it serves
    // (its output then holds "CONNECT host:port"), and lets CONNECT reach
    // only these ports.
    void LogConnections() { m_logLevel = "Connect"; }
    void AllowConnectPorts(const QList<unsigned short>& ports) { m_connectPorts = ports; }
    // Everything it printed so far.
    QString Output();

private:
    bool StartOnce(eKind kind, const QString& binary, const QString& folder, const QString& user,
                   const QString& password, QString* reason);

    std::unique_ptr<QProcess> m_process;
    unsigned short m_port = 0;
    QByteArray m_logLevel = "Critical";
    QList<unsigned short> m_connectPorts;
    QByteArray m_output;
};

// The machine's own name when it resolves to a loopback address, else empty.
// The framework never sends "localhost" through a proxy, so the proxy tests
// reach the ping server by this name.
QString LoopbackHostName();

// A free TCP port of 127.0.0.1 (taken and released again).
unsigned short FreeLoopbackPort();
