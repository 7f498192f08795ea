#include "network/C_TExternalHttp.h"

#include "network/C_TRestResult.h"
#include "utils/LogMacros.h"

#include <QMutexLocker>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

QMutex g_hookMutex;
C_TExternalHttp::ResultHook g_resultHook;

QByteArray UserAgent()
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
        QStringLiteral("host"),           QStringLiteral("forwarded"),         QStringLiteral("x-forwarded-host"),
        QStringLiteral("x-forwarded-server"), QStringLiteral("x-forwarded-proto"), QStringLiteral("x-forwarded-port"),
        QStringLiteral("x-forwarded-prefix"), QStringLiteral("x-host"),        QStringLiteral("x-http-host-override"),
        QStringLiteral("x-original-url"), QStringLiteral("x-rewrite-url"),
    };
    return names.contains(name.trimmed().toLower());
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

C_TExternalHttp::C_TExternalHttp()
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
            LOG_ERROR(QStringLiteral("C_TExternalHttp::Request() A script does not set the header ") + headerNames.at(i));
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

    QNetworkRequest request(address);
    request.setRawHeader("User-Agent", UserAgent());
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Content-Type", "application/json");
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

    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { ReadAnswer(reply); });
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
    S_TAnswer& answer = m_answers[reply];
    if (answer.tooLarge)
        return;
    const qint64 room = kMaxAnswerBytes - answer.body.size();
    answer.body += reply->read(room + 1);
    if (answer.body.size() > kMaxAnswerBytes) {
        answer.tooLarge = true;
        answer.body.clear();
        answer.body.squeeze();
        reply->abort();
    }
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
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    ReadAnswer(reply);
    const auto answer = m_answers.find(reply);
    const S_TAnswer read = std::move(answer->second);
    m_answers.erase(answer);
    if (read.tooLarge)
        LOG_ERROR(QStringLiteral("C_TExternalHttp::OnEndRequest() ") + reply->url().toString()
                  + QStringLiteral(" answer refused: larger than %1 bytes").arg(kMaxAnswerBytes));
    else if (reply->error() != QNetworkReply::NoError)
        LOG1(QStringLiteral("C_TExternalHttp::OnEndRequest() ") + reply->url().toString() + QStringLiteral(" Error ")
             + C_TRestResult::NetworkCodeToString(static_cast<int>(reply->error())));
    QByteArray bytes = read.body;
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    reply->deleteLater();
    callback(id, status, QString::fromLatin1(bytes));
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
