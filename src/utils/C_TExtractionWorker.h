#pragma once

#include "utils/C_TBoundedExtractor.h"

#include <QString>

#include <functional>

// Runs one bounded extraction on a thread of its own, so that the thread that
// asks for it (the window's, during a join) goes on processing its events:
// its timers tick, its windows paint, the progress it is given moves a bar.
// A package's tree may take seconds to write (tens of thousands of small
// files, or hundreds of megabytes), and the window would stand still all
// that time.
//
// Run owns the worker: it starts the thread, and returns only once the thread
// has ended, whatever the events it processed meanwhile did, so nothing the
// worker writes into outlives Run on either side. The worker touches the
// target, the staging folder and the stamp beside it, and reads the source
// tree (a mounted resource package must stay mounted until Run returns); it
// touches no object of the GUI and no singleton. While one Run writes a
// target, another Run for the same target, on any thread, fails at once.
class C_TExtractionWorker
{
public:
    // The share of the work done, in thousandths; called on Run's thread,
    // each time the share grew, and with 1000 once the tree is in place.
    using Progress = std::function<void(int permille)>;

    C_TExtractionWorker(qint64 maxBytes, int maxEntries);
    C_TExtractionWorker(const C_TExtractionWorker&) = delete;
    C_TExtractionWorker& operator=(const C_TExtractionWorker&) = delete;

    void SetStamped(bool stamped) { m_extractor.SetStamped(stamped); }

    // C_TBoundedExtractor::Extract on the worker thread. Meanwhile the calling
    // thread processes its events (when it has an event loop to run: a
    // thread of a QCoreApplication) and hears the progress.
    C_TBoundedExtractor::e_TResult Run(const QString& source, const QString& target, const QString& endings,
                                       const Progress& progress = Progress());

    // Why the last Run refused or failed.
    const QString& Reason() const { return m_refusal.isEmpty() ? m_extractor.Reason() : m_refusal; }
    // Its kind; none when the extraction did not start (another one writes
    // the target: trying again mends that).
    C_TBoundedExtractor::e_TCause Cause() const
    {
        return m_refusal.isEmpty() ? m_extractor.Cause() : C_TBoundedExtractor::e_TCause::None;
    }
    qint64 BytesWritten() const { return m_extractor.BytesWritten(); }

    // How often the calling thread reads the worker's progress.
    static constexpr int kProgressPollMs = 40;

private:
    C_TBoundedExtractor m_extractor;
    // Why the last Run did not start its extraction.
    QString m_refusal;
};
