// Preloaded into a client process (LD_PRELOAD) by tests whose wait the
// client times on its monotonic clock, such as a retry delay drawn up to a
// quarter of an hour: that clock runs CORVALE_MONOTONIC_RATE times faster
// (a whole number, 1 when unset), from its first reading.
//
// The wall clock stays real, and so do the network time-outs the client
// measures on it: on a loaded machine an answer may be slow to come, and a
// time-out that ran faster would make the client give up on it. Sleeps and
// waits are not shortened: Qt's timers wait their interval in real time, then
// find that the faster clock has gone past it, so the 30 ms tick keeps its
// real pace and each tick sees a longer span of the clock.
#include <dlfcn.h>
#include <time.h>

#include <cstdlib>

namespace {

using ClockGetTime = int (*)(clockid_t, timespec*);

ClockGetTime RealClock()
{
    static const ClockGetTime real = reinterpret_cast<ClockGetTime>(dlsym(RTLD_NEXT, "clock_gettime"));
    return real;
}

long long Rate()
{
    const char* text = std::getenv("CORVALE_MONOTONIC_RATE");
    const long long rate = text != nullptr ? std::atoll(text) : 1;
    return rate > 0 ? rate : 1;
}

long long Nanoseconds(const timespec& at)
{
    return static_cast<long long>(at.tv_sec) * 1000000000LL + at.tv_nsec;
}

} // namespace

extern "C" int clock_gettime(clockid_t clock, timespec* at)
{
    const ClockGetTime real = RealClock();
    if (real == nullptr)
        return -1;
    const int result = real(clock, at);
    // Qt's timers and elapsed-time clocks, and std::chrono::steady_clock,
    // read CLOCK_MONOTONIC.
    if (result != 0 || clock != CLOCK_MONOTONIC)
        return result;
    static const long long rate = Rate();
    const long long now = Nanoseconds(*at);
    static const long long start = now;
    const long long fast = start + (now - start) * rate;
    at->tv_sec = static_cast<time_t>(fast / 1000000000LL);
    at->tv_nsec = static_cast<long>(fast % 1000000000LL);
    return 0;
}
