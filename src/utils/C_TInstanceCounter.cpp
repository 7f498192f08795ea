#include "utils/C_TInstanceCounter.h"

#include <QHash>

#include <mutex>

namespace {
struct S_TCounterRegistry
{
    std::mutex mutex;
    QHash<QString, C_TInstanceCounter*> byName;
    std::atomic<C_TInstanceCounter*> first{nullptr};
    C_TInstanceCounter* last = nullptr;
};

// Built on first use and never destroyed: constructors running before main and
// destructors running after it still find the counters alive.
S_TCounterRegistry& Registry()
{
    static S_TCounterRegistry* const registry = new S_TCounterRegistry();
    return *registry;
}
} // namespace

C_TInstanceCounter& C_TInstanceCounter::For(const QString& className)
{
    S_TCounterRegistry& registry = Registry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    C_TInstanceCounter*& slot = registry.byName[className];
    if (!slot) {
        slot = new C_TInstanceCounter(className);
        if (registry.last)
            registry.last->m_next.store(slot, std::memory_order_release);
        else
            registry.first.store(slot, std::memory_order_release);
        registry.last = slot;
    }
    return *slot;
}

int C_TInstanceCounter::TakeThreadSlot()
{
    // Slots are never given back: a thread that ended keeps its counts there.
    static std::atomic<int> next{0};
    int taken = next.load(std::memory_order_relaxed);
    while (taken < kThreadSlots && !next.compare_exchange_weak(taken, taken + 1, std::memory_order_relaxed)) {
    }
    return taken < kThreadSlots ? taken : kThreadSlots;
}

C_TInstanceCounter* C_TInstanceCounter::First()
{
    return Registry().first.load(std::memory_order_acquire);
}
