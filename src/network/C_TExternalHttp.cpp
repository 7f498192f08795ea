/*
 * Sends scripts' HTTP requests over sockets of their own and hands each outcome to one
 * process-wide hook. Request checks its arguments, builds the whole request as bytes, files it in
 * m_calls under its socket and starts connecting. From then on socket signals and two timers drive
 * the call: Read feeds arriving bytes through the answer reader and the inflater into the body,
 * and Closed settles what a lost connection means. Both finish in End, which takes the call out of
 * m_calls and gives its bytes back to m_pendingBytes. A handler that no longer finds its socket in
 * m_calls does nothing, so late signals are harmless.
 */
#include "network/C_TExternalHttp.h"

#include "utils/LogMacros.h"

#include <QMutex>
#include <QMutexLocker>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QSslSocket>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Guards g_resultHook alone; the calls and their byte count have no lock and belong to the
// object's thread.
QMutex g_hookMutex;
C_TExternalHttp::ResultHook g_resultHook;

QByteArray ExternalUserAgent()
{
    return QByteArrayLiteral("ORBANIQUE_") + "_" + "5.2";
}

// A line break in a header would end it and start another of the script's
// making; a NUL cuts it short.
bool IsHeaderText(const QString& text)
{
    return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')) && !text.contains(QChar(0));
}

// Headers that name another host, scheme, port or path than the address's:
// servers, proxies and gateways route on them, so a script could send its
// request somewhere else than the address shows.
bool RedirectsRequest(const QString& name)
{
    static const QStringList names = {
        QStringLiteral("host"),
        QStringLiteral("forwarded"),
        QStringLiteral("x-forwarded-host"),
        QStringLiteral("x-forwarded-server"),
        QStringLiteral("x-forwarded-proto"),
        QStringLiteral("x-forwarded-port"),
        QStringLiteral("x-forwarded-prefix"),
        QStringLiteral("x-host"),
        QStringLiteral("x-http-host-override"),
        QStringLiteral("x-original-url"),
        QStringLiteral("x-rewrite-url"),
    };
    // Trimming and lower-casing come first, so " Host " matches "host" as well.
    return names.contains(name.trimmed().toLower());
}

// QUrl lower-cases the scheme while parsing, so an address typed with HTTP in capitals passes. A
// file address fails on its scheme, and a web address without a host fails on the last test.
bool IsWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

// Headers that frame the request on its connection: this client's own.
bool FramesRequest(const QString& name)
{
    static const QStringList names = {
        QStringLiteral("content-length"),
        QStringLiteral("transfer-encoding"),
        QStringLiteral("connection"),
        QStringLiteral("upgrade"),
    };
    return names.contains(name.trimmed().toLower());
}

// Only meaningful after IsWebAddress: whatever is not https counts as http here.
int DefaultPort(const QUrl& url)
{
    return url.scheme() == QLatin1String("https") ? 443 : 80;
}

} // namespace

// Replaces the hook for every instance. With an empty hook, callback drops answers silently, so
// set it before the first request.
void C_TExternalHttp::SetResultHook(ResultHook hook)
{
    QMutexLocker lock(&g_hookMutex);
    g_resultHook = std::move(hook);
}

C_TExternalHttp::C_TExternalHttp(int timeLimitMs, int stallMs)
    : m_timeLimitMs(timeLimitMs)
    , m_stallMs(stallMs)
{
}

C_TExternalHttp::~C_TExternalHttp()
{
    // Requests still under way report nothing.
    for (auto& [socket, call] : m_calls) {
        // Disconnecting comes before abort, whose disconnected signal would otherwise run Closed
        // and End, erasing the entry this loop stands on. The stall timer is the socket's child
        // and goes with it.
        QObject::disconnect(socket, nullptr, this, nullptr);
        socket->abort();
        delete socket;
    }
    m_calls.clear();
    m_pendingBytes = 0;
}

// Refusals return 0 and never reach the hook. They are all decided before a socket or an m_calls
// entry exists, so an early return leaves nothing to undo.
unsigned int C_TExternalHttp::Request(const QString& url, const QString& verb, const QStringList& headerNames,
                                      const QStringList& headerValues, const QString& body)
{
    // The two lists are read in step by index further down, which is why unequal lengths are
    // refused here.
    if (url.isEmpty() || verb.isEmpty() || headerNames.size() != headerValues.size()) {
        LOG_ERROR(
            QStringLiteral("C_TExternalHttp::Request() Bad param - url, verb empty or header not equals keys/value"));
        return 0;
    }
    const QString method = verb.toUpper();
    if (method != QLatin1String("GET") && method != QLatin1String("POST") && method != QLatin1String("PUT")
        && method != QLatin1String("DELETE")) {
        LOG_ERROR(QStringLiteral("C_TExternalHttp::Request() Verb should be GET, POST, PUT or DELETE"));
        return 0;
    }

    for (int i = 0; i < headerNames.size(); ++i) {
        if (!IsHeaderText(headerNames.at(i)) || !IsHeaderText(headerValues.at(i))) {
            LOG_ERROR(QStringLiteral("C_TExternalHttp::Request() Header names and values hold no line break"));
            return 0;
        }
        if (RedirectsRequest(headerNames.at(i))) {
            LOG_ERROR(QStringLiteral("C_TExternalHttp::Request() A script does not set the header ")
                      + headerNames.at(i));
            return 0;
        }
    }

    // Scripts reach web services only, never local files. Another address
    // fails as an unreachable host does: its number, then an answer without
    // status.
    const QUrl address(url, QUrl::TolerantMode);
    if (!IsWebAddress(address)) {
        LOG_ERROR(QStringLiteral("C_TExternalHttp::Request() Only http and https addresses of a host are sent"));
        const unsigned int id = NextRequestId();
        // Queued, so that the caller has received the number before the answer carrying it
        // arrives. This path makes no m_calls entry and so does not count towards
        // kMaxPendingRequests.
        QMetaObject::invokeMethod(
            this, [id] { callback(id, 0, QString()); }, Qt::QueuedConnection);
        return id;
    }

    if (m_calls.size() >= kMaxPendingRequests) {
        LOG_ERROR(
            QStringLiteral("C_TExternalHttp::Request() %1 requests are under way: refused").arg(kMaxPendingRequests));
        return 0;
    }

    // The defaults, each replaced by a script's header of the same name.
    std::vector<std::pair<QByteArray, QByteArray>> headers = {
        {"User-Agent", ExternalUserAgent()},
        {"Accept", "application/json"},
        {"Content-Type", "application/json"},
        // Named here, the codings reach this client as they are and are
        // inflated within the bounds.
        {"Accept-Encoding", "gzip, deflate"},
    };
    for (int i = 0; i < headerNames.size(); ++i) {
        // A framing header is dropped, not refused: the request still goes out. A second length or
        // connection header would contradict the ones written below.
        if (FramesRequest(headerNames.at(i))) {
            LOG1(QStringLiteral("C_TExternalHttp::Request() The header ") + headerNames.at(i)
                 + QStringLiteral(" frames the request: the client's own is sent"));
            continue;
        }
        // The search also covers headers added by earlier rounds, so a name given twice keeps its
        // last value. A script's "accept" changes the value of the default "Accept" and leaves the
        // spelling of its name.
        const QByteArray name = headerNames.at(i).toLatin1();
        const auto same = std::find_if(headers.begin(), headers.end(), [&name](const auto& header) {
            return header.first.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (same != headers.end())
            same->second = headerValues.at(i).toLatin1();
        else
            headers.emplace_back(name, headerValues.at(i).toLatin1());
    }

    const bool tls = address.scheme() == QLatin1String("https");
    // The encoded form turns an international name into its ASCII form, which both the Host header
    // and the connection use.
    const QString host = address.host(QUrl::FullyEncoded);
    const int port = address.port(DefaultPort(address));
    // QUrl returns an IPv6 host without brackets, but the Host header needs them: host ::1 with
    // port 8080 gives [::1]:8080. The scheme's default port is left out.
    QByteArray hostField = host.contains(QLatin1Char(':')) ? '[' + host.toLatin1() + ']' : host.toLatin1();
    if (port != DefaultPort(address))
        hostField += ':' + QByteArray::number(port);
    // A plain request goes to a web proxy whole, naming its address; any
    // other passes through the proxy's tunnel (the socket's own proxy).
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(address));
    // Only the first proxy offered is used; there is no second attempt through the next one.
    const QNetworkProxy proxy = proxies.value(0, QNetworkProxy(QNetworkProxy::NoProxy));
    const bool viaWebProxy = !tls && proxy.type() == QNetworkProxy::HttpProxy;
    // The fragment and any user name in the address stay out of the request. Path /x with query
    // y=1 and fragment z gives the target /x?y=1, or the full address when it goes to a web proxy.
    QByteArray target = viaWebProxy
                            ? address.toEncoded(QUrl::RemoveUserInfo | QUrl::RemoveFragment)
                            : address.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    // An address without a path would leave the target empty or starting with its query: "?y=1"
    // becomes "/?y=1".
    if (!target.startsWith('/') && !viaWebProxy)
        target.prepend('/');

    QByteArray request = method.toLatin1() + ' ' + target + " HTTP/1.1\r\nHost: " + hostField + "\r\n";
    for (const auto& [name, value] : headers)
        request += name + ": " + value + "\r\n";
    // The proxy's account is written only into a request that goes to the proxy itself, not into
    // one sent to the web service.
    if (viaWebProxy && !proxy.user().isEmpty())
        request += "Proxy-Authorization: Basic " + (proxy.user() + ':' + proxy.password()).toUtf8().toBase64() + "\r\n";
    // The length counts the Latin-1 bytes, one per character, so "héllo" counts 5. An empty body
    // still sends a length of 0, while GET and DELETE ignore the body argument.
    if (method == QLatin1String("POST") || method == QLatin1String("PUT")) {
        const QByteArray bytes = body.toLatin1();
        request += "Content-Length: " + QByteArray::number(bytes.size()) + "\r\nConnection: close\r\n\r\n" + bytes;
    } else {
        request += "Connection: close\r\n\r\n";
    }

    auto* socket = new QSslSocket(this);
    // What the answer holds waits in the kernel, not in memory, while the
    // window thread is busy.
    socket->setReadBufferSize(kReadBufferBytes);
    // A reference into a std::map survives other insertions, but not the erase in End.
    S_TCall& call = m_calls[socket];
    call.id = NextRequestId();
    call.url = address;
    call.request = std::move(request);
    call.stall = new QTimer(socket);
    call.stall->setSingleShot(true);
    connect(call.stall, &QTimer::timeout, this, [this, socket] { End(socket, e_TCut::Stalled); });
    // This first run covers connecting, the TLS handshake and the whole header; Read restarts it
    // only once the header has ended.
    call.stall->start(m_stallMs);
    // Never restarted, unlike the stall timer. With the defaults, a body that brings a few bytes
    // every 20 s keeps resetting the 30 s stall time and is still ended at 60 s. The socket is the
    // context, so deleting it cancels the shot.
    QTimer::singleShot(m_timeLimitMs, socket, [this, socket] { End(socket, e_TCut::TimedOut); });

    const auto send = [this, socket] {
        const auto it = m_calls.find(socket);
        if (it != m_calls.end())
            socket->write(it->second.request);
    };
    // For https the request waits for encrypted, since connected fires before the handshake and
    // the bytes would be written too early.
    connect(socket, tls ? &QSslSocket::encrypted : &QSslSocket::connected, this, send);
    connect(socket, &QSslSocket::readyRead, this, [this, socket] { Read(socket); });
    connect(socket, &QSslSocket::disconnected, this, [this, socket] { Closed(socket); });
    // The first error text is kept, and stored before Closed runs because End logs it. The
    // disconnected signal may follow; by then the call is gone and Closed returns.
    connect(socket, &QSslSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError) {
        const auto it = m_calls.find(socket);
        if (it != m_calls.end() && it->second.failure.isEmpty())
            it->second.failure = socket->errorString();
        Closed(socket);
    });
    connect(socket, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), this,
            [this, socket](const QList<QSslError>& errors) { OnSslErrors(socket, errors); });

    // Copied before connecting: a failure signalled during the connect call would run End and
    // leave the reference call dangling.
    const unsigned int id = call.id;
    if (viaWebProxy) {
        // The socket already talks to the proxy, so it must not apply the application's proxy
        // setting on top.
        socket->setProxy(QNetworkProxy::NoProxy);
        socket->connectToHost(proxy.hostName(), proxy.port());
    } else if (tls) {
        socket->connectToHostEncrypted(host, static_cast<quint16>(port));
    } else {
        socket->connectToHost(host, static_cast<quint16>(port));
    }
    return id;
}

unsigned int C_TExternalHttp::NextRequestId()
{
    // 0 means refused: a sent request never gets it, even when the count wraps.
    if (++m_lastRequestId == 0)
        ++m_lastRequestId;
    return m_lastRequestId;
}

// Looks the call up again in every round and leaves at once after End, because End erases the
// entry that call refers to.
void C_TExternalHttp::Read(QSslSocket* socket)
{
    while (socket->bytesAvailable() > 0) {
        const auto it = m_calls.find(socket);
        if (it == m_calls.end())
            return;
        S_TCall& call = it->second;
        // At most what the read buffer holds: other answers are read between.
        const QByteArray bytes = socket->read(kReadBufferBytes);
        if (bytes.isEmpty())
            return;
        const bool headerBefore = call.reader.HeaderEnded();
        QByteArray raw;
        const C_TAnswerReader::e_TResult result = call.reader.Add(bytes.constData(), bytes.size(), raw);
        if (result == C_TAnswerReader::e_TResult::HeaderTooLarge)
            return End(socket, e_TCut::HeaderTooLarge);
        if (result == C_TAnswerReader::e_TResult::Malformed)
            return End(socket, e_TCut::Malformed);
        // The header has its time from the start; the body its silence.
        if (call.reader.HeaderEnded() && (!headerBefore || !raw.isEmpty()))
            call.stall->start(m_stallMs);
        if (!raw.isEmpty()) {
            // Made with the first body bytes, so an answer without a body never gets an inflater,
            // whatever coding its header names.
            if (!call.inflater) {
                call.inflater = std::make_unique<C_TAnswerInflater>(call.reader.Field("content-encoding"));
                if (!call.inflater->Readable())
                    return End(socket, e_TCut::Unreadable);
            }
            // The tighter of the two bounds applies: with 3 MiB in this body and 30 MiB under way
            // in total, min(5, 2) leaves 2 MiB.
            const qint64 room = std::min(kMaxAnswerBytes - call.body.size(), kMaxPendingBytes - m_pendingBytes);
            const int before = call.body.size();
            const C_TAnswerInflater::e_TResult taken = call.inflater->Add(raw, call.body, room);
            // Counted before the checks below, so that End, which subtracts the whole body, keeps
            // the total balanced on every way out.
            m_pendingBytes += call.body.size() - before;
            if (taken == C_TAnswerInflater::e_TResult::Unreadable)
                return End(socket, e_TCut::Unreadable);
            // A body of exactly 8388608 bytes is still accepted; only passing the bound ends the
            // call.
            if (call.body.size() > kMaxAnswerBytes)
                return End(socket, e_TCut::TooLarge);
            if (m_pendingBytes > kMaxPendingBytes)
                return End(socket, e_TCut::TooMuchAtOnce);
        }
        // The framing can be complete while the compressed stream inside it is not; such an answer
        // counts as cut short.
        if (result == C_TAnswerReader::e_TResult::Ended)
            return End(socket, call.inflater && !call.inflater->Ended() ? e_TCut::CutShort : e_TCut::None);
    }
}

void C_TExternalHttp::Closed(QSslSocket* socket)
{
    // What arrived before the close is read first.
    Read(socket);
    const auto it = m_calls.find(socket);
    if (it == m_calls.end())
        return;
    const S_TCall& call = it->second;
    // Whether a close completes the answer is the reader's decision; if it still expects more, the
    // answer is cut short.
    switch (it->second.reader.Closed()) {
    case C_TAnswerReader::e_TResult::Ended:
        return End(socket, call.inflater && !call.inflater->Ended() ? e_TCut::CutShort : e_TCut::None);
    case C_TAnswerReader::e_TResult::HeaderTooLarge: return End(socket, e_TCut::HeaderTooLarge);
    case C_TAnswerReader::e_TResult::Malformed: return End(socket, e_TCut::Malformed);
    case C_TAnswerReader::e_TResult::More: return End(socket, e_TCut::CutShort);
    }
}

void C_TExternalHttp::End(QSslSocket* socket, e_TCut why)
{
    const auto it = m_calls.find(socket);
    if (it == m_calls.end())
        return;
    // Moved out and erased before anything else, so a hook that starts a new request from callback
    // finds m_calls consistent and this place free.
    S_TCall call = std::move(it->second);
    m_calls.erase(it);
    m_pendingBytes -= call.body.size();
    // Only this request's own connection ends.
    QObject::disconnect(socket, nullptr, this, nullptr);
    socket->abort();
    // Deleted later because End usually runs inside a signal of this very socket or of its timer.
    socket->deleteLater();

    const QString url = call.url.toString();
    const QString where = QStringLiteral("C_TExternalHttp::End() ") + url;
    int status = call.reader.Status();
    switch (why) {
    // An error status is only logged: the script still receives it together with the body.
    case e_TCut::None:
        if (status >= 400)
            LOG1(where + QStringLiteral(" status %1").arg(status));
        break;
    case e_TCut::TooLarge:
        LOG_ERROR(where + QStringLiteral(" answer refused: larger than %1 bytes").arg(kMaxAnswerBytes));
        break;
    case e_TCut::TooMuchAtOnce:
        LOG_ERROR(
            where
            + QStringLiteral(" answer refused: the answers under way hold more than %1 bytes").arg(kMaxPendingBytes));
        break;
    case e_TCut::Unreadable:
        LOG_ERROR(where
                  + QStringLiteral(" answer refused: its body in the coding \"%1\" cannot be read")
                        .arg(QString::fromLatin1(call.reader.Field("content-encoding"))));
        break;
    case e_TCut::HeaderTooLarge:
        LOG_ERROR(
            where
            + QStringLiteral(" answer refused: its header passes %1 bytes").arg(C_TAnswerReader::kMaxHeaderBytes));
        break;
    case e_TCut::Malformed:
        LOG_ERROR(where + QStringLiteral(" answer refused: no HTTP answer this client reads"));
        break;
    case e_TCut::TimedOut: LOG_ERROR(where + QStringLiteral(" no answer within %1 ms").arg(m_timeLimitMs)); break;
    // One timer serves both cases, so the reader's progress tells a header that never finished
    // from silence.
    case e_TCut::Stalled:
        if (call.reader.Started() && !call.reader.HeaderEnded())
            LOG_ERROR(where + QStringLiteral(" no answer: its header did not end within %1 ms").arg(m_stallMs));
        else
            LOG_ERROR(where + QStringLiteral(" no answer: nothing arrived for %1 ms").arg(m_stallMs));
        break;
    // The failure text can be empty, for instance when the framing ended but the compressed stream
    // did not.
    case e_TCut::CutShort:
        if (call.reader.Started())
            LOG_ERROR(where + QStringLiteral(" answer cut short (") + call.failure + QLatin1Char(')'));
        else
            LOG_ERROR(where + QStringLiteral(" no answer (") + call.failure + QLatin1Char(')'));
        break;
    }
    // A refused answer is no answer: a status would tell the script that the
    // service answered with an empty body.
    QByteArray bytes;
    if (why == e_TCut::None) {
        bytes = std::move(call.body);
        // The text stops at the first NUL: bytes "ab", NUL, "cd" reach the script as "ab".
        const int zero = bytes.indexOf('\0');
        if (zero >= 0)
            bytes.truncate(zero);
    } else {
        status = 0;
    }
    callback(call.id, status, QString::fromLatin1(bytes));
}

void C_TExternalHttp::OnSslErrors(QSslSocket* socket, const QList<QSslError>& errors)
{
    const auto it = m_calls.find(socket);
    if (it == m_calls.end())
        return;
    const unsigned int id = it->second.id;
    // The number is answered right here, so it is cleared to keep End from answering it a second
    // time. The call stays in m_calls, and counts as under way, until its connection ends.
    it->second.id = 0;
    QString text;
    for (const QSslError& error : errors)
        text += error.errorString();
    LOG1(QStringLiteral("C_TExternalHttp::OnSslErrors() ") + it->second.url.toString() + QStringLiteral(" SslErrors ")
         + text);
    // The errors are not ignored: the handshake fails and the connection ends.
    callback(id, 0, QString());
}

void C_TExternalHttp::callback(unsigned int requestId, int status, const QString& body)
{
    // The hook is copied under the lock and called after its release, since the mutex is not
    // recursive: a hook that calls SetResultHook would otherwise deadlock.
    ResultHook hook;
    {
        QMutexLocker lock(&g_hookMutex);
        hook = g_resultHook;
    }
    if (hook)
        hook(requestId, status, body);
}
