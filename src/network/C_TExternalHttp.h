#pragma once

#include "network/C_TAnswerInflater.h"
#include "network/C_TAnswerReader.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslError>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>

class QSslSocket;
class QTimer;

// The table scripts' own HTTP client: a request to any web service returns
// its number at once, and the answer comes back later as a script event with
// that number, the HTTP status and the body. It sends only the script's
// headers over three defaults (user agent, JSON accept and content types):
// never the backend's account or any other credential; the framing headers
// (length, transfer coding, connection) are this client's own. TLS
// verification stays on: a bad certificate reports (number, 0, "") and then,
// when the refused connection ends, (0, 0, ""). Each request goes over a
// connection of its own, which this client reads and closes itself (an
// access manager's one network thread reads an answer's header byte by byte:
// one that floods in without end held every other request, and what ended
// it reached the process's other sockets to that peer). Answers are read as
// they arrive, through a read buffer of kReadBufferBytes; a header past
// C_TAnswerReader::kMaxHeaderBytes is refused at once, and an answer larger
// than kMaxAnswerBytes, or one that would take the answers under way past
// kMaxPendingBytes, is cut off there; each reports its number with status 0
// and no body. The bounds count the bytes a body reads to: a gzip or deflate
// body is inflated here as it arrives (the request asks for those two unless
// the script asks otherwise), never in one piece, and an answer in another
// coding, or whose compressed stream is broken, reports status 0 and no body
// as well. At most kMaxPendingRequests are under way; a request that has not
// ended within its time limit, whose header has not ended within its stall
// time, or whose body stays silent that long, is ended with status 0, as is
// an answer cut short (fewer bytes than its framing says, a connection
// closed early). Header names and values holding a line break are refused.
//
// Threads: made, used and answered on the GUI thread, where its sockets live.
class C_TExternalHttp : public QObject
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
    // stallMs: how long its header may take, and its body stay silent.
    explicit C_TExternalHttp(int timeLimitMs = kTimeLimitMs, int stallMs = kStallMs);
    ~C_TExternalHttp() override;
    C_TExternalHttp(const C_TExternalHttp&) = delete;
    C_TExternalHttp& operator=(const C_TExternalHttp&) = delete;

    // Sends url with verb (GET, POST, PUT or DELETE in any letter case) and
    // the headers name i = value i; body goes with POST and PUT as Latin-1.
    // The request's number (1 and up), or 0 when refused: an empty url or
    // verb, lists of unequal length, another verb, a header name or value
    // holding CR, LF or NUL, kMaxPendingRequests under way. An address that is not
    // http or https to a host is never sent: its number answers later with
    // status 0 and no body.
    unsigned int Request(const QString& url, const QString& verb, const QStringList& headerNames,
                         const QStringList& headerValues, const QString& body);

    // The bytes the answers under way hold now, at most kMaxPendingBytes
    // between two events; GUI thread.
    qint64 PendingBytes() const { return m_pendingBytes; }

    // Hands one answer to the scripts.
    static void callback(unsigned int requestId, int status, const QString& body);

private:
    enum class e_TCut
    {
        None,
        TooLarge,      // past kMaxAnswerBytes
        TooMuchAtOnce, // past kMaxPendingBytes with the other answers
        Unreadable,    // a coding not read here, or a broken compressed stream
        HeaderTooLarge,
        Malformed, // no HTTP answer, or one whose framing cannot be read
        TimedOut,
        Stalled,
        CutShort // the connection failed or closed before the answer's end
    };
    struct S_TCall
    {
        unsigned int id = 0;
        QUrl url;
        QByteArray request;
        C_TAnswerReader reader;
        QByteArray body;
        // Made once the answer's header is in.
        std::unique_ptr<C_TAnswerInflater> inflater;
        QTimer* stall = nullptr; // a child of the socket
        QString failure;         // the connection's error, for the log
    };

    // The next request number.
    unsigned int NextRequestId();
    // Reads what arrived on the socket, bounded by the read buffer; ends the
    // call at its answer's end or a bound.
    void Read(QSslSocket* socket);
    // The connection failed or closed: the answer ends as far as it came.
    void Closed(QSslSocket* socket);
    // Ends the call: closes its socket and answers its number.
    void End(QSslSocket* socket, e_TCut why);
    void OnSslErrors(QSslSocket* socket, const QList<QSslError>& errors);

    const int m_timeLimitMs;
    const int m_stallMs;
    unsigned int m_lastRequestId = 0;
    // The bytes every answer under way holds.
    qint64 m_pendingBytes = 0;
    // The requests under way, by their own connection.
    std::map<QSslSocket*, S_TCall> m_calls;
};
