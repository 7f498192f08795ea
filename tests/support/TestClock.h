#pragma once

#include <atomic>

// Replaces the process clock (C_TDatetime::currentTimestamp, the wall clock)
// and the core tick's monotonic clock (milliseconds since the clock's start)
// while alive, so time rules are reached by Advance() instead of sleeping.
class TestClock
{
public:
    // Starts at a fixed NTP-epoch stamp (2026-01-01 00:00:00 UTC) unless told otherwise.
    explicit TestClock(unsigned long long startMs = 3976214400000ULL);
    ~TestClock();
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    unsigned long long Now() const { return m_now.load(); }
    void Advance(unsigned long long ms) { m_now += ms; }
    void Set(unsigned long long ms) { m_now = ms; }

private:
    std::atomic<unsigned long long> m_now;
    const unsigned long long m_start;
};
