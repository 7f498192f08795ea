#include "utils/C_TDatetime.h"

#include <QReadWriteLock>

#include <atomic>
#include <chrono>

unsigned long long C_TDatetime::m_startMs = 0;

namespace {
QReadWriteLock g_clockLock;
std::function<unsigned long long()> g_clockOverride;
// Whether g_clockOverride holds a clock, written under the write lock: a
// reading without an override (every run but the tests') then takes no lock.
std::atomic<bool> g_clockOverridden{false};

constexpr unsigned long long kUnixToNtpSeconds = 2208988800ULL;
} // namespace

unsigned long long C_TDatetime::timestampFromUnixMicros(unsigned long long unixMicros)
{
    const unsigned long long seconds = unixMicros / 1000000ULL + kUnixToNtpSeconds;
    // Rounded as (micros / 1000 + 0.5) truncated, in integers.
    const unsigned long long subMillis = ((unixMicros % 1000000ULL) + 500ULL) / 1000ULL;
    return seconds * 1000ULL + subMillis;
}

unsigned long long C_TDatetime::currentTimestamp()
{
    if (g_clockOverridden.load(std::memory_order_acquire)) {
        QReadLocker lock(&g_clockLock);
        if (g_clockOverride)
            return g_clockOverride();
    }
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const long long micros = std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count();
    return timestampFromUnixMicros(micros > 0 ? static_cast<unsigned long long>(micros) : 0ULL);
}

unsigned int C_TDatetime::elapsedSinceStart()
{
    const unsigned long long now = currentTimestamp();
    if (m_startMs == 0)
        m_startMs = now;
    return static_cast<unsigned int>(now - m_startMs);
}

void C_TDatetime::SetClockOverride(std::function<unsigned long long()> clock)
{
    QWriteLocker lock(&g_clockLock);
    g_clockOverride = std::move(clock);
    g_clockOverridden.store(static_cast<bool>(g_clockOverride), std::memory_order_release);
}
