/*
 * Runs one HTTP download on a worker thread and queues its outcome to the context's thread. The
 * worker publishes its stack-held transport in m_http under the mutex and withdraws it before it
 * dies, so Cancel can abort it in between.
 */
#include "file/C_TLinkDownload.h"

#include "network/C_THttp.h"

#include <QMetaObject>
#include <QThread>

C_TLinkDownload::~C_TLinkDownload()
{
    Cancel();
}

void C_TLinkDownload::Start(const QString& url, const QString& file, int timeoutMs, QObject* context, Done done)
{
    // Joined before the flag is cleared, or a cancelled worker still running could read false and
    // deliver its outcome.
    Join();
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_cancelled = false;
    }
    m_thread.reset(QThread::create([this, url, file, timeoutMs, context, done = std::move(done)] {
        C_THttp http;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            // A Cancel that came before the transport was published found m_http null and could
            // only leave the flag.
            if (m_cancelled)
                return;
            m_http = &http;
        }
        const int result = http.DownloadFile(url, file, false, timeoutMs, false);
        bool cancelled = false;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_http = nullptr;
            cancelled = m_cancelled;
        }
        // The owner joins this thread before it goes, so the context is
        // alive here; a call still queued when it goes is dropped with it.
        if (!cancelled && context != nullptr)
            QMetaObject::invokeMethod(
                context, [done, result, file] { done(result, file); }, Qt::QueuedConnection);
    }));
    m_thread->setObjectName(QStringLiteral("LinkDownload"));
    m_thread->start();
}

void C_TLinkDownload::Cancel()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_cancelled = true;
        if (m_http != nullptr)
            m_http->Abort();
    }
    // Outside the lock: the worker takes the same mutex to withdraw its transport, so waiting with
    // it held would deadlock.
    Join();
}

void C_TLinkDownload::Join()
{
    if (m_thread == nullptr)
        return;
    m_thread->wait();
    m_thread.reset();
}
