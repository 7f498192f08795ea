#pragma once

#include <atomic>

// Paces a warning that a peer can provoke at will (stranger datagrams, bad
// records): the first occurrence is logged, then at most one line per period,
// which tells how many occurred since the line before. A flood thus costs at
// most one line per period, however fast it comes. Time is the process clock
// (C_TDatetime::currentTimestamp). Any thread may count.
class C_TWarningLimiter
{
public:
    static constexpr unsigned long long DefaultPeriodMs = 60000;

    explicit C_TWarningLimiter(unsigned long long periodMs = DefaultPeriodMs)
        : m_periodMs(periodMs)
    {
    }

    // Counts one occurrence. True when it is to be logged; then `unlogged`
    // is the number of occurrences since the last logged one, this one
    // included (1 for the first).
    bool Count(int& unlogged);
    // Occurrences so far.
    int Total() const { return m_total; }

private:
    const unsigned long long m_periodMs;
    std::atomic<int> m_total{0};
    std::atomic<int> m_unlogged{0};
    // Stamp of the last logged line; 0 before the first.
    std::atomic<unsigned long long> m_lastLogMs{0};
};
