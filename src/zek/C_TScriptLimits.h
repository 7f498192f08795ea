#pragma once

#include "zek/C_TPackageMade.h"

#include <cstddef>

struct lua_State;

// The bounds of one package's Lua state, since a package is code that came
// from the network: each call from the program into the state may run a
// number of Lua instructions (counted by a hook every kHookStep of them) and
// for kMaxCallMs of the clock (read by the same hook, and before and after
// every call of the string and table libraries, whose native work no
// instruction count reaches), and the state may hold a number of bytes (its
// allocator refuses more). A script past either bound gets a Lua error (an
// overrun raises again through the script's own pcall, xpcall and
// coroutine.resume until the program's call ends); the first overrun of
// each kind is logged once.
// Lua's pattern functions run in native code the count does not reach: a
// pattern that could take more matching steps on its text than a call may
// run instructions, or than fit in the call's time left, is refused with a
// Lua error (C_TPatternCost). A state whose calls overran kMaxOverruns
// times is disabled: from then on every call from the program fails at once
// with a Lua error, so a script stuck in a loop costs a few calls, not every
// frame. Calls that each stay within their bound but together hold the
// window thread more than kBusyShare of the time count as an overrun each
// time their excess reaches kMaxBusyDebtMs.
// The object outlives its state: the bridge closes the state first.
// GUI thread only, as the state.
class C_TScriptLimits
{
public:
    // Lua instructions between two looks of the hook.
    static constexpr int kHookStep = 10000;
    // Overrunning calls after which the state runs nothing more.
    static constexpr int kMaxOverruns = 3;
    // The clock time one call from the program may take.
    static constexpr long long kMaxCallMs = 3000;
    // The share of the clock the script's calls may take over time, and the
    // time above that share after which an overrun is counted.
    static constexpr double kBusyShare = 0.5;
    static constexpr long long kMaxBusyDebtMs = 6000;
    // Pattern matching steps that fit in a millisecond, counted low: a step
    // of Lua's matcher takes a few nanoseconds.
    static constexpr double kPatternStepsPerMs = 100000;

    // Milliseconds of a monotonic clock; tests install their own.
    using Clock = long long (*)();
    static void SetClock(Clock clock);

    C_TScriptLimits(long long maxInstructions, std::size_t maxBytes, long long maxCallMs = kMaxCallMs);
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
    // then every function of the string and table libraries by one that
    // stops the call once its time has passed.
    static void BoundPatternFunctions(lua_State* L);
    // Raises the overrun error when the current call's time has passed.
    void CheckTime(lua_State* L);
    // Whether a pattern of that cost (C_TPatternCost) may run; the first
    // refusal is logged.
    bool AcceptsPattern(double cost);

    // What the package made outside the state (item properties, items)
    // counts with what the state holds against the same bound.
    C_TPackageMade& Made() { return m_made; }
    // Whether the package may make growth bytes more; the first refusal is
    // logged.
    bool FitsMade(long long growth);
    // Raises the Lua error of a function refused by FitsMade (Lua's error
    // jump: the caller holds nothing that needs destroying).
    static int RefuseMade(lua_State* L, const char* function);

    std::size_t UsedBytes() const { return m_usedBytes; }
    bool Overran() const { return m_left <= 0; }
    bool Disabled() const { return m_overruns >= kMaxOverruns; }

private:
    static void* Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize);
    static void CountHook(lua_State* L, struct lua_Debug* debug);
    static long long Now();
    // Counts the current call's overrun, logs the first of its kind and
    // raises the error that ends the call (Lua's error jump: it does not
    // return).
    int Overrun(lua_State* L, bool time);
    // Adds a finished outermost call to the time the script held the thread.
    void AddBusyTime(long long startMs, long long endMs);

    const long long m_maxInstructions;
    const std::size_t m_maxBytes;
    const long long m_maxCallMs;
    long long m_callStartMs = 0;
    long long m_deadlineMs = 0;
    long long m_lastCallEndMs = -1;
    double m_busyDebtMs = 0; // time held above kBusyShare, drained while idle
    bool m_timeLogged = false;
    bool m_busyLogged = false;
    std::size_t m_usedBytes = 0;
    long long m_left = 0;
    int m_depth = 0; // calls from the program under way
    bool m_instructionsLogged = false;
    bool m_memoryLogged = false;
    C_TPackageMade m_made;
    bool m_madeLogged = false;
    bool m_patternLogged = false;
    int m_overruns = 0;            // calls from the program that overran
    bool m_overrunCounted = false; // the current call's overrun is counted
};
