#include "utils/InstanceCounters.h"

#include "utils/LogMacros.h"

#include <mutex>

namespace {
struct S_TInstanceCounters
{
    std::mutex mutex;
    QHash<QString, int> newCpt;
    QHash<QString, int> deleteCpt;
};

// Built on first use and never destroyed: constructors running before main and
// destructors running after it still find the counters alive.
S_TInstanceCounters& Counters()
{
    static S_TInstanceCounters* const counters = new S_TInstanceCounters();
    return *counters;
}
}

void CountNew(const QString& className)
{
    S_TInstanceCounters& counters = Counters();
    std::lock_guard<std::mutex> lock(counters.mutex);
    ++counters.newCpt[className];
}

void CountDelete(const QString& className)
{
    S_TInstanceCounters& counters = Counters();
    std::lock_guard<std::mutex> lock(counters.mutex);
    ++counters.deleteCpt[className];
}

QHash<QString, int> NewCounts()
{
    S_TInstanceCounters& counters = Counters();
    std::lock_guard<std::mutex> lock(counters.mutex);
    return counters.newCpt;
}

QHash<QString, int> DeleteCounts()
{
    S_TInstanceCounters& counters = Counters();
    std::lock_guard<std::mutex> lock(counters.mutex);
    return counters.deleteCpt;
}

void DumpNewCount()
{
    if (!GetLogInterface())
        return;
    const QHash<QString, int> created = NewCounts();
    const QHash<QString, int> destroyed = DeleteCounts();
    const QString rule(47, QLatin1Char('*'));
    LOG1(rule);
    for (auto it = created.cbegin(); it != created.cend(); ++it) {
        const int n = it.value();
        const int d = destroyed.value(it.key(), 0);
        LOG1(QStringLiteral("Instance (new/delete) counter ") + QString::number(n - d) + QStringLiteral(" (")
             + QString::number(n) + QLatin1Char('/') + QString::number(d) + QStringLiteral(") class=") + it.key());
    }
    LOG1(rule);
}

void FreeNewCount()
{
    S_TInstanceCounters& counters = Counters();
    std::lock_guard<std::mutex> lock(counters.mutex);
    counters.newCpt.clear();
    counters.deleteCpt.clear();
}
