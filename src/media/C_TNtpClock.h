#pragma once

#include <cstdint>

// The media code's real-time clock in NTP form, read from the system's clock
// (C_TDatetime::currentTimestamp, which the tests drive), so receive times
// follow the test clock too. Any thread may call it.
class C_TNtpClock
{
public:
    struct S_TNtpTime
    {
        uint32_t seconds = 0;  // since 1 January 1900, wrapping at 32 bits
        uint32_t fraction = 0; // 1 / 2^32 s
    };

    static S_TNtpTime CurrentNtpTime();
    static uint64_t CurrentNtpInMilliseconds();
    // seconds × rate + fraction × rate / 2^32, truncated to 32 bits.
    static uint32_t ToSampleUnits(const S_TNtpTime& time, uint32_t rate);
};
