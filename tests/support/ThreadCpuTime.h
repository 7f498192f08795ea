#pragma once

#include <QtGlobal>

#include <time.h>

// The time the calling thread has run, in milliseconds: a shared test
// machine stretches the clock's time of a piece of work, not the work itself.
inline qint64 ThreadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<qint64>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
