/*
 * Answers HTTP requests on the loopback address, over TLS or plain, with scripted, computed or
 * generated replies, and records what was asked. Sockets and timers live under m_context on
 * m_thread, which Start and ReleaseHeld reach through RunOnServer; scripts and recorded requests
 * are shared under m_mutex. OnConnection feeds arriving bytes to Serve, which cuts requests out
 * with TakeRequest and hands them to Handle; Handle asks AnswerFor and writes the reply. A
 * kept-alive connection goes on to its next request through Answered, while other replies, except
 * a silent one, end by closing.
 */
#include "support/C_TLoopbackBackend.h"

#include "support/C_TPingServers.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Hands over the raw descriptor instead of letting QTcpServer build a plain QTcpSocket.
// onDescriptor must be set before listen, since calling an empty std::function throws.
class TlsListener : public QTcpServer
{
public:
    std::function<void(qintptr)> onDescriptor;

protected:
    void incomingConnection(qintptr descriptor) override { onDescriptor(descriptor); }
};

QByteArray Reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace

// One connection's reading state: the bytes of the request being read, how
// far the header end was already looked for, and the timer that bounds the
// connection's silence and the time a request may take to arrive.
struct C_TLoopbackBackend::S_TConnection
{
    QByteArray buffer;
    int scanned = 0;
    // Set when a request is taken and cleared only by Answered, so it stays set on a connection
    // that will close.
    bool answering = false;
    bool closing = false; // refused or timed out: what arrives is dropped
    bool serving = false; // Serve is taking this connection's requests
    quint64 serial = 0;   // order of arrival
    QTimer* deadline = nullptr;
};

namespace {

using S_TConnection = C_TLoopbackBackend::S_TConnection;

// A refusal written before the connection closes.
void Refuse(QSslSocket* socket, int status, const QByteArray& reason)
{
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason
                  + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->flush();
    socket->disconnectFromHost();
}

} // namespace

// The header end is looked for only in bytes not scanned before, so a
// request that arrives in many pieces costs its bytes once.
C_TLoopbackBackend::eTake C_TLoopbackBackend::TakeRequest(QByteArray& buffer, int& scanned, S_TRequest& request,
                                                          qint64 maxBodyBytes)
{
    // Steps back three bytes because the four-byte terminator may be split: with 10 bytes scanned
    // ending in CR LF CR, the missing LF arrives at index 10 and the search from 7 finds it.
    const int end = buffer.indexOf("\r\n\r\n", std::max(0, scanned - 3));
    if (end < 0) {
        scanned = buffer.size();
        // Refused only once no header end within the bound can still come,
        // whatever pieces the bytes arrive in.
        return buffer.size() >= MaxHeaderBytes + 4 ? eTake::TooLarge : eTake::Incomplete;
    }
    // A header of exactly MaxHeaderBytes passes; its terminator makes the buffer MaxHeaderBytes +
    // 4 long, hence the sum above.
    if (end > MaxHeaderBytes)
        return eTake::TooLarge;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    // value() yields empty arrays for missing words, so a malformed first line gives an empty
    // method or path instead of an assertion. "GET /a?b=1 HTTP/1.1" gives path /a and query b=1.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request = {};
    request.method = first.value(0);
    const QByteArray target = first.value(1);
    const int question = target.indexOf('?');
    request.path = question < 0 ? target : target.left(question);
    request.query = question < 0 ? QByteArray() : target.mid(question + 1);
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines.at(i).indexOf(':');
        if (colon > 0)
            request.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
    }
    // Only plain digits count: "-100", "+5", "1e3" or a count past the bound
    // would otherwise move the read position backwards or wait for ever.
    qint64 length = 0;
    const auto header = request.headers.constFind("content-length");
    if (header != request.headers.constEnd()) {
        const QByteArray& text = header.value();
        // Twelve digits at most, 999999999999, fit a qint64, so the conversion cannot overflow
        // before the bound is checked.
        if (text.isEmpty() || text.size() > 12)
            return eTake::BadLength;
        for (const char digit : text)
            if (digit < '0' || digit > '9')
                return eTake::BadLength;
        length = text.toLongLong();
        if (length > maxBodyBytes)
            return eTake::BadLength;
    } else if (request.method == "POST" || request.method == "PUT") {
        // Without a length the end of a body cannot be told, so POST and PUT must state one, even
        // if it is 0.
        return eTake::BadLength;
    }
    // scanned stays as it was: the next call must find the same header end again, and parses the
    // header anew.
    if (buffer.size() < end + 4 + length)
        return eTake::Incomplete;
    request.body = buffer.mid(end + 4, static_cast<int>(length));
    // What follows the body is the start of the next request and stays in the buffer, so scanning
    // begins again at 0.
    buffer.remove(0, end + 4 + static_cast<int>(length));
    scanned = 0;
    return eTake::Request;
}

C_TLoopbackBackend::C_TLoopbackBackend(const C_TTestCertificates& certificates)
    : m_certificates(certificates)
{
    m_default.status = 404;
    m_default.body = "{\"error\":\"unknown path\"}";
    m_context = new QObject;
    // Needs an object without a parent; from here on, work invoked on it runs in the server
    // thread.
    m_context->moveToThread(&m_thread);
    m_thread.start();
}

C_TLoopbackBackend::~C_TLoopbackBackend()
{
    // The context takes the listener, sockets and timers with it, and they must be destroyed in
    // their own thread while its event loop still runs.
    RunOnServer([this] { delete m_context; });
    m_thread.quit();
    m_thread.wait();
}

void C_TLoopbackBackend::RunOnServer(const std::function<void()>& work)
{
    // Blocks until the work is done, so lambdas may capture locals by reference. Called from the
    // server thread itself, as from a responder, it would deadlock.
    QMetaObject::invokeMethod(m_context, work, Qt::BlockingQueuedConnection);
}

void C_TLoopbackBackend::ReleaseHeld()
{
    RunOnServer([this] {
        // Set before the calls, since each top-up reads it to find its end; it stays set, so later
        // answers hold nothing back. The QPointer is null for a socket already gone.
        m_released = true;
        for (const auto& held : std::exchange(m_held, {}))
            if (held.first)
                held.second();
    });
}

bool C_TLoopbackBackend::Start(unsigned short port)
{
    bool ok = false;
    RunOnServer([this, &ok, port] {
        auto* server = new TlsListener;
        server->setParent(m_context);
        server->onDescriptor = [this](qintptr descriptor) { OnConnection(descriptor); };
        ok = server->listen(QHostAddress::LocalHost, port);
        m_port = server->serverPort();
    });
    return ok;
}

QString C_TLoopbackBackend::Host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

void C_TLoopbackBackend::Script(const QByteArray& method, const QByteArray& path, const S_TAnswer& answer)
{
    QMutexLocker lock(&m_mutex);
    // AnswerFor looks at sequences first, so an older sequence under this key would hide the
    // script. The query is not part of the key.
    m_sequences.remove(method + ' ' + path);
    m_scripts.insert(method + ' ' + path, answer);
}

void C_TLoopbackBackend::ScriptSequence(const QByteArray& method, const QByteArray& path,
                                        const QList<S_TAnswer>& answers)
{
    QMutexLocker lock(&m_mutex);
    const QByteArray key = method + ' ' + path;
    m_scripts.remove(key);
    // Answers are used up in order and the last one repeats: 503, 200 gives 503, 200, 200.
    m_sequences.insert(key, answers);
}

void C_TLoopbackBackend::ScriptDefault(const S_TAnswer& answer)
{
    QMutexLocker lock(&m_mutex);
    m_default = answer;
}

void C_TLoopbackBackend::SetResponder(Responder responder)
{
    QMutexLocker lock(&m_mutex);
    m_responder = std::move(responder);
}

QList<C_TLoopbackBackend::S_TRequest> C_TLoopbackBackend::Requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

int C_TLoopbackBackend::CountPath(const QByteArray& path) const
{
    QMutexLocker lock(&m_mutex);
    int count = 0;
    for (const S_TRequest& request : m_requests)
        count += request.path == path ? 1 : 0;
    return count;
}

void C_TLoopbackBackend::ClearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
    m_requestCount = 0;
}

C_TLoopbackBackend::S_TAnswer C_TLoopbackBackend::AnswerFor(const S_TRequest& request)
{
    Responder responder;
    {
        QMutexLocker lock(&m_mutex);
        // Copied out so that it runs without the lock: a responder may then call Script or
        // Requests, which take the same mutex.
        responder = m_responder;
    }
    S_TAnswer computed;
    if (responder && responder(request, computed))
        return computed;
    QMutexLocker lock(&m_mutex);
    const auto sequence = m_sequences.find(request.method + ' ' + request.path);
    if (sequence != m_sequences.end() && !sequence->isEmpty())
        return sequence->size() > 1 ? sequence->takeFirst() : sequence->first();
    const auto it = m_scripts.constFind(request.method + ' ' + request.path);
    if (it != m_scripts.constEnd())
        return it.value();
    // A HEAD answers what the GET of the same path would.
    if (request.method == "HEAD") {
        // Only a single script is borrowed; a GET sequence is neither used nor advanced by a HEAD.
        const auto get = m_scripts.constFind("GET " + request.path);
        if (get != m_scripts.constEnd())
            return get.value();
    }
    if (request.path == "/assets/ping.txt") {
        S_TAnswer pong;
        pong.body = "pong\n";
        return pong;
    }
    return m_default;
}

void C_TLoopbackBackend::SetConnectionLimits(int idleMs, int readMs, int maxConnections)
{
    m_idleMs = idleMs;
    m_readMs = readMs;
    m_maxConnections = maxConnections;
}

void C_TLoopbackBackend::SetMaxBodyBytes(qint64 bytes)
{
    m_maxBodyBytes = bytes;
}

int C_TLoopbackBackend::OpenConnections() const
{
    return m_openCount;
}

bool C_TLoopbackBackend::MakeRoom()
{
    if (m_open.size() < m_maxConnections)
        return true;
    // The connection quiet for longest, of those not being answered, goes.
    QSslSocket* oldest = nullptr;
    quint64 oldestSerial = 0;
    for (auto it = m_open.constBegin(); it != m_open.constEnd(); ++it) {
        // Serials follow arrival: with serial 4 being answered and serial 5 idle, 5 goes. If all
        // are being answered, nothing is freed and the newcomer is turned away.
        if (!it.value()->answering && (oldest == nullptr || it.value()->serial < oldestSerial)) {
            oldest = it.key();
            oldestSerial = it.value()->serial;
        }
    }
    if (oldest == nullptr)
        return false;
    Drop(oldest);
    return true;
}

void C_TLoopbackBackend::Drop(QSslSocket* socket)
{
    // Out of the table first, so a late Answered finds nothing; deleteLater because the call can
    // come from the socket's own timer.
    m_open.remove(socket);
    m_openCount = m_open.size();
    socket->abort();
    socket->deleteLater();
}

void C_TLoopbackBackend::OnConnection(qintptr descriptor)
{
    auto* socket = new QSslSocket(m_context);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    if (!MakeRoom()) {
        socket->abort();
        delete socket;
        return;
    }
    if (!m_plain) {
        socket->setLocalCertificate(m_certificates.m_certificate);
        socket->setPrivateKey(m_certificates.m_key);
    }
    auto connection = std::make_shared<S_TConnection>();
    connection->serial = ++m_connectionSerial;
    connection->deadline = new QTimer(socket);
    connection->deadline->setSingleShot(true);
    m_open.insert(socket, connection);
    m_openCount = m_open.size();
    // m_context is the receiver, as the socket is already being destroyed; the pointer serves only
    // as a key here.
    connect(socket, &QObject::destroyed, m_context, [this, socket] {
        m_open.remove(socket);
        m_openCount = m_open.size();
    });
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    // Silent from the start, or a request that does not arrive whole in time:
    // the connection goes, so that no client holds a place for ever.
    connect(connection->deadline, &QTimer::timeout, socket, [this, socket, connection] {
        if (connection->answering)
            return;
        // An idle connection goes without a word. A half-sent request gets 408 and another
        // m_readMs; closing is then set, so the second timeout drops it.
        if (connection->buffer.isEmpty() || connection->closing) {
            Drop(socket);
            return;
        }
        connection->closing = true;
        connection->buffer.clear();
        Refuse(socket, 408, "Request Timeout");
        connection->deadline->start(m_readMs);
    });
    connection->deadline->start(m_idleMs);
    connect(socket, &QSslSocket::readyRead, socket, [this, socket, connection] {
        if (connection->closing) {
            socket->readAll();
            return;
        }
        // Only the first bytes of a request start the read deadline; later pieces do not extend
        // it, so a trickling client is still cut off.
        const bool starting = connection->buffer.isEmpty();
        connection->buffer.append(socket->readAll());
        if (starting && !connection->buffer.isEmpty() && !connection->answering)
            connection->deadline->start(m_readMs);
        Serve(socket, connection);
    });
    if (!m_plain)
        socket->startServerEncryption();
}

void C_TLoopbackBackend::Serve(QSslSocket* socket, const std::shared_ptr<S_TConnection>& connection)
{
    // An answer given at once is told while the loop below runs: the loop
    // takes the next request itself, however many a client sent together.
    if (connection->serving)
        return;
    connection->serving = true;
    S_TRequest request;
    bool more = true;
    // A kept-alive connection's next request waits for the answer before it.
    while (more && !(m_keepAlive && connection->answering)) {
        switch (TakeRequest(connection->buffer, connection->scanned, request, m_maxBodyBytes)) {
        case eTake::Incomplete: more = false; break;
        case eTake::Request:
            if (m_record) {
                QMutexLocker lock(&m_mutex);
                m_requests.append(request);
            }
            ++m_requestCount;
            // Set before Handle, which may reply at once and clear it through Answered. The
            // deadline rests meanwhile, so delayed and silent answers are not cut short.
            connection->answering = true;
            connection->deadline->stop();
            Handle(socket, request);
            break;
        case eTake::BadLength:
            Close(socket, *connection, 400, "Bad Request");
            more = false;
            break;
        case eTake::TooLarge:
            Close(socket, *connection, 431, "Request Header Fields Too Large");
            more = false;
            break;
        }
    }
    connection->serving = false;
}

void C_TLoopbackBackend::Answered(QSslSocket* socket)
{
    const auto found = m_open.constFind(socket);
    if (found == m_open.constEnd())
        return;
    const std::shared_ptr<S_TConnection> connection = found.value();
    connection->answering = false;
    // Silent until the next request, or that request's rest, within the bounds.
    connection->deadline->start(connection->buffer.isEmpty() ? m_idleMs : m_readMs);
    Serve(socket, connection);
}

void C_TLoopbackBackend::Close(QSslSocket* socket, S_TConnection& connection, int status, const QByteArray& reason)
{
    ++m_refusedCount;
    connection.closing = true;
    connection.buffer.clear();
    connection.buffer.squeeze();
    Refuse(socket, status, reason);
    // A peer that never reads the refusal does not keep the place either.
    connection.deadline->start(m_readMs);
}

void C_TLoopbackBackend::Handle(QSslSocket* socket, const S_TRequest& request)
{
    const S_TAnswer answer = AnswerFor(request);
    const bool head = request.method == "HEAD";
    // Generated, cut and garbage replies end by closing, so only a complete plain body can keep
    // the connection.
    const bool keep = m_keepAlive && answer.mode == eMode::Answer && answer.generatedSize <= 0
                      && request.headers.value("connection").trimmed().toLower() != "close";
    const auto reply = [this, socket, answer, head, keep] {
        switch (answer.mode) {
        // Stays answering with its deadline stopped, so it holds its place until the client leaves
        // or the backend is destroyed.
        case eMode::Silent: return;
        case eMode::Garbage: {
            static const char garbage[] = "\x00\x01\x02 no http here \xff\xfe\r\n\r\n";
            socket->write(garbage, sizeof(garbage) - 1);
            socket->flush();
            socket->disconnectFromHost();
            return;
        }
        case eMode::Answer:
        case eMode::CloseMidAnswer: break;
        }
        const qint64 size = answer.generatedSize > 0 ? answer.generatedSize : answer.body.size();
        socket->write(
            "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + Reason(answer.status)
            + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(size)
            + (answer.contentEncoding.isEmpty() ? QByteArray() : "\r\nContent-Encoding: " + answer.contentEncoding)
            + (keep ? "\r\nConnection: keep-alive\r\n\r\n" : "\r\nConnection: close\r\n\r\n"));
        if (keep) {
            if (!head)
                socket->write(answer.body);
            socket->flush();
            Answered(socket);
            return;
        }
        if (head) {
            socket->flush();
            socket->disconnectFromHost();
            return;
        }
        if (answer.mode == eMode::CloseMidAnswer) {
            // The header promised the whole body: of 10 bytes, 5 are sent before the close.
            socket->write(answer.body.left(answer.body.size() / 2));
            socket->flush();
            socket->disconnectFromHost();
            return;
        }
        if (answer.generatedSize <= 0) {
            socket->write(answer.body);
            socket->flush();
            socket->disconnectFromHost();
            return;
        }
        // Generated: topped up to 256 KiB in flight as the client reads.
        constexpr int kChunk = 64 * 1024;
        static const QByteArray pattern = [] {
            QByteArray bytes(kChunk + 26, Qt::Uninitialized);
            for (int i = 0; i < bytes.size(); ++i)
                bytes[i] = GeneratedByte(i);
            return bytes;
        }();
        // Shared, because topUp is copied into the signal connection and into m_held, and the
        // copies must advance one position.
        auto written = std::make_shared<qint64>(0);
        const bool fast = answer.generatedFast;
        const qint64 held = m_released ? 0 : std::clamp<qint64>(answer.heldBytes, 0, size);
        const auto topUp = [this, socket, written, size, held, fast] {
            // Worked out at each call, so that a release extends it. While bytes are held back,
            // end stays below size and the connection is left open.
            const qint64 end = m_released ? size : size - held;
            while (*written < end && socket->bytesToWrite() + socket->encryptedBytesToWrite() < 256 * 1024) {
                const int chunk = static_cast<int>(std::min<qint64>(kChunk, end - *written));
                if (fast) {
                    // Matches the slower branch only while GeneratedByte repeats every 26 bytes:
                    // at 65536 the copy starts at pattern index 65536 % 26 = 16.
                    socket->write(pattern.constData() + *written % 26, chunk);
                } else {
                    // Through the data pointer: a checked index per byte
                    // made the sanitized tests' peer their slowest part.
                    QByteArray bytes(chunk, Qt::Uninitialized);
                    char* const out = bytes.data();
                    const qint64 offset = *written;
                    for (int i = 0; i < chunk; ++i)
                        out[i] = GeneratedByte(offset + i);
                    socket->write(bytes);
                }
                *written += chunk;
                m_generatedBytes += chunk;
            }
            // The last bytes may still wait in either queue, so closing is left to the call that
            // finds both empty.
            if (*written >= size && socket->bytesToWrite() + socket->encryptedBytesToWrite() == 0)
                socket->disconnectFromHost();
        };
        // Over TLS the bytes that leave for the network are told by encryptedBytesWritten, which
        // is when room appears in the encrypted queue.
        if (m_plain)
            connect(socket, &QSslSocket::bytesWritten, socket, topUp);
        else
            connect(socket, &QSslSocket::encryptedBytesWritten, socket, topUp);
        if (held > 0)
            m_held.append({QPointer<QSslSocket>(socket), topUp});
        topUp();
    };
    // The socket is the timer's context, so a delayed reply to a connection already destroyed does
    // not run.
    if (answer.delayMs > 0)
        QTimer::singleShot(answer.delayMs, socket, reply);
    else
        reply();
}
