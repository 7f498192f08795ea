#pragma once

#include "network/C_TWarningLimiter.h"
#include "network/I_TRequestBound.h"
#include "zek/C_TPackageMade.h"
#include "zek/C_TScriptLogRate.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <utility>

struct lua_State;

// The bounds of one package's Lua state, since a package is code that came
// from the network: each call from the program into the state may run a
// number of Lua instructions (counted by a hook every kHookStep of them) and
// for kMaxCallMs of its thread's processor time, never more than twice that
// of the clock (a machine busy with other work stretches a legitimate call
// instead of stopping it), and the state may hold a number of bytes (its
// allocator refuses more). The clock is read by the same hook, at steps of
// its count and at functions called (the VM calls the hook on its own call
// path, so every native a script reaches, whatever its binding, a library's
// function, a binder's method or index hook, the program's script
// functions, counts toward the next reading), and by the allocator at every
// large allocation and every kAllocationsPerLook of them: native work no
// instruction count reaches (the VM's concatenation of long strings, load,
// collectgarbage, unpack) ends with the call's time too, as a refused
// allocation. A reading of the clock costs as much as a cheap native: the
// functions called and the binder's natives returned are counted, and the
// clock is read at one of them in a number that starts at 1 in each call
// from the program, doubles while kFastLooksToGrow readings in a row find
// the clock unmoved, up to kMaxHitsPerLook, and falls back to 1 at a reading
// that finds it moved. Once readings at that most keep finding the clock
// unmoved, the hook stops counting the functions called (its own cost is
// most of a cheap native's) and reads the clock every kQuietStep
// instructions, until a reading finds it moved. So a loop of slow natives
// is looked at after each of them, and a loop of cheap ones turning slow
// passes its time by a few tens of them at most. A call found past its time
// only as it ends (its last native ran long after the last reading) ends as
// one stopped at that native would have.
// One VM instruction may walk a whole string (a comparison, a conversion to
// a number): no string the state makes is longer than kMaxStringBytes, and
// the count's step shrinks, on the running thread at once, as the longest
// string the state holds grows, so that the instructions between two looks
// at the clock walk at most kStepBytes of strings. A script past either bound gets a Lua error (an
// overrun raises again through the script's own pcall, xpcall and
// coroutine.resume until the program's call ends); the first overrun of
// each kind is logged once.
// Lua's pattern functions run in native code the count does not reach: a
// pattern that could take more matching steps on its text than a call may
// run instructions, or than fit in the call's time left, is refused with a
// Lua error (C_TPatternCost). A state whose calls overran kMaxOverruns
// times is disabled: from then on every call from the program fails at once
// with a Lua error, so a script stuck in a loop costs a few calls, not every
// frame. Two rules count the time the script's calls hold the window thread,
// read from the thread's own processor time so that a machine busy with
// other work does not count against the script (a reading of it is a system
// call, dearer than most calls into the state: it is read at a call's start
// and end only when kThreadLookMs of the clock have passed since the last
// reading; a call shorter than that held the thread no longer than the
// clock says, and the next reading takes back what the calls since the last
// one counted beyond the thread's time): calls that each stay within
// their bound but together hold it more than kBusyShare of the time count as
// an overrun each time their excess reaches kMaxBusyDebtMs; and once the
// package has started, each call holding it more than kMaxHoldMs at a time
// adds its excess to a debt drained by kHoldDrainShare of the clock, which
// counts as an overrun each time it reaches kMaxHoldDebtMs. A call stopped
// by the clock while its thread had less than half of that time to itself
// is stopped but not counted.
// The backend requests a call makes on its thread (C_THttp, through
// I_TRequestBound, installed by ProtectedCall for the call) answer to the
// state too: the wall time a request waits counts as the call's own time in
// place of the thread's (a Refresh behind a silent backend holds the call as
// surely as a loop does), and one still waiting once the call's time has
// passed is stopped, its connection closed, and the call ends with a Lua
// error that names it. The program's own requests made while such a wait
// runs the thread's events are not charged. The package may send
// kBackendRequestBurst requests at once and kBackendRequestsPerSecond a
// second over time, whatever it loops on; a request past that is not sent,
// the function that made it raises a Lua error as it returns, and the
// refusals are logged at most once every kRefusalLogPeriodMs.
// The object outlives its state: the bridge closes the state first.
// GUI thread only, as the state.
class C_TScriptLimits : public I_TRequestBound
{
public:
    // Lua instructions between two looks of the hook, when the state holds
    // no string longer than kStepBytes / kHookStep.
    static constexpr int kHookStep = 10000;
    // The string bytes the instructions of one step may walk (a few tens of
    // milliseconds of comparisons or conversions), and the longest string
    // a state makes.
    static constexpr std::size_t kStepBytes = std::size_t{64} << 20;
    static constexpr std::size_t kMaxStringBytes = std::size_t{128} << 20;
    // Overrunning calls after which the state runs nothing more.
    static constexpr int kMaxOverruns = 3;
    // The thread's time one call from the program may take.
    static constexpr long long kMaxCallMs = 3000;
    // The share of the clock the script's calls may take over time, and the
    // time above that share after which an overrun is counted.
    static constexpr double kBusyShare = 0.5;
    static constexpr long long kMaxBusyDebtMs = 6000;
    // After the package's start: the time one call may hold the thread, the
    // share of the clock that drains the time held beyond it, and the debt
    // that counts as an overrun.
    static constexpr long long kMaxHoldMs = 400;
    static constexpr double kHoldDrainShare = 0.02;
    static constexpr long long kMaxHoldDebtMs = 2000;
    // A call holding the thread at least this long after the start, and a
    // quarter longer than the longest logged before, is logged with the
    // debt: a person who sees a table stopped finds how long it held.
    static constexpr long long kLoggedHoldMs = 50;
    // Allocations whose size, or whose number, has the allocator read the
    // clock.
    static constexpr std::size_t kTimedAllocationBytes = 64 * 1024;
    static constexpr unsigned kAllocationsPerLook = 1024;
    // Functions called and natives returned between two readings of the
    // clock, at most, and the readings in a row that find the clock unmoved
    // before that number doubles.
    static constexpr int kMaxHitsPerLook = 32;
    static constexpr int kFastLooksToGrow = 2;
    // The instructions between two readings while the hook does not count
    // the functions called.
    static constexpr int kQuietStep = 64;
    // The clock's time after which the thread's processor time is read again.
    static constexpr long long kThreadLookMs = 16;
    // Pattern matching steps that fit in a millisecond, counted low: a step
    // of Lua's matcher takes a few nanoseconds.
    static constexpr double kPatternStepsPerMs = 100000;
    // Backend requests of one package: a burst, then so many a second (a
    // table that refreshes a room list now and then never meets it).
    static constexpr int kBackendRequestBurst = 10;
    static constexpr int kBackendRequestsPerSecond = 20;
    static constexpr unsigned long long kRefusalLogPeriodMs = 10000;

    // Milliseconds of a monotonic clock and of the calling thread's processor
    // time; tests install their own. A test clock installed alone stands for
    // both; ThreadCpuMs is the thread's real time.
    using Clock = long long (*)();
    static void SetClock(Clock clock, Clock threadClock = nullptr);
    static long long ThreadCpuMs();

    // Why a state was disabled.
    enum class eStop
    {
        None,
        Overruns, // its calls ran past their bound
        Busy,     // its calls held the window thread too much of the time
    };

    C_TScriptLimits(long long maxInstructions, std::size_t maxBytes, long long maxCallMs = kMaxCallMs);
    ~C_TScriptLimits() override = default;
    C_TScriptLimits(const C_TScriptLimits&) = delete;
    C_TScriptLimits& operator=(const C_TScriptLimits&) = delete;

    // A new state kept to these bounds; null when Lua cannot make one.
    lua_State* NewState();
    // The limits of the state, null for a state not made by NewState.
    static C_TScriptLimits* Of(lua_State* L);

    // lua_pcall for calls from the program into a state: the outermost call
    // of a bounded state starts a fresh instruction budget.
    static int ProtectedCall(lua_State* L, int arguments, int results, int handler);
    // Replaces pcall, xpcall and coroutine.resume so that they do not catch
    // an instruction overrun.
    static void KeepOverrunsUncaught(lua_State* L);
    // Replaces string.find, match, gmatch and gsub by their bounded forms,
    // then every native function of the opened libraries (but those that
    // must stay yieldable) by one that stops the call once its time has
    // passed.
    static void BoundNativeFunctions(lua_State* L);
    // For the state's limits, if it has any, as the binder's functions and
    // methods return: raises the error of a backend request the function
    // was refused, and counts toward the next reading of the clock.
    static void CheckNativeTime(lua_State* L);
    // Pushes function as a script function that runs within its call's
    // time (the hook looks at it as the function is called) and looks at it
    // again as it returns, in the same call frame (its errors name the
    // script's line as before; it must have no upvalues of its own).
    static void PushTimed(lua_State* L, int (*function)(lua_State*));
    // Whether the current call's time has passed (at the clock's reading now).
    bool PastTime();
    bool PastTime(long long now);
    // thread runs the current call's instructions from now on (a coroutine
    // resumed, or its resumer again): it counts with the state's step.
    void Follow(lua_State* thread);

    // I_TRequestBound: the backend requests of the current call.
    bool Admit(const QString& uri) override;
    void WaitBegins() override;
    void WaitEnds() override;
    bool MayWait() override;
    void Stopped(const QString& uri) override;
    void OwnWaitBegins() override;
    void OwnWaitEnds() override;
    // From now on a call that holds the thread long counts (the package's
    // set-up may take its time once).
    void SetStarted() { m_started = true; }
    // Called once, after the program's call that disabled the state has
    // returned, with the reason.
    void SetOnDisabled(std::function<void(eStop)> onDisabled) { m_onDisabled = std::move(onDisabled); }
    // Whether a pattern of that cost (C_TPatternCost) may run; the first
    // refusal is logged.
    bool AcceptsPattern(double cost);

    // What the package made outside the state (item properties, items)
    // counts with what the state holds against the same bound.
    C_TPackageMade& Made() { return m_made; }
    // The rate of the lines the package writes into the log itself.
    C_TScriptLogRate& LogRate() { return m_logRate; }
    // The rate of the lines the package sends to the room's chat: every
    // participant's client shows and keeps them.
    C_TScriptLogRate& ChatRate() { return m_chatRate; }
    static constexpr int kMaxChatLines = 20;
    // Whether the package may make growth bytes more; the first refusal is
    // logged.
    bool FitsMade(long long growth);
    // Raises the Lua error of a function refused by FitsMade (Lua's error
    // jump: the caller holds nothing that needs destroying).
    static int RefuseMade(lua_State* L, const char* function);
    // Runs a script function that makes something whose C++ objects must be
    // destroyed before a refusal's error jump: make sets refused instead of
    // raising, and the error is raised here once it has returned.
    static int MadeOrRefused(lua_State* L, int (*make)(lua_State*, bool& refused), const char* function);

    std::size_t UsedBytes() const { return m_usedBytes; }
    bool Overran() const { return m_left <= 0; }
    bool Disabled() const { return m_overruns >= kMaxOverruns; }
    // Whether a call from the program is under way.
    bool InCall() const { return m_depth > 0; }
    // Disables the state at once, for the reason, as that many overruns
    // would (script code that ran past its bound where no later call could
    // stop it, such as a finalizer); told as they are, once the state is out
    // of the program's call.
    void Disable(eStop why);
    eStop StopReason() const { return m_stopReason; }

private:
    static void* Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize);
    static void CountHook(lua_State* L, struct lua_Debug* debug);
    // A function called or a native returned within the current call: the
    // clock is read at one in m_hitsPerLook, and its time looked at. A
    // refused request or another running thread has the next hit take the
    // long way.
    void Hit(lua_State* L)
    {
        if (--m_hitsLeft > 0 && m_running == L)
            return;
        LongHit(L);
    }
    void LongHit(lua_State* L);
    // Follows the clock read now at a look: the number of hits to the next
    // reading, and whether the hook counts functions called.
    void Looked(lua_State* L, long long now);
    // Reads the clock, follows it, and stops a call past its time.
    void Look(lua_State* L);
    // The next function called or native returned reads the clock.
    void LookSoon();
    // Sets the thread's hook as the state's step and count want it.
    void SetHook(lua_State* thread);
    int HookCount() const { return m_callHooks ? m_step : std::min(m_step, kQuietStep); }
    // The count's step for the longest string the state holds.
    int Step() const;
    // A string the allocator made or freed.
    void StringMade(void* block, std::size_t size);
    void BlockFreed(void* block, std::size_t size);
    static long long Now();
    // The thread's processor time; wallNow stands for it under a test clock
    // installed alone.
    static long long ThreadNow(long long wallNow);
    // ThreadNow, kept as the last reading; the calls counted at the clock's
    // time since the previous reading give back what they counted beyond it.
    long long ReadThread(long long wallNow);
    // Whether the last reading of the thread's time is kThreadLookMs old.
    bool ThreadReadingOld(long long wallNow) const;
    // Counts one overrun of the current call, or of calls over time.
    void CountOverrun(eStop why);
    // Whether a growing allocation may go on: false once the call's time
    // has passed, with the overrun counted.
    bool AllocationInTime(std::size_t size);
    // Counts the current call's overrun and logs the first of its kind.
    void NoteOverrun(bool time);
    // NoteOverrun, then raises the error that ends the call (Lua's error
    // jump: it does not return).
    int Overrun(lua_State* L, bool time);
    // Pushes the message of a call stopped by its time.
    void PushTimeOverrun(lua_State* L) const;
    // The current call's time: its thread's, with its requests' waiting
    // counted at the clock's rate, less the program's own requests' waiting.
    long long UsedMs(long long now);
    // Raises the Lua error of a request the rate refused (it does not return).
    int RefuseRequest(lua_State* L);
    // Adds a finished outermost call to the time the script held the thread.
    void AddBusyTime(long long startMs, long long endMs, long long heldMs);

    const long long m_maxInstructions;
    const std::size_t m_maxBytes;
    const long long m_maxCallMs;
    long long m_callStartMs = 0;
    // The thread's time at the call's start, or the last reading before it
    // when that was less than kThreadLookMs earlier.
    long long m_callStartThreadMs = 0;
    // The last reading of the thread's time, and the clock's then (-1: none);
    // the time counted at the clock's rate by the calls since.
    long long m_threadReadMs = 0;
    long long m_threadReadWallMs = -1;
    long long m_unreadHeldMs = 0;
    // The count toward the clock's next reading, its number, the readings in
    // a row that found the clock unmoved, and the last reading.
    int m_hitsLeft = 1;
    int m_hitsPerLook = 1;
    int m_fastLooks = 0;
    long long m_lastLookMs = 0;
    bool m_callHooks = true; // the hook counts the functions called
    long long m_deadlineMs = 0;
    long long m_lastCallEndMs = -1;
    double m_busyDebtMs = 0; // time held above kBusyShare, drained while idle
    double m_holdDebtMs = 0; // time held beyond kMaxHoldMs per call, drained slowly
    bool m_holdLogged = false;
    double m_longestHoldLoggedMs = 0;
    bool m_started = false;
    unsigned m_allocations = 0; // since the allocator last read the clock
    bool m_timeLogged = false;
    bool m_busyLogged = false;
    std::size_t m_usedBytes = 0;
    long long m_left = 0;
    int m_depth = 0; // calls from the program under way
    bool m_instructionsLogged = false;
    bool m_memoryLogged = false;
    // The thread running the current call's instructions (null outside a
    // call), and the offset of a thread's state in its block.
    lua_State* m_running = nullptr;
    void* m_mainBlock = nullptr;
    std::ptrdiff_t m_threadOffset = 0;
    // The strings long enough to shrink the step, by block, and their sizes.
    std::map<void*, std::size_t> m_longStrings;
    std::multiset<std::size_t> m_longSizes;
    int m_step = kHookStep;
    bool m_stringLogged = false;
    C_TPackageMade m_made;
    C_TScriptLogRate m_logRate;
    C_TScriptLogRate m_chatRate{kMaxChatLines, "chat lines"};
    bool m_madeLogged = false;
    bool m_patternLogged = false;
    int m_overruns = 0;            // calls from the program that overran
    bool m_overrunCounted = false; // the current call's overrun is noted
    bool m_callCounted = false;    // and held against the script
    eStop m_stopReason = eStop::None;
    // The current call's requests: its waits (the outermost one's start),
    // what they took of the clock beyond the thread's time, and the
    // program's own waiting inside them.
    int m_waitDepth = 0;
    long long m_waitStartMs = 0;
    long long m_waitStartThreadMs = 0;
    long long m_waitExtraMs = 0;
    int m_ownDepth = 0;
    long long m_ownStartMs = 0;
    long long m_ownMs = 0;
    QByteArray m_stoppedRequest; // the first request stopped in the call
    QByteArray m_refusedRequest; // a refused request whose error is still to raise
    // The rate of backend requests: what is left of the burst, at when.
    double m_requestTokens = kBackendRequestBurst;
    long long m_tokensAtMs = -1;
    C_TWarningLimiter m_refusalLog{kRefusalLogPeriodMs};
    bool m_disabledTold = false;
    std::function<void(eStop)> m_onDisabled;
};
