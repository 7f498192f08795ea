/*
 * Gives connectivity tests local peers to talk to: throwaway certificates, an HTTPS ping server, a
 * PONG record server and real proxy processes. Each server keeps a plain context object on its own
 * thread and sends creation and destruction there through RunOn, so sockets are touched on the
 * thread that owns them while tests steer the modes and read the counters through atomics. Start
 * has to succeed before a port means anything, and certificates have to be made before the HTTPS
 * server answers with them. Proxies run as child processes and count as started once they answer
 * in their own protocol.
 */
#include "support/C_TPingServers.h"

#include "global/S_TInfo.h"
#include "global/S_TMessage.h"
#include "global/S_TPong.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <functional>

namespace {

// Allows 3 seconds to start and 10 to finish, and takes a non-zero exit code as failure too.
// reason may be null; otherwise it receives what openssl wrote to standard error.
bool RunOpenssl(const QStringList& arguments, QString* reason)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForStarted(3000) || !process.waitForFinished(10000) || process.exitCode() != 0) {
        if (reason != nullptr)
            *reason = QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    return true;
}

void RunOn(QObject* context, const std::function<void()>& work)
{
    // Blocks until work has run on the context's thread, so work may capture the caller's locals
    // by reference. That thread must be running its event loop and must not be the calling one, or
    // the call never returns.
    QMetaObject::invokeMethod(context, work, Qt::BlockingQueuedConnection);
}

// A listener whose connections become TLS sockets.
class TlsServer : public QTcpServer
{
public:
    // Must be set before listening starts, since calling an empty std::function throws.
    std::function<void(qintptr)> onDescriptor;

protected:
    // Hands over the raw descriptor in place of the base behaviour, so no plain QTcpSocket is made
    // and newConnection has nothing pending to offer.
    void incomingConnection(qintptr descriptor) override { onDescriptor(descriptor); }
};

QByteArray PongBytes()
{
    S_TPong pong;
    return pong.ToByte();
}

} // namespace

unsigned short FreeLoopbackPort()
{
    // Port 0 lets the system choose. The probe lets the port go when it leaves scope, so another
    // process can take it before the caller binds it. The result is 0 when listening fails.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

bool C_TTestCertificates::Make(const QString& folder, QString* reason)
{
    // Paths are joined by plain concatenation, so folder must end with a separator: "/tmp/x/"
    // gives "/tmp/x/ca.key".
    const QString ca = folder + QStringLiteral("ca");
    const QString server = folder + QStringLiteral("server");
    QFile ext(folder + QStringLiteral("ext.cnf"));
    if (!ext.open(QIODevice::WriteOnly))
        return false;
    // Clients match the host they asked for against these alternative names, so every name a test
    // may connect by is listed: localhost, the machine's own name and the address.
    ext.write("subjectAltName=DNS:localhost,DNS:" + QHostInfo::localHostName().toUtf8()
              + ",IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
    // Closing writes the buffered text out before openssl reads the file.
    ext.close();
    // P-256 keys take milliseconds to make, RSA ones up to a second.
    const QStringList newKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    // The order matters: a self-signed authority, then the server's key and signing request, then
    // the certificate the authority signs from that request. The first failing step ends the chain
    // and leaves its reason.
    if (!RunOpenssl(QStringList{"req", "-x509"} + newKey
                        + QStringList{"-days", "2", "-subj", "/CN=corvale test CA", "-keyout", ca + ".key", "-out",
                                      ca + ".pem"},
                    reason)
        || !RunOpenssl(QStringList{"req"} + newKey
                           + QStringList{"-subj", "/CN=localhost", "-keyout", server + ".key", "-out", server + ".csr"},
                       reason)
        || !RunOpenssl({"x509", "-req", "-in", server + ".csr", "-CA", ca + ".pem", "-CAkey", ca + ".key",
                        "-CAcreateserial", "-days", "2", "-extfile", folder + "ext.cnf", "-out", server + ".pem"},
                       reason))
        return false;
    // An unreadable file gives empty bytes, which turn into a null certificate or key and make the
    // final check fail.
    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    m_authority = QSslCertificate(read(ca + ".pem"));
    m_certificate = QSslCertificate(read(server + ".pem"));
    m_key = QSslKey(read(server + ".key"), QSsl::Ec);
    return !m_authority.isNull() && !m_certificate.isNull() && !m_key.isNull();
}

// --- HTTPS ping server ------------------------------------------------------------

C_TPingHttpsServer::C_TPingHttpsServer(const C_TTestCertificates& certificates)
    : m_certificates(certificates)
{
    m_context = new QObject;
    // Work invoked on the context then runs on m_thread, and so do the slots of the sockets
    // created there.
    m_context->moveToThread(&m_thread);
    m_thread.start();
}

C_TPingHttpsServer::~C_TPingHttpsServer()
{
    // The context takes the server and its sockets with it as children, on the thread they belong
    // to. This has to come before quit, because a stopped event loop would never run the blocking
    // call.
    RunOn(m_context, [this] { delete m_context; });
    m_thread.quit();
    m_thread.wait();
}

bool C_TPingHttpsServer::Start()
{
    bool ok = false;
    RunOn(m_context, [this, &ok] {
        auto* server = new TlsServer;
        server->setParent(m_context);
        // Set before listen, so the first connection already finds its handler.
        server->onDescriptor = [this](qintptr descriptor) { OnConnection(descriptor); };
        m_server = server;
        ok = server->listen(QHostAddress::LocalHost, 0);
        // Stays 0 when listen failed, as serverPort gives 0 for a server that is not listening.
        m_port = server->serverPort();
    });
    return ok;
}

QString C_TPingHttpsServer::PingUrl(const QString& host) const
{
    return QStringLiteral("%1:%2/assets/ping.txt").arg(host).arg(m_port);
}

QString LoopbackHostName()
{
    const QString name = QHostInfo::localHostName();
    if (name.isEmpty() || name == QLatin1String("localhost"))
        return QString();
    // One loopback address among those found is enough. The lookup blocks the calling thread.
    for (const QHostAddress& address : QHostInfo::fromName(name).addresses())
        if (address.isLoopback())
            return name;
    return QString();
}

void C_TPingHttpsServer::OnConnection(qintptr descriptor)
{
    auto* socket = new QSslSocket(m_context);
    // The socket adopts the accepted connection here; when it cannot, it is dropped before any
    // signal is connected.
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // Read through the reference stored by the constructor, so the certificates object must
    // outlive the server. Certificate and key must both be in place before the handshake starts
    // below.
    socket->setLocalCertificate(m_certificates.m_certificate);
    socket->setPrivateKey(m_certificates.m_key);
    QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    // Shared with the slot so that a request arriving in several reads adds up; it is freed with
    // the connection.
    auto request = std::make_shared<QByteArray>();
    QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, request] {
        request->append(socket->readAll());
        if (!request->contains("\r\n\r\n"))
            return;
        request->clear();
        // Counted before the mode is looked at, so Silent and Garbage requests count as well.
        ++m_requests;
        const auto answer = [socket](const QByteArray& status, const QByteArray& body) {
            socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            socket->flush();
            // Closes after the pending bytes are written, matching the "Connection: close" header.
            socket->disconnectFromHost();
        };
        // Read anew for each request, so a test can change the mode between two requests.
        switch (m_mode.load()) {
        case eMode::Ok: answer("200 OK", "pong\n"); break;
        case eMode::NotFound: answer("404 Not Found", "missing\n"); break;
        case eMode::Silent: break;
        case eMode::Garbage: {
            // Sized from the literal: it starts with a NUL byte, so strlen would see nothing.
            static const char garbage[] = "\x00\x01\x02 not http at all \xff\xfe\r\n\r\n";
            socket->write(garbage, sizeof(garbage) - 1);
            socket->flush();
            socket->disconnectFromHost();
            break;
        }
        // The socket is the timer's context: if the client leaves and the socket is deleted before
        // the delay is over, the answer is never run.
        case eMode::Slow: QTimer::singleShot(m_delayMs.load(), socket, [answer] { answer("200 OK", "pong\n"); }); break;
        }
    });
    // Comes last, with the slots already connected; readyRead then delivers decrypted bytes.
    socket->startServerEncryption();
}

// --- PONG server ------------------------------------------------------------------

C_TPongServer::C_TPongServer()
{
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    m_thread.start();
}

C_TPongServer::~C_TPongServer()
{
    // Deletes the TCP server with its connections and the UDP socket on their own thread, while
    // its loop still runs.
    RunOn(m_context, [this] { delete m_context; });
    m_thread.quit();
    m_thread.wait();
}

bool C_TPongServer::Start()
{
    bool ok = false;
    RunOn(m_context, [this, &ok] {
        m_server = new QTcpServer(m_context);
        m_udp = new QUdpSocket(m_context);
        if (!m_server->listen(QHostAddress::LocalHost, 0))
            return;
        m_port = m_server->serverPort();
        // UDP needs the very number TCP was given: if TCP got 41000, UDP binds 41000. Start fails
        // when that UDP port is taken.
        ok = m_udp->bind(QHostAddress::LocalHost, m_port);
        QObject::connect(m_udp, &QUdpSocket::readyRead, m_udp, [this] {
            // Drains all waiting datagrams, since readyRead is not emitted again while one is left
            // unread.
            while (m_udp->hasPendingDatagrams()) {
                m_udp->receiveDatagram();
                ++m_udpPings;
            }
        });
        QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this] {
            QTcpSocket* socket = m_server->nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // The content is not parsed: each read, whatever its size, sets off one answer.
                socket->readAll();
                QByteArray answer;
                switch (m_mode.load()) {
                case eMode::Pong:
                    answer = PongBytes();
                    // With three UDP pings counted, the answer holds four PONG records. The count
                    // runs over the server's whole life, so UDP pings must arrive before the TCP
                    // read that is to report them.
                    for (int i = 0; i < m_udpPings; ++i)
                        answer += PongBytes();
                    break;
                case eMode::TcpOnly: answer = PongBytes(); break;
                case eMode::WrongRecord: {
                    S_TInfo info;
                    answer = PongBytes() + info.ToByte();
                    break;
                }
                case eMode::Garbage: answer = QByteArray(64, '\x7f') + "HTTP/1.1 400 Bad Request\r\n"; break;
                }
                socket->write(answer);
                socket->flush();
            });
        });
    });
    return ok;
}

// --- Proxy processes --------------------------------------------------------------

C_TProxyProcess::~C_TProxyProcess()
{
    Stop();
}

QString C_TProxyProcess::Output()
{
    // readAll empties the process's buffer, so the pieces are gathered in m_output. After Stop
    // there is no process to read, and only text gathered earlier is returned.
    if (m_process)
        m_output += m_process->readAll();
    return QString::fromLocal8Bit(m_output);
}

void C_TProxyProcess::Stop()
{
    // Asks politely first and kills after 2 seconds. Without a process it does nothing, so
    // repeated calls and the destructor's call are harmless.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(2000)) {
            m_process->kill();
            m_process->waitForFinished(2000);
        }
    }
    m_process.reset();
}

// reason must not be null here, unlike in RunOpenssl. After three failed attempts it holds the
// last one's reason.
bool C_TProxyProcess::Start(eKind kind, const QString& folder, const QString& user, const QString& password,
                            QString* reason)
{
    const QString binary =
        kind == eKind::Http ? QStringLiteral("/usr/bin/tinyproxy") : QStringLiteral("/usr/bin/microsocks");
    if (!QFileInfo::exists(binary)) {
        *reason = binary + QStringLiteral(" is not installed");
        return false;
    }
    // The free port may be taken by another test process before the proxy
    // binds it (parallel runs): then try another one.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (StartOnce(kind, binary, folder, user, password, reason))
            return true;
        // Ends the failed attempt's process before the next one replaces it.
        Stop();
    }
    return false;
}

bool C_TProxyProcess::StartOnce(eKind kind, const QString& binary, const QString& folder, const QString& user,
                                const QString& password, QString* reason)
{
    m_port = FreeLoopbackPort();
    m_process = std::make_unique<QProcess>();
    // Puts standard error into the same stream, so Output and the failure text include it.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments;
    if (kind == eKind::Http) {
        // Rewritten on each attempt, because the port changes.
        QFile conf(folder + QStringLiteral("tinyproxy.conf"));
        if (!conf.open(QIODevice::WriteOnly)) {
            *reason = QStringLiteral("cannot write the tinyproxy configuration");
            return false;
        }
        QByteArray text = "Port " + QByteArray::number(m_port)
                          + "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\n"
                            "Allow 127.0.0.1\nLogLevel "
                          + m_logLevel + "\n";
        // An empty list writes no ConnectPort line, which tinyproxy takes as no limit on ports.
        for (const unsigned short port : m_connectPorts)
            text += "ConnectPort " + QByteArray::number(port) + "\n";
        if (!user.isEmpty())
            text += "BasicAuth " + user.toUtf8() + " " + password.toUtf8() + "\n";
        conf.write(text);
        conf.close();
        // "-d" keeps tinyproxy in the foreground, so QProcess keeps hold of the real process.
        arguments << QStringLiteral("-d") << QStringLiteral("-c") << conf.fileName();
    } else {
        arguments << QStringLiteral("-i") << QStringLiteral("127.0.0.1") << QStringLiteral("-p")
                  << QString::number(m_port);
        if (!user.isEmpty())
            arguments << QStringLiteral("-u") << user << QStringLiteral("-P") << password;
    }
    m_process->start(binary, arguments);
    if (!m_process->waitForStarted(3000)) {
        *reason = binary + QStringLiteral(" did not start");
        return false;
    }
    // Ready once it answers in its own protocol on the port (a status line,
    // or a SOCKS5 method choice): a bare connection could reach whoever else
    // listens there.
    const bool http = kind == eKind::Http;
    QElapsedTimer clock;
    clock.start();
    // Gives up early when the process exits, as it does when it cannot bind its port.
    while (clock.elapsed() < 5000 && m_process->state() == QProcess::Running) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(200)) {
            // The unknown method still draws an HTTP status line. The SOCKS5 greeting offers one
            // method, no authentication; a proxy that wants a password refuses it, but its reply
            // also begins with 5.
            probe.write(http ? QByteArray("NOTAMETHOD / HTTP/1.0\r\n\r\n") : QByteArray("\x05\x01\x00", 3));
            QByteArray answer;
            // Reads until the prefix can be judged: five bytes for "HTTP/", one for SOCKS5. A
            // timeout or a closed connection ends the wait.
            while (answer.size() < (http ? 5 : 1) && probe.waitForReadyRead(2000))
                answer += probe.readAll();
            if (http ? answer.startsWith("HTTP/") : answer.startsWith('\x05'))
                return true;
            *reason = binary + QStringLiteral(" is not the one answering on its port");
            return false;
        }
        // Pauses between refused connections while the proxy is still starting.
        QThread::msleep(50);
    }
    *reason = binary + QStringLiteral(" does not listen: ") + QString::fromLocal8Bit(m_process->readAll());
    return false;
}
