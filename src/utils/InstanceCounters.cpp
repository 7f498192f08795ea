#include "utils/InstanceCounters.h"

#include "utils/C_TInstanceCounter.h"
#include "utils/LogMacros.h"

void CountNew(const QString& className)
{
    C_TInstanceCounter::For(className).New();
}

void CountDelete(const QString& className)
{
    C_TInstanceCounter::For(className).Delete();
}

QHash<QString, int> NewCounts()
{
    QHash<QString, int> counts;
    C_TInstanceCounter::ForEach([&counts](const C_TInstanceCounter& counter) {
        if (const int created = counter.Created())
            counts.insert(counter.Name(), created);
    });
    return counts;
}

QHash<QString, int> DeleteCounts()
{
    QHash<QString, int> counts;
    C_TInstanceCounter::ForEach([&counts](const C_TInstanceCounter& counter) {
        if (const int destroyed = counter.Destroyed())
            counts.insert(counter.Name(), destroyed);
    });
    return counts;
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
    C_TInstanceCounter::ForEach([](C_TInstanceCounter& counter) { counter.Reset(); });
}
