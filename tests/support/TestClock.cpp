#include "support/TestClock.h"

#include "utils/C_TDatetime.h"

TestClock::TestClock(unsigned long long startMs) : m_now(startMs)
{
    C_TDatetime::SetClockOverride([this] { return m_now.load(); });
}

TestClock::~TestClock()
{
    C_TDatetime::SetClockOverride({});
}
