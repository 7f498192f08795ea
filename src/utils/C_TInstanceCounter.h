#pragma once

#include <QString>

#include <atomic>

// The two counts of one counted class name: created and destroyed objects.
// Made once per name by For() and never freed, so a class keeps a reference
// to its own and counts from any thread without a lock or a locked
// instruction: each of the first kThreadSlots threads that count owns a slot
// of every counter, which only it writes (a relaxed load and store); threads
// beyond those share one more slot through atomic adds. Reading sums the
// slots, so counts stay exact whatever thread made them:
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

    // Threads with a slot of their own; the process's long-lived threads
    // (interface, core, network, media) stay well below.
    static constexpr int kThreadSlots = 32;

    void New() { Add(&S_TSlot::created); }
    void Delete() { Add(&S_TSlot::destroyed); }
    int Created() const { return Sum(&S_TSlot::created); }
    int Destroyed() const { return Sum(&S_TSlot::destroyed); }
    // Counts that other threads make meanwhile may survive the reset.
    void Reset()
    {
        for (S_TSlot& slot : m_slots) {
            slot.created.store(0, std::memory_order_relaxed);
            slot.destroyed.store(0, std::memory_order_relaxed);
        }
    }
    const QString& Name() const { return m_name; }

    C_TInstanceCounter(const C_TInstanceCounter&) = delete;
    C_TInstanceCounter& operator=(const C_TInstanceCounter&) = delete;

private:
    struct S_TSlot
    {
        std::atomic<int> created{0};
        std::atomic<int> destroyed{0};
    };

    explicit C_TInstanceCounter(const QString& className)
        : m_name(className)
    {
    }
    static C_TInstanceCounter* First();
    // The calling thread's slot index, given on its first count: kThreadSlots
    // (the shared slot) once every own slot is taken.
    static int TakeThreadSlot();

    void Add(std::atomic<int> S_TSlot::*count)
    {
        int slot = t_slot;
        if (slot < 0)
            slot = t_slot = TakeThreadSlot();
        std::atomic<int>& value = m_slots[slot].*count;
        if (slot < kThreadSlots)
            value.store(value.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        else
            value.fetch_add(1, std::memory_order_relaxed);
    }
    int Sum(std::atomic<int> S_TSlot::*count) const
    {
        int sum = 0;
        for (const S_TSlot& slot : m_slots)
            sum += (slot.*count).load(std::memory_order_relaxed);
        return sum;
    }

    // Inline with a constant start, so reading it is a plain thread-local load.
    static inline thread_local int t_slot = -1;

    const QString m_name;
    S_TSlot m_slots[kThreadSlots + 1];
    // Counters form a list that only grows, published with release stores.
    std::atomic<C_TInstanceCounter*> m_next{nullptr};
};
