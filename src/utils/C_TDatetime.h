#pragma once

#include <QDateTime>

#include <functional>

// The system's date-time value and its process-wide clock. Time stamps are
// milliseconds since 1 January 1900 UTC (the NTP epoch), kept in 64 bits.
class C_TDatetime : public QDateTime
{
public:
    using QDateTime::QDateTime;
    C_TDatetime(const QDateTime& other) : QDateTime(other) {}

    static unsigned long long currentTimestamp();
    // Milliseconds since the first call (which answers 0), wrapping at 32 bits.
    static unsigned int elapsedSinceStart();

    // Replaces the wall clock process-wide (tests drive time rules with it);
    // an empty function restores the wall clock.
    static void SetClockOverride(std::function<unsigned long long()> clock);

    static unsigned long long m_startMs;
};
