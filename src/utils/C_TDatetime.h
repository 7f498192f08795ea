#pragma once

#include <QDateTime>

#include <functional>

// The system's date-time value and its process-wide clock. Time stamps are
// milliseconds since 1 January 1900 UTC (the NTP epoch), kept in 64 bits: the
// seconds are not folded into NTP's 32-bit field, so stamps keep growing past
// February 2036 instead of wrapping back to 1900.
class C_TDatetime : public QDateTime
{
public:
    using QDateTime::QDateTime;
    C_TDatetime(const QDateTime& other)
        : QDateTime(other)
    {
    }

    // Milliseconds from the stamps' epoch (1900) to the Unix epoch (1970): a
    // stamp less this is Unix time in milliseconds.
    static constexpr unsigned long long kNtpToUnixMs = 2208988800000ULL;

    // Any thread may call it; it honours the test override.
    static unsigned long long currentTimestamp();
    // The stamp of a Unix time given in microseconds, rounded to the nearest
    // millisecond (what currentTimestamp does with the wall clock).
    static unsigned long long timestampFromUnixMicros(unsigned long long unixMicros);
    // Milliseconds since the first call (which answers 0), wrapping at 32 bits.
    // The first call belongs on the GUI thread, before worker threads start.
    static unsigned int elapsedSinceStart();

    // Replaces the wall clock process-wide (tests drive time rules with it);
    // an empty function restores the wall clock.
    static void SetClockOverride(std::function<unsigned long long()> clock);

    // The stamp of the first elapsedSinceStart call; 0 while unset.
    static unsigned long long m_startMs;
};
