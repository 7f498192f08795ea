#include "network/C_THttp.h"

#include "contacts/C_TContactServer.h"
#include "global/I_TCore.h"
#include "global/ResultCodes.h"
#include "network/C_TBESwitch.h"
#include "network/C_TBandwitdthManager.h"
#include "network/C_TNetworkManager.h"
#include "network/C_TPeerSockets.h"
#include "network/C_TRestRequest.h"
#include "network/C_TRestResult.h"
#include "network/C_TTcpNoDelay.h"
#include "network/I_TRequestBound.h"
#include "utils/C_TConstants.h"
#include "utils/C_TDatetime.h"
#include "utils/C_Utils.h"
#include "utils/LogFunction.h"
#include "utils/LogMacros.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QNetworkReply>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

std::atomic<bool> C_THttp::m_firstRequest{true};

namespace {

// Hands the request to the access manager by its method.
QNetworkReply* Send(QNetworkAccessManager& manager, C_TRestRequest& request, const QByteArray& body)
{
    switch (request.GetMethod()) {
    case C_TRestRequest::Post: return manager.post(request, body);
    case C_TRestRequest::Get: return manager.get(request);
    case C_TRestRequest::Put: return manager.put(request, body);
    case C_TRestRequest::Delete: return manager.deleteResource(request);
    }
    return nullptr;
}

constexpr int PassMs = 25;
// While a request's connection is looked for: passes short against the 40 ms
// a held-back body would wait, for at most the window (a proxy, whose
// connection is not to the request's peer, ends the search there).
constexpr int NoDelayPassMs = 2;
constexpr unsigned long long NoDelayWindowMs = 100;
// What a reply holds before the rest waits in the socket: a busy thread never
// has a whole large answer in memory.
constexpr qint64 ReadBufferBytes = 256 * 1024;

QMutex g_accountMutex;
QString g_basicAccount = QString::fromLatin1(C_TConstants::kBackendBasicAccount);

QByteArray UserAgent()
{
    return QByteArrayLiteral("ORBANIQUE_") + "_" + "5.2";
}

unsigned long long Now()
{
    return C_TDatetime::currentTimestamp();
}

unsigned int Since(unsigned long long start)
{
    const unsigned long long now = Now();
    return now > start ? static_cast<unsigned int>(now - start) : 0u;
}

void Sent(unsigned int bytes, unsigned int elapsedMs)
{
    if (C_TBandwitdthManager* bw = C_TBandwitdthManager::getInstance())
        bw->PacketSend(C_TBandwitdthManager::Http, C_TBandwitdthManager::GetTCPSize(bytes), 1, elapsedMs);
}

void Received(unsigned int bytes, unsigned int elapsedMs)
{
    if (C_TBandwitdthManager* bw = C_TBandwitdthManager::getInstance())
        bw->PacketReceive(C_TBandwitdthManager::Http, C_TBandwitdthManager::GetTCPSize(bytes), 1, elapsedMs);
}

bool Unplugged()
{
    const I_TCore* core = I_TCore::getInstance();
    return core != nullptr && core->IsBOUnplugged();
}

// A failure of the connection itself (refused, closed, cut mid-answer, TLS):
// whatever status line came first, there is no whole answer.
bool TransportFailed(QNetworkReply::NetworkError error)
{
    return error >= QNetworkReply::ConnectionRefusedError && error <= QNetworkReply::UnknownNetworkError;
}

// Fewer bytes than the answer announced (a body the peer did not compress).
bool CutShort(const QNetworkReply* reply, qint64 received)
{
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    return announced.isValid() && !reply->hasRawHeader("Content-Encoding") && received < announced.toLongLong();
}

unsigned int Size(qint64 bytes)
{
    return bytes > 0 ? static_cast<unsigned int>(std::min<qint64>(bytes, 0xFFFFFFFFLL)) : 0u;
}

// The bound of the thread's requests, and the one whose wait runs the
// thread's events now (the bound is lifted meanwhile).
thread_local I_TRequestBound* t_bound = nullptr;
thread_local I_TRequestBound* t_lifted = nullptr;

// A request the thread's bound refuses: nothing is sent.
bool Refused(const QString& uri)
{
    return t_bound != nullptr && !t_bound->Admit(uri);
}

// Brackets one wait for the bound it answers to: the thread's, or, for a
// request of the program's own made inside a lifted wait, the lifted one.
class C_TWaitCharge
{
public:
    C_TWaitCharge()
        : m_bound(t_bound)
        , m_lifted(t_bound == nullptr ? t_lifted : nullptr)
    {
        if (m_bound != nullptr)
            m_bound->WaitBegins();
        else if (m_lifted != nullptr)
            m_lifted->OwnWaitBegins();
    }
    ~C_TWaitCharge()
    {
        if (m_bound != nullptr)
            m_bound->WaitEnds();
        else if (m_lifted != nullptr)
            m_lifted->OwnWaitEnds();
    }
    C_TWaitCharge(const C_TWaitCharge&) = delete;
    C_TWaitCharge& operator=(const C_TWaitCharge&) = delete;
    I_TRequestBound* Bound() const { return m_bound; }

private:
    I_TRequestBound* const m_bound;
    I_TRequestBound* const m_lifted;
};

// Lifts the bound for one pass of its wait.
class C_TLift
{
public:
    explicit C_TLift(I_TRequestBound* bound)
        : m_bound(t_bound)
        , m_lifted(t_lifted)
    {
        if (bound != nullptr) {
            t_bound = nullptr;
            t_lifted = bound;
        }
    }
    ~C_TLift()
    {
        t_bound = m_bound;
        t_lifted = m_lifted;
    }
    C_TLift(const C_TLift&) = delete;
    C_TLift& operator=(const C_TLift&) = delete;

private:
    I_TRequestBound* const m_bound;
    I_TRequestBound* const m_lifted;
};

} // namespace

// Counts a running call; the last one to end performs a pending release.
class C_THttp::C_TBusy
{
public:
    explicit C_TBusy(C_THttp* http)
        : m_http(http)
    {
        QMutexLocker lock(&m_http->m_busyMutex);
        ++m_http->m_busy;
    }
    ~C_TBusy()
    {
        QMutexLocker lock(&m_http->m_busyMutex);
        if (--m_http->m_busy == 0 && m_http->m_releaseWhenIdle) {
            m_http->m_releaseWhenIdle = false;
            m_http->deleteLater();
        }
    }
    C_TBusy(const C_TBusy&) = delete;
    C_TBusy& operator=(const C_TBusy&) = delete;

private:
    C_THttp* m_http;
};

C_THttp::C_THttp()
{
    QString account;
    {
        QMutexLocker lock(&g_accountMutex);
        account = g_basicAccount;
    }
    m_genericHeaders.insert("Authorization", "Basic " + base64_encode(account.toUtf8()));
    m_genericHeaders.insert("User-Agent", UserAgent());
    m_genericHeaders.insert("Accept", "application/json");
    m_genericHeaders.insert("Content-Type", "application/json");
    m_genericHeaders.insert("X-Forwarded-For", "5.5.5.5");
}

C_THttp::~C_THttp() = default;

void C_THttp::SetBasicAccount(const QString& account)
{
    QMutexLocker lock(&g_accountMutex);
    g_basicAccount = account;
}

void C_THttp::SetGenericHeaders(const QByteArray& name, const QByteArray& value)
{
    m_genericHeaders.insert(name, value);
}

void C_THttp::SetGenericRequestHeader(C_TRestRequest& request)
{
    for (auto it = m_genericHeaders.constBegin(); it != m_genericHeaders.constEnd(); ++it)
        request.setRawHeader(it.key(), it.value());
}

unsigned int C_THttp::GetRequestSize(const C_TRestRequest& request)
{
    unsigned int size = 0;
    for (const QByteArray& name : request.rawHeaderList())
        size += static_cast<unsigned int>(name.size());
    return size;
}

unsigned int C_THttp::GetReplyHeaderSize(const QNetworkReply* reply)
{
    unsigned int size = 0;
    for (const QByteArray& name : reply->rawHeaderList())
        size += static_cast<unsigned int>(name.size());
    return size;
}

I_TRequestBound* C_THttp::SetThreadBound(I_TRequestBound* bound)
{
    I_TRequestBound* previous = t_bound;
    t_bound = bound;
    return previous;
}

void C_THttp::CheckFirstRequestForUnplugged()
{
    if (m_firstRequest.exchange(false))
        C_TBESwitch::LastCallFail();
}

void C_THttp::ApplyTls(QNetworkRequest& request)
{
    request.setSslConfiguration(C_TNetworkManager::GetSslConfiguration(request.url()));
    // Whatever the call's own budget, a transfer that stays silent this long ends.
    request.setTransferTimeout(HTTP_DEFAULT_TIMEOUT);
}

void C_THttp::Release(QNetworkReply* reply)
{
    // Only the signals this class listens to: the abort must still reach
    // the access manager's own thread, which closes the connection of an
    // answer not yet whole (all of the reply's connections gone, it stayed
    // open, holding one of the host's few connections).
    QObject::disconnect(reply, &QNetworkReply::finished, nullptr, nullptr);
    QObject::disconnect(reply, &QNetworkReply::readyRead, nullptr, nullptr);
    QObject::disconnect(reply, &QNetworkReply::uploadProgress, nullptr, nullptr);
    QObject::disconnect(reply, &QNetworkReply::downloadProgress, nullptr, nullptr);
    QObject::disconnect(reply, &QNetworkReply::encrypted, nullptr, nullptr);
    // An answer whose header floods in without end over a plain connection
    // holds the access manager's thread reading it byte by byte off the
    // socket: the abort never reaches the connection, and the manager's other
    // requests wait behind it. Its connections are ended underneath it (the
    // backend's own requests go over TLS and are left to the abort).
    const bool headerPending = reply->url().scheme() == QLatin1String("http")
                               && (!reply->isFinished() || reply->error() == QNetworkReply::OperationCanceledError)
                               && !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    reply->abort();
    if (headerPending) {
        const QUrl url = reply->url();
        C_TPeerSockets::ShutDown(url, [url, where = CORVALE_FUNC](int closed) {
            if (closed > 0)
                LOG1(where + QLatin1Char(' ') + C_TRestRequest::MaskTokens(url.toString())
                     + QStringLiteral(" > %1 connection(s) closed: the answer's header never ended").arg(closed));
        });
    }
    reply->deleteLater();
}

void C_THttp::ReleaseWhenIdle()
{
    QMutexLocker lock(&m_busyMutex);
    if (m_busy == 0)
        deleteLater();
    else
        m_releaseWhenIdle = true;
}

bool C_THttp::IsBusy() const
{
    QMutexLocker lock(&m_busyMutex);
    return m_busy > 0;
}

void C_THttp::deleteReply()
{
    if (auto* reply = qobject_cast<QNetworkReply*>(sender()))
        Release(reply);
}

C_THttp::eWait C_THttp::Wait(QNetworkReply* reply, unsigned long long deadlineMs, bool pumpContacts, const QString& uri,
                             S_TNoDelay* noDelay, bool holdUserInput)
{
    const C_TWaitCharge charge;
    I_TRequestBound* bound = charge.Bound();
    for (;;) {
        if (reply->isFinished() || reply->error() != QNetworkReply::NoError)
            return eWait::Finished;
        if (m_abort)
            return eWait::Aborted;
        if (bound != nullptr && !bound->MayWait()) {
            LOG_WARNING(CORVALE_FUNC + QLatin1Char(' ') + uri
                        + QStringLiteral(" > stopped: its caller's time passed while it waited"));
            bound->Stopped(uri);
            return eWait::Stopped;
        }
        // One pass: this thread's events run until the reply ends or 25 ms pass.
        QEventLoop pass;
        QTimer tick;
        tick.setSingleShot(true);
        connect(&tick, &QTimer::timeout, &pass, &QEventLoop::quit);
        connect(reply, &QNetworkReply::finished, &pass, &QEventLoop::quit);
        const bool looking = noDelay != nullptr && noDelay->port != 0 && Now() < noDelay->untilMs;
        tick.start(looking ? NoDelayPassMs : PassMs);
        {
            // What runs now is not the caller's.
            const C_TLift lift(bound);
            pass.exec(holdUserInput ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
            if (pumpContacts) {
                C_TContactServer::UpdateReadAll();
                C_TContactServer::UpdateSendAll();
            }
        }
        if (looking && C_TTcpNoDelay::ApplyToPeer(noDelay->address, noDelay->port) > 0)
            noDelay->port = 0;
        if (m_abort)
            return eWait::Aborted;
        if (deadlineMs != 0 && Now() > deadlineMs)
            return eWait::TimedOut;
    }
}

C_TRestResult* C_THttp::ExecRequest(C_TRestRequest& request, bool asynchronous, int timeoutMs, bool binaryResult,
                                    bool uploadProgress, bool downloadProgress)
{
    return Exec(request, asynchronous, timeoutMs, binaryResult, uploadProgress, downloadProgress,
                std::make_shared<S_TAnswer>());
}

C_TRestResult* C_THttp::ExecRequestToFile(C_TRestRequest& request, int timeoutMs, const QString& filePath,
                                          qint64 maxBytes)
{
    auto answer = std::make_shared<S_TAnswer>();
    answer->bound = maxBytes;
    answer->file = std::make_unique<QFile>(filePath);
    if (!answer->file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        LOG_ERROR(CORVALE_FUNC + QStringLiteral(" cannot open ") + filePath);
        return new C_TRestResult(ERR_WRITE_ERROR, nullptr);
    }
    C_TRestResult* result = Exec(request, false, timeoutMs, true, false, false, answer);
    // Conclude closed the file it kept; whatever is still open is no answer.
    if (answer->file->isOpen())
        answer->file->remove();
    return result;
}

C_TRestResult* C_THttp::Exec(C_TRestRequest& request, bool asynchronous, int timeoutMs, bool binaryResult,
                             bool uploadProgress, bool downloadProgress, const std::shared_ptr<S_TAnswer>& answer)
{
    I_TCore* core = I_TCore::getInstance();
    const C_TNetworkManager* checker = core != nullptr ? core->NetworkManager() : nullptr;
    // Only a network that is down refuses the call: the backend's own failure
    // (a refused handshake, no answer) is for the call to find and report.
    if (checker != nullptr && !checker->IsNetworkUp())
        return new C_TRestResult(2, nullptr);
    if (m_abort)
        return new C_TRestResult(ERR_INTERNAL_ERROR, nullptr);
    if (Unplugged())
        return new C_TRestResult(200, nullptr);

    const QString uri = C_TRestRequest::MaskTokens(request.GetURI());
    if (Refused(uri))
        return new C_TRestResult(ERR_INTERNAL_ERROR, nullptr);

    C_TBusy busy(this);
    LOG1(QStringLiteral("C_THttp::ExecRequest() ") + uri
         + (asynchronous ? QStringLiteral(" start asynchronous") : QStringLiteral(" start synchronous")));
    SetGenericRequestHeader(request);
    ApplyTls(request);
    const unsigned long long t0 = Now();
    const QByteArray body = request.GetBody();

    QNetworkReply* reply = Send(*this, request, body);
    if (reply == nullptr) {
        LOG_ERROR(QStringLiteral("C_THttp::ExecRequest() Critical Error : QNetworkReply is NULL"));
        return new C_TRestResult(ERR_INTERNAL_ERROR, nullptr);
    }

    // Progress of a REST call: the bookkeeping lives with the reply.
    if (uploadProgress) {
        auto last = std::make_shared<std::pair<unsigned long long, qint64>>(Now(), 0);
        connect(reply, &QNetworkReply::uploadProgress, reply, [this, last](qint64 sent, qint64 total) {
            if (!m_abort && total > 0)
                if (I_TCore* main = I_TCore::getInstance())
                    main->UpLoadProgress(true, static_cast<float>(sent) / static_cast<float>(total));
            Sent(Size(sent - last->second), Since(last->first));
            *last = {Now(), sent};
        });
    }
    if (downloadProgress) {
        auto last = std::make_shared<std::pair<unsigned long long, qint64>>(Now(), 0);
        connect(reply, &QNetworkReply::downloadProgress, reply, [this, last](qint64 received, qint64 total) {
            if (!m_abort && total > 10000)
                if (I_TCore* main = I_TCore::getInstance())
                    main->UpgradeProgress(true, static_cast<float>(received) / static_cast<float>(total), 0);
            Received(Size(received - last->second), Since(last->first));
            *last = {Now(), received};
        });
    }
    Sent(GetRequestSize(request), Since(t0));

    reply->setReadBufferSize(ReadBufferBytes);
    if (asynchronous) {
        connect(reply, &QNetworkReply::finished, this, &C_THttp::deleteReply);
        // Nobody reads the answer: it is drained, and the reply ends within the time-out.
        connect(reply, &QNetworkReply::readyRead, reply, [reply] { reply->skip(reply->bytesAvailable()); });
        QTimer::singleShot(timeoutMs > 0 ? timeoutMs : HTTP_DEFAULT_TIMEOUT, reply, [reply] { Release(reply); });
        return new C_TRestResult(200, nullptr);
    }

    // The answer is taken as it arrives, so that one past the bound is cut
    // off there rather than held whole.
    connect(reply, &QNetworkReply::readyRead, reply, [reply, answer] { TakeAnswer(reply, *answer); });

    // A body goes in a write of its own after the headers: the connection
    // must not hold it back (see C_TTcpNoDelay). A kept-alive connection is
    // found at once; a new one while waiting.
    S_TNoDelay noDelay;
    if (!body.isEmpty()) {
        const QUrl url = request.url();
        noDelay.address = QHostAddress(url.host());
        noDelay.port = static_cast<quint16>(url.port(url.scheme() == QLatin1String("http") ? 80 : 443));
        noDelay.untilMs = Now() + NoDelayWindowMs;
        if (C_TTcpNoDelay::ApplyToPeer(noDelay.address, noDelay.port) > 0)
            noDelay.port = 0;
    }

    const unsigned long long t1 = Now();
    const eWait waited = Wait(reply, t1 + static_cast<unsigned long long>(std::max(timeoutMs, 0)), false, uri, &noDelay,
                              request.HoldsUserInput());
    return Conclude(reply, *answer, waited, uri, timeoutMs, body.size(), t1, binaryResult);
}

C_TRestResult* C_THttp::Conclude(QNetworkReply* reply, S_TAnswer& answer, eWait waited, const QString& uri,
                                 int timeoutMs, qint64 bodySize, unsigned long long t1, bool binaryResult)
{
    if (waited == eWait::TimedOut) {
        Release(reply);
        LOG1(QStringLiteral("<ERROR> C_THttp::ExecRequest() ") + uri + QStringLiteral(" > http timeout(")
             + QString::number(timeoutMs) + QLatin1Char(')'));
        CheckFirstRequestForUnplugged();
        return new C_TRestResult(2, nullptr);
    }
    // A request its caller's bound stopped says nothing of the host.
    if (waited == eWait::Aborted || waited == eWait::Stopped || m_abort) {
        Release(reply);
        return new C_TRestResult(ERR_INTERNAL_ERROR, nullptr);
    }

    int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    TakeAnswer(reply, answer);
    if (answer.tooLarge) {
        Release(reply);
        LOG_WARNING(QStringLiteral("C_THttp::ExecRequest() ") + uri
                    + QStringLiteral(" > answer refused: larger than %1 bytes").arg(answer.bound));
        m_firstRequest = false;
        return new C_TRestResult(status, nullptr);
    }
    if (answer.writeFailed) {
        Release(reply);
        LOG_ERROR(QStringLiteral("C_THttp::ExecRequest() ") + uri + QStringLiteral(" > answer not written: ")
                  + answer.file->errorString());
        return new C_TRestResult(ERR_WRITE_ERROR, nullptr);
    }
    const QNetworkReply::NetworkError error = reply->error();
    if (error != QNetworkReply::NoError) {
        LOG1(QStringLiteral("C_THttp::ExecRequest() ") + uri + QStringLiteral(" Error ")
             + C_TRestResult::NetworkCodeToString(static_cast<int>(error)));
        if (TransportFailed(error))
            status = 0;
    } else if (CutShort(reply, answer.size)) {
        LOG1(QStringLiteral("C_THttp::ExecRequest() ") + uri + QStringLiteral(" > answer cut short"));
        status = 0;
    }
    if (status == 0) {
        Release(reply);
        CheckFirstRequestForUnplugged();
        return new C_TRestResult(1, nullptr);
    }

    // The last bytes may wait in the buffer: a full disk shows in the flush.
    if (answer.file != nullptr && !answer.file->flush()) {
        Release(reply);
        LOG_ERROR(QStringLiteral("C_THttp::ExecRequest() ") + uri + QStringLiteral(" > answer not written: ")
                  + answer.file->errorString());
        return new C_TRestResult(ERR_WRITE_ERROR, nullptr);
    }
    if (answer.file != nullptr)
        answer.file->close();
    const QByteArray bytes = std::move(answer.body);
    Sent(Size(bodySize), Since(t1));
    Received(GetReplyHeaderSize(reply) + Size(answer.size), Since(t1));
    LOG1(QStringLiteral("C_THttp::ExecRequest() ") + uri + QStringLiteral(" > http result : ")
         + C_TRestResult::HttpResCodetoString(status));
    Release(reply);
    m_firstRequest = false;
    // The text ends at its first NUL byte.
    return binaryResult ? new C_TRestResult(status, bytes) : new C_TRestResult(status, bytes.constData());
}

void C_THttp::ExecRequestThen(C_TRestRequest& request, int timeoutMs, std::function<void(C_TRestResult*)> answered)
{
    const auto answerLater = [this, &answered](C_TRestResult* result) {
        QMetaObject::invokeMethod(
            this, [answered = std::move(answered), result] { answered(result); }, Qt::QueuedConnection);
    };
    I_TCore* core = I_TCore::getInstance();
    const C_TNetworkManager* checker = core != nullptr ? core->NetworkManager() : nullptr;
    if (checker != nullptr && !checker->IsNetworkUp())
        return answerLater(new C_TRestResult(2, nullptr));
    if (m_abort)
        return answerLater(new C_TRestResult(ERR_INTERNAL_ERROR, nullptr));
    if (Unplugged())
        return answerLater(new C_TRestResult(200, nullptr));

    const QString uri = C_TRestRequest::MaskTokens(request.GetURI());
    if (Refused(uri))
        return answerLater(new C_TRestResult(ERR_INTERNAL_ERROR, nullptr));

    // The transport stays until the answer is handed over.
    auto busy = std::make_shared<C_TBusy>(this);
    LOG1(QStringLiteral("C_THttp::ExecRequest() ") + uri + QStringLiteral(" start asynchronous"));
    SetGenericRequestHeader(request);
    ApplyTls(request);
    const unsigned long long t0 = Now();
    const QByteArray body = request.GetBody();
    QNetworkReply* reply = Send(*this, request, body);
    if (reply == nullptr) {
        LOG_ERROR(QStringLiteral("C_THttp::ExecRequest() Critical Error : QNetworkReply is NULL"));
        return answerLater(new C_TRestResult(ERR_INTERNAL_ERROR, nullptr));
    }
    Sent(GetRequestSize(request), Since(t0));

    reply->setReadBufferSize(ReadBufferBytes);
    auto answer = std::make_shared<S_TAnswer>();
    connect(reply, &QNetworkReply::readyRead, reply, [reply, answer] { TakeAnswer(reply, *answer); });
    // The body must not wait behind the headers (see C_TTcpNoDelay): a
    // kept-alive connection is found now, a new one once it is secured.
    if (!body.isEmpty()) {
        const QUrl url = request.url();
        const QHostAddress address(url.host());
        const auto port = static_cast<quint16>(url.port(url.scheme() == QLatin1String("http") ? 80 : 443));
        if (C_TTcpNoDelay::ApplyToPeer(address, port) == 0)
            connect(reply, &QNetworkReply::encrypted, reply,
                    [address, port] { C_TTcpNoDelay::ApplyToPeer(address, port); });
    }
    // The time-out ends the reply; the stop flag is seen when it ends.
    auto timedOut = std::make_shared<bool>(false);
    auto* bound = new QTimer(reply);
    bound->setSingleShot(true);
    connect(bound, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    bound->start(std::max(timeoutMs, 0));
    const unsigned long long t1 = Now();
    const qint64 bodySize = body.size();
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, answer, timedOut, busy, uri, timeoutMs, bodySize, t1, answered = std::move(answered)] {
                const eWait waited = *timedOut ? eWait::TimedOut : m_abort ? eWait::Aborted : eWait::Finished;
                answered(Conclude(reply, *answer, waited, uri, timeoutMs, bodySize, t1, false));
            });
}

void C_THttp::TakeAnswer(QNetworkReply* reply, S_TAnswer& answer)
{
    if (answer.tooLarge || answer.writeFailed)
        return;
    // One byte past the bound is enough to refuse the answer.
    const QByteArray chunk = reply->read(std::min(reply->bytesAvailable(), answer.bound - answer.size + 1));
    answer.size += chunk.size();
    if (answer.size > answer.bound) {
        answer.tooLarge = true;
        answer.body = QByteArray();
        reply->abort();
        return;
    }
    if (answer.file == nullptr) {
        answer.body += chunk;
    } else if (answer.file->write(chunk) != chunk.size()) {
        answer.writeFailed = true;
        reply->abort();
    }
}

int C_THttp::DownloadFile(const QString& url, const QString& filePath, bool progress, int timeoutMs,
                          bool evenIfUnplugged)
{
    const QString shown = C_TRestRequest::MaskTokens(url);
    LOG1(QStringLiteral("C_THttp::DownloadFile > ") + shown);
    if (m_abort)
        return ERR_INTERNAL_ERROR;
    if (Unplugged() && !evenIfUnplugged)
        return 0;
    if (Refused(shown))
        return ERR_INTERNAL_ERROR;

    QMutexLocker downloadLock(&m_downloadMutex);
    C_TBusy busy(this);
    // The target is replaced only by a whole answer.
    QFile file(filePath + QStringLiteral(".part"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        LOG_ERROR(QStringLiteral("C_THttp::DownloadFile() ") + shown + QStringLiteral(" cannot open file"));
        return 3;
    }
    const auto discard = [&file] {
        file.close();
        file.remove();
    };

    C_TRestRequest request;
    request.setUrl(QUrl(url));
    request.setRawHeader("Accept-Encoding", "not");
    request.setRawHeader("User-Agent", m_genericHeaders.value("User-Agent"));
    ApplyTls(request);

    const unsigned long long t0 = Now();
    const unsigned long long deadline = timeoutMs < 1 ? 0 : t0 + static_cast<unsigned long long>(timeoutMs);
    QNetworkReply* headReply = head(request);
    if (headReply == nullptr) {
        discard();
        LOG_ERROR(QStringLiteral("C_THttp::DownloadFile() ") + shown
                  + QStringLiteral(" Critical Error : QNetworkReply header is NULL"));
        return ERR_INTERNAL_ERROR;
    }
    eWait waited = Wait(headReply, deadline, false, shown);
    if (waited != eWait::Finished) {
        Release(headReply);
        discard();
        if (waited == eWait::TimedOut) {
            C_TBESwitch::LastCallFail();
            LOG_ERROR(QStringLiteral("C_THttp::DownloadFile() ") + shown + QStringLiteral(" timeout error"));
            return 2;
        }
        LOG_ERROR(QStringLiteral("C_THttp::DownloadFile() ") + shown + QStringLiteral(" cancel"));
        return ERR_INTERNAL_ERROR;
    }
    Sent(GetRequestSize(request), Since(t0));
    Received(GetReplyHeaderSize(headReply), Since(t0));
    unsigned long long lastTime = Now();
    qint64 lastBytes = 0;
    const qint64 contentLength = headReply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    Release(headReply);

    QNetworkReply* reply = get(request);
    if (reply == nullptr) {
        discard();
        LOG_ERROR(QStringLiteral("C_THttp::DownloadFile() ") + shown
                  + QStringLiteral(" Critical Error : QNetworkReply content is NULL"));
        return ERR_INTERNAL_ERROR;
    }
    reply->setReadBufferSize(ReadBufferBytes);
    // Streamed to the file as it arrives: memory stays flat whatever the size.
    bool writeFailed = false;
    const auto drain = [&file, &writeFailed, reply] {
        const QByteArray chunk = reply->readAll();
        if (!chunk.isEmpty() && file.write(chunk) != chunk.size())
            writeFailed = true;
    };
    connect(reply, &QNetworkReply::readyRead, reply, drain);
    if (progress) {
        if (I_TCore* core = I_TCore::getInstance())
            core->UpgradeProgress(true, 0, 0);
        connect(reply, &QNetworkReply::downloadProgress, reply, [&, this](qint64 received, qint64 total) {
            if (total <= 0)
                total = contentLength;
            if (total > 10000 && !m_abort)
                if (I_TCore* core = I_TCore::getInstance())
                    core->UpgradeProgress(true, static_cast<float>(received) / static_cast<float>(total), 0);
            Received(Size(received - lastBytes), Since(lastTime));
            lastTime = Now();
            lastBytes = received;
        });
    }
    waited = Wait(reply, deadline, true, shown);
    if (waited != eWait::Finished) {
        Release(reply);
        discard();
        if (waited == eWait::TimedOut) {
            C_TBESwitch::LastCallFail();
            LOG_ERROR(QStringLiteral("C_THttp::DownloadFile() ") + shown + QStringLiteral("HTTP_ERROR_TIMEOUT"));
            return 2;
        }
        LOG_ERROR(QStringLiteral("C_THttp::DownloadFile() ") + shown + QStringLiteral(" cancel"));
        return ERR_INTERNAL_ERROR;
    }
    drain();
    int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError) {
        LOG1(QStringLiteral("C_THttp::DownloadFile() ") + shown + QStringLiteral(" Error ")
             + C_TRestResult::NetworkCodeToString(static_cast<int>(reply->error())));
        // An HTTP status is reported as an error too; it keeps its value (404).
        if (status == 0 || TransportFailed(reply->error()))
            status = 1;
    } else if (CutShort(reply, file.size())) {
        LOG1(QStringLiteral("C_THttp::DownloadFile() ") + shown + QStringLiteral(" > answer cut short"));
        status = 1;
    }
    if (!progress)
        Received(Size(file.size()), Since(lastTime));
    LOG1(QStringLiteral("C_THttp::DownloadFile() ") + shown + QStringLiteral(" > http result : ")
         + QString::number(status));
    Release(reply);

    if (status == 200) {
        const bool flushed = file.flush() && !writeFailed;
        file.close();
        // rename(2) replaces the target in one step.
        if (flushed
            && std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(filePath).constData())
                   == 0)
            return 0;
        file.remove();
        LOG_ERROR(QStringLiteral("C_THttp::DownloadFile() ") + shown + QStringLiteral(" cannot write file"));
        return 3;
    }
    discard();
    C_TBESwitch::LastCallFail();
    return status == 404 ? 404 : 1;
}

int C_THttp::UploadFile(const QUrl& url, const QString& filePath, bool progress)
{
    auto* file = new QFile(filePath);
    if (!file->open(QIODevice::ReadOnly)) {
        LOG_ERROR(QStringLiteral("C_THttp::UploadFile() > cannot open ") + filePath);
        delete file;
        return 3;
    }
    const QString shown = C_TRestRequest::MaskTokens(url.toString());
    if (m_abort || Refused(shown)) {
        delete file;
        return ERR_INTERNAL_ERROR;
    }
    C_TBusy busy(this);
    QNetworkRequest request(url);
    ApplyTls(request);
    QNetworkReply* reply = put(request, file);
    if (reply == nullptr) {
        delete file;
        return ERR_INTERNAL_ERROR;
    }
    // The reply reads the file until it is gone.
    file->setParent(reply);
    const unsigned long long t0 = Now();
    unsigned long long lastTime = t0;
    qint64 lastBytes = 0;
    if (progress)
        connect(reply, &QNetworkReply::uploadProgress, reply, [&, this](qint64 sent, qint64 total) {
            if (!m_abort && total > 0)
                if (I_TCore* core = I_TCore::getInstance())
                    core->UpLoadProgress(true, static_cast<float>(sent) / static_cast<float>(total));
            Sent(Size(sent - lastBytes), Since(lastTime));
            lastTime = Now();
            lastBytes = sent;
        });

    const eWait waited = Wait(reply, t0 + static_cast<unsigned long long>(UploadTimeoutMs), false, shown);
    int result = 0;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    if (waited == eWait::TimedOut) {
        LOG_ERROR(QStringLiteral("C_THttp::UploadFile()  TIME OUT : HTTP_DEFAULT_TIMEOUT*200 exceeded"));
        result = 2;
    } else if (waited == eWait::Aborted || waited == eWait::Stopped || m_abort) {
        result = ERR_INTERNAL_ERROR;
    } else if (status >= 200 && status < 300 && !TransportFailed(error)) {
        LOG1(QStringLiteral("C_THttp::UploadFile() >  HTTP_SUCCESS"));
        result = 0;
    } else {
        LOG_ERROR(QStringLiteral("C_THttp::UploadFile() > ")
                  + C_TRestResult::NetworkCodeToString(static_cast<int>(error)));
        result = status != 0 && !TransportFailed(error) ? status : ERR_INTERNAL_ERROR;
    }
    Release(reply);
    return result;
}
