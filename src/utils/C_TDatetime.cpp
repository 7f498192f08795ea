#include "utils/C_TDatetime.h"

#include <QReadWriteLock>

#include <chrono>

unsigned long long C_TDatetime::m_startMs = 0;

namespace {
QReadWriteLock g_clockLock;
std::function<unsigned long long()> g_clockOverride;

constexpr unsigned long long kUnixToNtpSeconds = 2208988800ULL;
}

unsigned long long C_TDatetime::currentTimestamp()
{
    {
        QReadLocker lock(&g_clockLock);
        if (g_clockOverride)
            return g_clockOverride();
    }
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    const unsigned long long micros = static_cast<unsigned long long>(
        std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count());
    const unsigned long long seconds = micros / 1000000ULL + kUnixToNtpSeconds;
    const unsigned long long subMillis = static_cast<unsigned long long>((micros % 1000000ULL) / 1000.0 + 0.5);
    return seconds * 1000ULL + subMillis;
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
}
