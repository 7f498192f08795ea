#pragma once

#include "network/C_TAnswerInflater.h"

#include <QList>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QSslError>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>

class QNetworkReply;

// The table scripts' own HTTP client: a request to any web service returns
// its number at once, and the answer comes back later as a script event with
// that number, the HTTP status and the body. It sends only the script's
// headers over three defaults (user agent, JSON accept and content types):
// never the backend's account or any other credential. TLS verification
// stays on: a bad certificate reports (number, 0, "") and then, when the
// refused reply ends, (0, 0, ""). Answers are read as they arrive, through a
// read buffer of kReadBufferBytes: one larger than kMaxAnswerBytes, or one
// that would take the answers under way past kMaxPendingBytes, is cut off
// there and reports its number with status 0 and no body. The bounds count
// the bytes a body reads to: a gzip or deflate body is inflated here as it
// arrives (the request asks for those two unless the script asks otherwise),
// never in one piece, and an answer in another coding, or whose compressed
// stream is broken, reports status 0 and no body as well. At most
// kMaxPendingRequests are under way; a request that has not ended within its
// time limit (or stays silent for kStallMs) is aborted and reports its number
// with status 0, as does an answer cut short (fewer bytes than announced, a
// connection closed early). Once a request aborted so before its answer's
// header ended has no other request to its host and port under way, the
// process's connections there are closed: the access manager's thread may be
// held reading that header and would not close them. Header names and values
// holding a line break are refused.
//
// Threads: made, used and answered on the GUI thread; the pending map is
// locked all the same.
class C_TExternalHttp : public QNetworkAccessManager
{
    Q_OBJECT

public:
    static constexpr qint64 kMaxAnswerBytes = 8 * 1024 * 1024;
    static constexpr qint64 kMaxPendingBytes = 32 * 1024 * 1024;
    static constexpr qint64 kReadBufferBytes = 256 * 1024;
    static constexpr std::size_t kMaxPendingRequests = 64;
    static constexpr int kTimeLimitMs = 60000;
    static constexpr int kStallMs = 30000;

    // Where the answers go: request number, HTTP status (0: none), body.
    using ResultHook = std::function<void(unsigned int, int, const QString&)>;
    static void SetResultHook(ResultHook hook);

    // timeLimitMs: how long a request may take from its start to its end;
    // stallMs: how long its transfer may stay silent.
    explicit C_TExternalHttp(int timeLimitMs = kTimeLimitMs, int stallMs = kStallMs);
    ~C_TExternalHttp() override;
    C_TExternalHttp(const C_TExternalHttp&) = delete;
    C_TExternalHttp& operator=(const C_TExternalHttp&) = delete;

    // Sends url with verb (GET, POST, PUT or DELETE in any letter case) and
    // the headers name i = value i; body goes with POST and PUT as Latin-1.
    // The request's number (1 and up), or 0 when refused: an empty url or
    // verb, lists of unequal length, another verb, a header name or value
    // holding CR, LF or NUL, kMaxPendingRequests under way. An address that is not
    // http or https to a host (the manager would read and write local files)
    // is never sent: its number answers later with status 0 and no body.
    unsigned int Request(const QString& url, const QString& verb, const QStringList& headerNames,
                         const QStringList& headerValues, const QString& body);

    // The bytes the answers under way hold now, at most kMaxPendingBytes
    // between two events; GUI thread.
    qint64 PendingBytes() const { return m_pendingBytes; }

    // Hands one answer to the scripts.
    static void callback(unsigned int requestId, int status, const QString& body);

public slots:
    void OnEndRequest(QNetworkReply* reply);
    void OnSslErrors(QNetworkReply* reply, const QList<QSslError>& errors);

private:
    // The next request number; the second under m_requestsMutex.
    unsigned int NextRequestId();
    unsigned int NextRequestIdLocked();
    // The reply's number, 0 when it has none (any more); forgets it.
    unsigned int TakeRequest(QNetworkReply* reply);
    // Takes what arrived of the reply's answer, within kMaxAnswerBytes;
    // past it, the reply is aborted.
    void ReadAnswer(QNetworkReply* reply);

    enum class e_TCut
    {
        None,
        TooLarge,      // past kMaxAnswerBytes
        TooMuchAtOnce, // past kMaxPendingBytes with the other answers
        Unreadable,    // a coding not read here, or a broken compressed stream
        TimedOut
    };
    struct S_TAnswer
    {
        QByteArray body;
        e_TCut cut = e_TCut::None;
        // Made once the answer's headers are in.
        std::unique_ptr<C_TAnswerInflater> inflater;
        // The bytes that came over the connection, before inflating.
        qint64 received = 0;
    };
    // Forgets the bytes the answer holds and aborts its reply.
    void Cut(QNetworkReply* reply, e_TCut why);
    // Closes the process's connections to the url's host and port. An
    // answer whose header floods in without end holds the manager's network
    // thread reading it byte by byte: an aborted reply then keeps its
    // connection, and every other request of the manager waits behind it.
    void CloseConnections(const QUrl& url);
    // A request to url ended, aborted before its header ended when
    // headerless: once none to that host and port is under way, their
    // connections are closed, so no request under way loses its own.
    void EndedAt(const QUrl& url, bool headerless);

    const int m_timeLimitMs;
    const int m_stallMs;
    unsigned int m_lastRequestId = 0;
    // The bytes every answer under way holds; GUI thread only.
    qint64 m_pendingBytes = 0;
    QMutex m_requestsMutex; // guards m_pendingRequests
    std::map<QNetworkReply*, unsigned int> m_pendingRequests;
    // What arrived of each answer; GUI thread only.
    std::map<QNetworkReply*, S_TAnswer> m_answers;
    // "host:port" of requests aborted before their header ended whose
    // connections wait for the other requests there to end; GUI thread only.
    std::set<QString> m_headerless;
};
