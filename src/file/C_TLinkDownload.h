#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class C_THttp;
class QThread;

// One dropped link's download on a thread of its own, owned by the drop
// handler. Cancel (and the destructor) stops the transport within one of its
// wait passes and joins the thread, so a quit never waits for a server that
// does not answer. The outcome reaches the owner's thread as a queued call.
class C_TLinkDownload
{
public:
    // The transport's result (0 on success) and the file it wrote.
    using Done = std::function<void(int result, const QString& file)>;

    C_TLinkDownload() = default;
    ~C_TLinkDownload();
    C_TLinkDownload(const C_TLinkDownload&) = delete;
    C_TLinkDownload& operator=(const C_TLinkDownload&) = delete;

    // Downloads url into file; done runs on context's thread afterwards,
    // unless the download was cancelled or context is gone. A previous
    // download is joined first (the owner starts one at a time).
    void Start(const QString& url, const QString& file, int timeoutMs, QObject* context, Done done);
    // Stops a running download and waits for its thread; its outcome is
    // never delivered.
    void Cancel();

private:
    void Join();

    std::unique_ptr<QThread> m_thread;
    // Guards the two below: the transport of the running download (its
    // thread's object; only its atomic stop flag is touched from here) and
    // the cancel request.
    std::mutex m_mutex;
    C_THttp* m_http = nullptr;
    bool m_cancelled = false;
};
