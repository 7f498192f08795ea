#include "utils/C_TExtractionWorker.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <future>
#include <memory>

namespace {

// The targets being written, each by one Run.
QMutex& TargetsMutex()
{
    static QMutex mutex;
    return mutex;
}

QSet<QString>& Targets()
{
    static QSet<QString> targets;
    return targets;
}

// Holds a target for the lifetime of one Run; false when another holds it.
class C_TTargetClaim
{
public:
    explicit C_TTargetClaim(const QString& target)
        : m_target(QDir::cleanPath(target))
    {
        const QMutexLocker lock(&TargetsMutex());
        m_held = !Targets().contains(m_target);
        if (m_held)
            Targets().insert(m_target);
    }
    ~C_TTargetClaim()
    {
        if (!m_held)
            return;
        const QMutexLocker lock(&TargetsMutex());
        Targets().remove(m_target);
    }
    C_TTargetClaim(const C_TTargetClaim&) = delete;
    C_TTargetClaim& operator=(const C_TTargetClaim&) = delete;

    bool Held() const { return m_held; }

private:
    QString m_target;
    bool m_held = false;
};

} // namespace

C_TExtractionWorker::C_TExtractionWorker(qint64 maxBytes, int maxEntries)
    : m_extractor(maxBytes, maxEntries)
{
}

C_TBoundedExtractor::e_TResult C_TExtractionWorker::Run(const QString& source, const QString& target,
                                                        const QString& endings, const Progress& progress)
{
    const C_TTargetClaim claim(target);
    if (!claim.Held()) {
        // The extractor's reason stays its own: this run never started it.
        m_refusal = QStringLiteral("another extraction is writing ") + target;
        return C_TBoundedExtractor::e_TResult::Failed;
    }
    m_refusal.clear();

    // The loop outlives the worker: the worker's last act posts its quit, and
    // Run leaves only once the worker has ended. A thread without an
    // application has no events to process: it waits for the worker.
    std::unique_ptr<QEventLoop> loop;
    if (QCoreApplication::instance() != nullptr)
        loop = std::make_unique<QEventLoop>();
    QEventLoop* ending = loop.get();
    std::future<C_TBoundedExtractor::e_TResult> result =
        std::async(std::launch::async, [this, ending, source, target, endings] {
            const C_TBoundedExtractor::e_TResult written = m_extractor.Extract(source, target, endings);
            if (ending != nullptr)
                QMetaObject::invokeMethod(ending, "quit", Qt::QueuedConnection);
            return written;
        });

    int shown = 0;
    const auto report = [this, &shown, &progress]() {
        const int now = m_extractor.Progress();
        if (progress && now > shown) {
            shown = now;
            progress(now);
        }
    };
    if (loop != nullptr) {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, loop.get(), report);
        poll.start(kProgressPollMs);
        // Ends at the worker's quit, which is always posted, so the events
        // posted before Run are processed within it however fast the worker
        // is; ended by another (the application quitting), the wait below
        // holds the thread until the worker ends.
        loop->exec();
    }
    const C_TBoundedExtractor::e_TResult written = result.get();
    if (written == C_TBoundedExtractor::e_TResult::Written || written == C_TBoundedExtractor::e_TResult::InPlace)
        report();
    return written;
}
