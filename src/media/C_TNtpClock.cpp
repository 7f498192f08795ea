/*
 * Splits one millisecond reading of the system clock into NTP seconds and fraction, and scales
 * such a time to sample units.
 */
#include "media/C_TNtpClock.h"

#include "utils/C_TDatetime.h"

C_TNtpClock::S_TNtpTime C_TNtpClock::CurrentNtpTime()
{
    const uint64_t ms = CurrentNtpInMilliseconds();
    S_TNtpTime time;
    time.seconds = static_cast<uint32_t>(ms / 1000);
    // Shifting before dividing keeps the precision: 500 ms gives 2^31, half a second.
    time.fraction = static_cast<uint32_t>(((ms % 1000) << 32) / 1000);
    return time;
}

uint64_t C_TNtpClock::CurrentNtpInMilliseconds()
{
    return C_TDatetime::currentTimestamp();
}

uint32_t C_TNtpClock::ToSampleUnits(const S_TNtpTime& time, uint32_t rate)
{
    const uint64_t whole = static_cast<uint64_t>(time.seconds) * rate;
    const uint64_t part = (static_cast<uint64_t>(time.fraction) * rate) >> 32;
    return static_cast<uint32_t>(whole + part);
}
