#include "network/C_TExternalHttp.h"

#include "network/C_TPeerSockets.h"
#include "network/C_TRestResult.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QMutexLocker>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {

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
    return names.contains(name.trimmed().toLower());
}

// A failure of the connection itself (refused, closed, cut mid-answer, TLS):
// whatever status line came first, there is no whole answer.
bool ExternalTransportFailed(QNetworkReply::NetworkError error)
{
    return error >= QNetworkReply::ConnectionRefusedError && error <= QNetworkReply::UnknownNetworkError;
}

bool IsWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !url.host().isEmpty();
}

} // namespace

void C_TExternalHttp::SetResultHook(ResultHook hook)
{
    QMutexLocker lock(&g_hookMutex);
    g_resultHook = std::move(hook);
}

C_TExternalHttp::C_TExternalHttp(int timeLimitMs, int stallMs)
    : m_timeLimitMs(timeLimitMs)
    , m_stallMs(stallMs)
{
    connect(this, &QNetworkAccessManager::finished, this, &C_TExternalHttp::OnEndRequest);
    connect(this, &QNetworkAccessManager::sslErrors, this, &C_TExternalHttp::OnSslErrors);
}

C_TExternalHttp::~C_TExternalHttp()
{
    // Requests still pending report nothing.
    disconnect(this, nullptr, nullptr, nullptr);
    QMutexLocker lock(&m_requestsMutex);
    m_pendingRequests.clear();
    m_answers.clear();
    m_pendingBytes = 0;
}

unsigned int C_TExternalHttp::Request(const QString& url, const QString& verb, const QStringList& headerNames,
                                      const QStringList& headerValues, const QString& body)
{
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

    // The access manager also reads and writes local files (file:, qrc:):
    // scripts reach web services only. Another address fails as an
    // unreachable host does: its number, then an answer without status.
    const QUrl address(url, QUrl::TolerantMode);
    if (!IsWebAddress(address)) {
        LOG_ERROR(QStringLiteral("C_TExternalHttp::Request() Only http and https addresses of a host are sent"));
        const unsigned int id = NextRequestId();
        QMetaObject::invokeMethod(
            this, [id] { callback(id, 0, QString()); }, Qt::QueuedConnection);
        return id;
    }

    {
        QMutexLocker lock(&m_requestsMutex);
        if (m_pendingRequests.size() >= kMaxPendingRequests) {
            LOG_ERROR(QStringLiteral("C_TExternalHttp::Request() %1 requests are under way: refused")
                          .arg(kMaxPendingRequests));
            return 0;
        }
    }

    QNetworkRequest request(address);
    request.setTransferTimeout(m_stallMs);
    request.setRawHeader("User-Agent", ExternalUserAgent());
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Content-Type", "application/json");
    // Named here, the codings reach this client as they are and are inflated
    // within the bounds (the access manager would inflate a body whole).
    request.setRawHeader("Accept-Encoding", "gzip, deflate");
    // A script's header of the same name replaces the default.
    for (int i = 0; i < headerNames.size(); ++i)
        request.setRawHeader(headerNames.at(i).toLatin1(), headerValues.at(i).toLatin1());

    QNetworkReply* reply = nullptr;
    if (method == QLatin1String("GET"))
        reply = get(request);
    else if (method == QLatin1String("POST"))
        reply = post(request, body.toLatin1());
    else if (method == QLatin1String("PUT"))
        reply = put(request, body.toLatin1());
    else
        reply = deleteResource(request);

    // What the reply holds waits in the socket, not in memory, while the
    // window thread is busy.
    reply->setReadBufferSize(kReadBufferBytes);
    m_answers.emplace(reply, S_TAnswer());
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { ReadAnswer(reply); });
    QTimer::singleShot(m_timeLimitMs, reply, [this, reply] { Cut(reply, e_TCut::TimedOut); });
    QMutexLocker lock(&m_requestsMutex);
    const unsigned int id = NextRequestIdLocked();
    m_pendingRequests[reply] = id;
    return id;
}

unsigned int C_TExternalHttp::NextRequestId()
{
    QMutexLocker lock(&m_requestsMutex);
    return NextRequestIdLocked();
}

unsigned int C_TExternalHttp::NextRequestIdLocked()
{
    // 0 means refused: a sent request never gets it, even when the count wraps.
    if (++m_lastRequestId == 0)
        ++m_lastRequestId;
    return m_lastRequestId;
}

void C_TExternalHttp::ReadAnswer(QNetworkReply* reply)
{
    const auto it = m_answers.find(reply);
    // A reply aborted by its stall time has nothing more to read.
    if (it == m_answers.end() || it->second.cut != e_TCut::None || !reply->isOpen())
        return;
    S_TAnswer& answer = it->second;
    while (reply->bytesAvailable() > 0) {
        if (!answer.inflater) {
            answer.inflater = std::make_unique<C_TAnswerInflater>(reply->rawHeader("Content-Encoding"));
            if (!answer.inflater->Readable()) {
                Cut(reply, e_TCut::Unreadable);
                return;
            }
        }
        const qint64 room = std::min(kMaxAnswerBytes - answer.body.size(), kMaxPendingBytes - m_pendingBytes);
        // A plain body is read no further than the bound; a compressed one a
        // buffer at a time, and inflated no further than the bound.
        const QByteArray bytes = reply->read(answer.inflater->Plain() ? room + 1 : kReadBufferBytes);
        if (bytes.isEmpty())
            return;
        answer.received += bytes.size();
        const int before = answer.body.size();
        const C_TAnswerInflater::e_TResult taken = answer.inflater->Add(bytes, answer.body, room);
        m_pendingBytes += answer.body.size() - before;
        if (taken == C_TAnswerInflater::e_TResult::Unreadable) {
            Cut(reply, e_TCut::Unreadable);
            return;
        }
        if (answer.body.size() > kMaxAnswerBytes) {
            Cut(reply, e_TCut::TooLarge);
            return;
        }
        if (m_pendingBytes > kMaxPendingBytes) {
            Cut(reply, e_TCut::TooMuchAtOnce);
            return;
        }
    }
}

void C_TExternalHttp::Cut(QNetworkReply* reply, e_TCut why)
{
    const auto it = m_answers.find(reply);
    if (it == m_answers.end() || it->second.cut != e_TCut::None)
        return;
    it->second.cut = why;
    m_pendingBytes -= it->second.body.size();
    it->second.body = QByteArray();
    it->second.inflater.reset();
    // Ends the reply at once: OnEndRequest runs before this returns.
    reply->abort();
}

unsigned int C_TExternalHttp::TakeRequest(QNetworkReply* reply)
{
    QMutexLocker lock(&m_requestsMutex);
    const auto it = m_pendingRequests.find(reply);
    if (it == m_pendingRequests.end())
        return 0;
    const unsigned int id = it->second;
    m_pendingRequests.erase(it);
    return id;
}

void C_TExternalHttp::OnEndRequest(QNetworkReply* reply)
{
    const unsigned int id = TakeRequest(reply);
    int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    ReadAnswer(reply);
    S_TAnswer read;
    const auto answer = m_answers.find(reply);
    if (answer != m_answers.end()) {
        read = std::move(answer->second);
        m_answers.erase(answer);
        m_pendingBytes -= read.body.size();
    }
    const QString url = reply->url().toString();
    const QNetworkReply::NetworkError error = reply->error();
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    // A refused answer is no answer: a status would tell the script that the
    // service answered with an empty body.
    if (read.cut == e_TCut::TooLarge) {
        LOG_ERROR(QStringLiteral("C_TExternalHttp::OnEndRequest() ") + url
                  + QStringLiteral(" answer refused: larger than %1 bytes").arg(kMaxAnswerBytes));
        status = 0;
    } else if (read.cut == e_TCut::TooMuchAtOnce) {
        LOG_ERROR(
            QStringLiteral("C_TExternalHttp::OnEndRequest() ") + url
            + QStringLiteral(" answer refused: the answers under way hold more than %1 bytes").arg(kMaxPendingBytes));
        status = 0;
    } else if (read.cut == e_TCut::Unreadable) {
        LOG_ERROR(QStringLiteral("C_TExternalHttp::OnEndRequest() ") + url
                  + QStringLiteral(" answer refused: its body in the coding \"%1\" cannot be read")
                        .arg(QString::fromLatin1(reply->rawHeader("Content-Encoding"))));
        status = 0;
    } else if (read.cut == e_TCut::TimedOut) {
        LOG_ERROR(QStringLiteral("C_TExternalHttp::OnEndRequest() ") + url
                  + QStringLiteral(" no answer within %1 ms").arg(m_timeLimitMs));
        status = 0;
    } else if (error == QNetworkReply::OperationCanceledError) {
        // Not aborted here: the manager ended a transfer silent for m_stallMs.
        LOG_ERROR(QStringLiteral("C_TExternalHttp::OnEndRequest() ") + url
                  + QStringLiteral(" no answer: nothing arrived for %1 ms").arg(m_stallMs));
        status = 0;
        read.body = QByteArray();
    } else if (ExternalTransportFailed(error)
               || (error == QNetworkReply::NoError && announced.isValid() && read.received < announced.toLongLong())
               || (error == QNetworkReply::NoError && read.inflater && !read.inflater->Ended())) {
        LOG_ERROR(QStringLiteral("C_TExternalHttp::OnEndRequest() ") + url + QStringLiteral(" answer cut short (")
                  + C_TRestResult::NetworkCodeToString(static_cast<int>(error)) + QLatin1Char(')'));
        status = 0;
        read.body = QByteArray();
    } else if (error != QNetworkReply::NoError) {
        LOG1(QStringLiteral("C_TExternalHttp::OnEndRequest() ") + url + QStringLiteral(" Error ")
             + C_TRestResult::NetworkCodeToString(static_cast<int>(error)));
    }
    QByteArray bytes = read.body;
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    EndedAt(reply->url(), error == QNetworkReply::OperationCanceledError
                              && !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid());
    reply->deleteLater();
    callback(id, status, QString::fromLatin1(bytes));
}

void C_TExternalHttp::EndedAt(const QUrl& url, bool headerless)
{
    const auto port = [](const QUrl& address) {
        return address.port(address.scheme() == QLatin1String("https") ? 443 : 80);
    };
    const QString peer = url.host() + QLatin1Char(':') + QString::number(port(url));
    if (headerless)
        m_headerless.insert(peer);
    if (m_headerless.count(peer) == 0)
        return;
    {
        QMutexLocker lock(&m_requestsMutex);
        for (const auto& pending : m_pendingRequests) {
            const QUrl other = pending.first->url();
            if (other.host() == url.host() && port(other) == port(url))
                return;
        }
    }
    m_headerless.erase(peer);
    CloseConnections(url);
}

void C_TExternalHttp::CloseConnections(const QUrl& url)
{
    C_TPeerSockets::ShutDown(url, [url, where = CORVALE_FUNC](int closed) {
        if (closed > 0)
            LOG1(where + QLatin1Char(' ') + url.toString()
                 + QStringLiteral(" > %1 connection(s) closed: the answer's header never ended").arg(closed));
    });
}

void C_TExternalHttp::OnSslErrors(QNetworkReply* reply, const QList<QSslError>& errors)
{
    const unsigned int id = TakeRequest(reply);
    QString text;
    for (const QSslError& error : errors)
        text += error.errorString();
    LOG1(QStringLiteral("C_TExternalHttp::OnSslErrors() ") + reply->url().toString() + QStringLiteral(" SslErrors ")
         + text);
    // The errors are not ignored: the handshake fails and the reply ends.
    callback(id, 0, QString());
}

void C_TExternalHttp::callback(unsigned int requestId, int status, const QString& body)
{
    ResultHook hook;
    {
        QMutexLocker lock(&g_hookMutex);
        hook = g_resultHook;
    }
    if (hook)
        hook(requestId, status, body);
}
