#pragma once

#include <QList>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QSslError>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

class QNetworkReply;

// The table scripts' own HTTP client: a request to any web service returns
// its number at once, and the answer comes back later as a script event with
// that number, the HTTP status and the body. It sends only the script's
// headers over three defaults (user agent, JSON accept and content types):
// never the backend's account or any other credential. TLS verification
// stays on: a bad certificate reports (number, 0, "") and then, when the
// refused reply ends, (0, 0, ""). Answers are read as they arrive: one
// larger than kMaxAnswerBytes is cut off there and reports its number and
// status with no body. Header names and values holding a line break are
// refused.
//
// Threads: made, used and answered on the GUI thread; the pending map is
// locked all the same.
class C_TExternalHttp : public QNetworkAccessManager
{
    Q_OBJECT

public:
    static constexpr qint64 kMaxAnswerBytes = 8 * 1024 * 1024;

    // Where the answers go: request number, HTTP status (0: none), body.
    using ResultHook = std::function<void(unsigned int, int, const QString&)>;
    static void SetResultHook(ResultHook hook);

    C_TExternalHttp();
    ~C_TExternalHttp() override;
    C_TExternalHttp(const C_TExternalHttp&) = delete;
    C_TExternalHttp& operator=(const C_TExternalHttp&) = delete;

    // Sends url with verb (GET, POST, PUT or DELETE in any letter case) and
    // the headers name i = value i; body goes with POST and PUT as Latin-1.
    // The request's number (1 and up), or 0 when refused: an empty url or
    // verb, lists of unequal length, another verb, a header name or value
    // holding CR, LF or NUL. An address that is not
    // http or https to a host (the manager would read and write local files)
    // is never sent: its number answers later with status 0 and no body.
    unsigned int Request(const QString& url, const QString& verb, const QStringList& headerNames,
                         const QStringList& headerValues, const QString& body);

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

    struct S_TAnswer
    {
        QByteArray body;
        bool tooLarge = false;
    };

    unsigned int m_lastRequestId = 0;
    QMutex m_requestsMutex; // guards m_pendingRequests
    std::map<QNetworkReply*, unsigned int> m_pendingRequests;
    // What arrived of each answer; GUI thread only.
    std::map<QNetworkReply*, S_TAnswer> m_answers;
};
