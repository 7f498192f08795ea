/*
 * Feeds both clocks from one atomic, so they move together; the tick clock counts from the start
 * stamp.
 */
#include "support/TestClock.h"

#include "manager/C_TMain.h"
#include "utils/C_TDatetime.h"

TestClock::TestClock(unsigned long long startMs)
    : m_now(startMs)
    , m_start(startMs)
{
    C_TDatetime::SetClockOverride([this] { return m_now.load(); });
    C_TMain::SetTickClockOverride([this] { return static_cast<long long>(m_now.load() - m_start); });
}

TestClock::~TestClock()
{
    // The overrides capture this, so they must go before the object does.
    C_TMain::SetTickClockOverride({});
    C_TDatetime::SetClockOverride({});
}
