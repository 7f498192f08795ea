#pragma once

#include <cstddef>

struct lua_State;

// The bounds of one package's Lua state, since a package is code that came
// from the network: each call from the program into the state may run a
// number of Lua instructions (counted by a hook every kHookStep of them) and
// the state may hold a number of bytes (its allocator refuses more). A
// script past either bound gets a Lua error (an instruction overrun raises
// again through the script's own pcall, xpcall and coroutine.resume until the
// program's call ends); the first overrun of each kind is logged once.
// Lua's pattern functions run in native code the count does not reach: a
// pattern that could take more matching steps on its text than a call may
// run instructions is refused with a Lua error (C_TPatternCost). A state
// whose calls overran kMaxOverruns times is disabled: from then on every
// call from the program fails at once with a Lua error, so a script stuck
// in a loop costs a few calls, not every frame.
// The object outlives its state: the bridge closes the state first.
// GUI thread only, as the state.
class C_TScriptLimits
{
public:
    // Lua instructions between two looks of the hook.
    static constexpr int kHookStep = 10000;
    // Overrunning calls after which the state runs nothing more.
    static constexpr int kMaxOverruns = 3;

    C_TScriptLimits(long long maxInstructions, std::size_t maxBytes);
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
    // Replaces string.find, match, gmatch and gsub by their bounded forms.
    static void BoundPatternFunctions(lua_State* L);
    // Whether a pattern of that cost (C_TPatternCost) may run; the first
    // refusal is logged.
    bool AcceptsPattern(double cost);

    std::size_t UsedBytes() const { return m_usedBytes; }
    bool Overran() const { return m_left <= 0; }
    bool Disabled() const { return m_overruns >= kMaxOverruns; }

private:
    static void* Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize);
    static void CountHook(lua_State* L, struct lua_Debug* debug);

    const long long m_maxInstructions;
    const std::size_t m_maxBytes;
    std::size_t m_usedBytes = 0;
    long long m_left = 0;
    int m_depth = 0; // calls from the program under way
    bool m_instructionsLogged = false;
    bool m_memoryLogged = false;
    bool m_patternLogged = false;
    int m_overruns = 0;            // calls from the program that overran
    bool m_overrunCounted = false; // the current call's overrun is counted
};
