/*
 * Counts each call, then lets a compare-exchange on the last stamp choose the caller that reports
 * the backlog.
 */
#include "network/C_TWarningLimiter.h"

#include "utils/C_TDatetime.h"

bool C_TWarningLimiter::Count(int& unlogged)
{
    ++m_total;
    ++m_unlogged;
    const unsigned long long now = C_TDatetime::currentTimestamp();
    unsigned long long last = m_lastLogMs;
    // A clock that stepped back lets the line through instead of muting it.
    if (last != 0 && now >= last && now - last < m_periodMs)
        return false;
    // One thread wins the line; the others count on.
    if (!m_lastLogMs.compare_exchange_strong(last, now == 0 ? 1 : now))
        return false;
    unlogged = m_unlogged.exchange(0);
    return true;
}
