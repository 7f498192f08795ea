#pragma once

#include "network/C_TRestResult.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QRecursiveMutex>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>

class C_TRestRequest;
class I_TRequestBound;
class QNetworkReply;

// The HTTP transport of the backend client: runs one REST request with the
// generic headers (basic authentication of the client account, user agent,
// JSON types), downloads a URL into a file and uploads a file, and counts
// every byte with the bandwidth manager (source Http).
//
// Synchronous calls keep their thread's events flowing: they wait in passes
// of at most 25 ms, checking the time-out and the stop flag after each, so a
// call returns at most one pass after its reply finished, its time-out
// passed or it was stopped. Timers, UI actions and other backend calls may
// therefore run inside a call. Every outcome is a result code, never an
// exception. TLS verification is on, with the configuration shared with the
// connectivity checker (C_TNetworkManager::GetSslConfiguration). A REST
// answer is read while it arrives, through a bounded read buffer, and refused
// (a Warning, the status with no body) once it passes
// C_TRestResult::kMaxJsonBytes; an answer cut short (fewer bytes than
// announced, a connection closed early) is no answer. ExecRequestToFile
// writes the answer to a file as it arrives, within the caller's bound.
// Every transfer silent for HTTP_DEFAULT_TIMEOUT ends; an asynchronous call
// ends within its time-out (HTTP_DEFAULT_TIMEOUT when none).
//
// A caller that is not the program's own code (a table package's call)
// installs a bound for its thread (I_TRequestBound): every request it makes
// asks the bound first (a refusal sends nothing and answers
// ERR_INTERNAL_ERROR), and a synchronous one asks it between passes whether
// it may wait on; one it stops is aborted, its connection closed, and answers
// ERR_INTERNAL_ERROR without marking the host failed. While a pass runs the
// thread's events the bound is lifted, so the program's own requests made
// then keep to their own time-outs; the bound is told how long they waited.
//
// Threads: one instance serves the thread that created it. Abort() (the stop
// flag) may be set from any thread: once set, nothing new is sent and every
// waiting call ends with ERR_INTERNAL_ERROR at its next pass. ReleaseWhenIdle() may also be
// called from any thread: the object is deleted only once no call runs in it.
class C_THttp : public QNetworkAccessManager
{
    Q_OBJECT

public:
    static constexpr int HTTP_DEFAULT_TIMEOUT = 35000;
    // An upload waits at most this long.
    static constexpr long long UploadTimeoutMs = HTTP_DEFAULT_TIMEOUT * 200LL;

    C_THttp();
    ~C_THttp() override;

    // The basic-authentication account "name:password" of transports made
    // from now on; defaults to the deployment's built-in value. Never logged.
    static void SetBasicAccount(const QString& account);

    void SetGenericHeaders(const QByteArray& name, const QByteArray& value);
    void SetGenericRequestHeader(C_TRestRequest& request);
    QHash<QByteArray, QByteArray> GetGenericHeaders() const { return m_genericHeaders; }

    // Sends the request; never null, the caller deletes the result. An
    // asynchronous call answers 0 at once and drops the answer; timeoutMs
    // bounds both kinds of call.
    C_TRestResult* ExecRequest(C_TRestRequest& request, bool asynchronous, int timeoutMs, bool binaryResult = false,
                               bool uploadProgress = false, bool downloadProgress = false);
    // Sends the request without waiting: answered gets the result (never
    // null, answered deletes it) that ExecRequest would answer, on this
    // object's thread, once the reply ended, timeoutMs passed or the stop
    // flag was found at its end; never inside this call.
    void ExecRequestThen(C_TRestRequest& request, int timeoutMs, std::function<void(C_TRestResult*)> answered);
    // A synchronous ExecRequest whose answer goes to filePath as it arrives,
    // never held whole: the result has the status and no body. The file is
    // kept only with the whole body of an HTTP answer; it is removed when
    // the answer passes maxBytes (refused: a Warning, the status with no
    // body), is cut short, times out or is stopped, and when it cannot be
    // opened or written (ERR_WRITE_ERROR and an Error).
    C_TRestResult* ExecRequestToFile(C_TRestRequest& request, int timeoutMs, const QString& filePath, qint64 maxBytes);
    static unsigned int GetRequestSize(const C_TRestRequest& request);
    static unsigned int GetReplyHeaderSize(const QNetworkReply* reply);
    // The first request of the process has not ended yet: it ends now and the
    // current API host is marked failed.
    static void CheckFirstRequestForUnplugged();

    // HEAD then GET within one budget (none below 1 ms), into "<filePath>.part",
    // renamed over filePath only on 200 (removed otherwise): 0, 404, 1 (other
    // status or network error), 2 (time-out), 3 (file not writable), ERR_INTERNAL_ERROR.
    int DownloadFile(const QString& url, const QString& filePath, bool progress, int timeoutMs, bool evenIfUnplugged);
    // PUT of the file's content, without the generic headers: 0 on 2xx, the
    // status otherwise, 2 time-out, 3 file unreadable, ERR_INTERNAL_ERROR network error or stop.
    int UploadFile(const QUrl& url, const QString& filePath, bool progress);

    void Abort() { m_abort = true; }
    bool IsAborted() const { return m_abort; }
    // Deletes the object (deferred) now, or when its last running call ends.
    void ReleaseWhenIdle();
    bool IsBusy() const;

    // The bound of the calling thread's requests from now on (null: none);
    // answers the one it replaces, for the caller to put back.
    static I_TRequestBound* SetThreadBound(I_TRequestBound* bound);

    // Tests: the process's first request starts again.
    static void ResetFirstRequest() { m_firstRequest = true; }

public slots:
    // Releases the reply of an asynchronous request that sent the signal.
    void deleteReply();

private:
    enum class eWait
    {
        Finished,
        TimedOut,
        Aborted,
        Stopped, // by the thread's bound
    };
    class C_TBusy;

    // The peer of a request whose body may wait behind its headers until the
    // connection carrying it sends without delay (C_TTcpNoDelay); port 0:
    // nothing to wait for.
    struct S_TNoDelay
    {
        QHostAddress address;
        quint16 port = 0;
        unsigned long long untilMs = 0;
    };

    // What arrived of a REST answer, within its bound: in body, or written
    // to file when there is one.
    struct S_TAnswer
    {
        QByteArray body;
        qint64 bound = C_TRestResult::kMaxJsonBytes;
        std::unique_ptr<QFile> file;
        qint64 size = 0;
        bool tooLarge = false;
        bool writeFailed = false;
    };
    // Takes what the reply holds; past the bound, forgets it all and aborts,
    // as after a failed write.
    static void TakeAnswer(QNetworkReply* reply, S_TAnswer& answer);
    // ExecRequest with the answer taken into answer.
    C_TRestResult* Exec(C_TRestRequest& request, bool asynchronous, int timeoutMs, bool binaryResult,
                        bool uploadProgress, bool downloadProgress, const std::shared_ptr<S_TAnswer>& answer);

    // Waits in passes of at most 25 ms until the reply finished or failed,
    // the stop flag is set, now passes deadlineMs (0: no deadline) or the
    // thread's bound stops the request (uri, as logged, names it). With a
    // pending noDelay, short passes look for the connection meanwhile. With
    // holdUserInput, the window's input events wait for the next pass of the
    // event loop outside.
    eWait Wait(QNetworkReply* reply, unsigned long long deadlineMs, bool pumpContacts, const QString& uri,
               S_TNoDelay* noDelay = nullptr, bool holdUserInput = false);
    // The result of a reply that ended as waited says; releases the reply.
    C_TRestResult* Conclude(QNetworkReply* reply, S_TAnswer& answer, eWait waited, const QString& uri, int timeoutMs,
                            qint64 bodySize, unsigned long long t1, bool binaryResult);
    static void Release(QNetworkReply* reply);
    static void ApplyTls(QNetworkRequest& request);

    QHash<QByteArray, QByteArray> m_genericHeaders;
    // Two downloads from different threads run one after the other; a
    // download started inside another one's wait on the same thread runs.
    QRecursiveMutex m_downloadMutex;
    std::atomic<bool> m_abort{false};
    mutable QMutex m_busyMutex; // guards the two below
    int m_busy = 0;
    bool m_releaseWhenIdle = false;

    static std::atomic<bool> m_firstRequest;
};
