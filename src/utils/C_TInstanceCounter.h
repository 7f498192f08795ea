#pragma once

#include <QString>

#include <atomic>

// The two counts of one counted class name: created and destroyed objects.
// Made once per name by For() and never freed, so a class keeps a reference
// to its own and counts with one relaxed atomic add, from any thread:
//
//     static C_TInstanceCounter& counter = C_TInstanceCounter::For(QStringLiteral("S_TMessage"));
//     counter.New();
//
// The name-based CountNew / CountDelete of InstanceCounters.h land here too.
class C_TInstanceCounter
{
public:
    // The counter of the name, made on first use (a lock, once per call: keep
    // the reference on hot paths).
    static C_TInstanceCounter& For(const QString& className);
    // Calls visit(counter) for every counter made so far, in order of creation.
    template <typename Visit>
    static void ForEach(Visit visit)
    {
        for (C_TInstanceCounter* counter = First(); counter; counter = counter->m_next.load(std::memory_order_acquire))
            visit(*counter);
    }

    void New() { m_created.fetch_add(1, std::memory_order_relaxed); }
    void Delete() { m_destroyed.fetch_add(1, std::memory_order_relaxed); }
    int Created() const { return m_created.load(std::memory_order_relaxed); }
    int Destroyed() const { return m_destroyed.load(std::memory_order_relaxed); }
    void Reset()
    {
        m_created.store(0, std::memory_order_relaxed);
        m_destroyed.store(0, std::memory_order_relaxed);
    }
    const QString& Name() const { return m_name; }

    C_TInstanceCounter(const C_TInstanceCounter&) = delete;
    C_TInstanceCounter& operator=(const C_TInstanceCounter&) = delete;

private:
    explicit C_TInstanceCounter(const QString& className) : m_name(className) {}
    static C_TInstanceCounter* First();

    const QString m_name;
    std::atomic<int> m_created{0};
    std::atomic<int> m_destroyed{0};
    // Counters form a list that only grows, published with release stores.
    std::atomic<C_TInstanceCounter*> m_next{nullptr};
};
