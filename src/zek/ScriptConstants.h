#pragma once

#include <vector>

struct lua_State;

// The integer globals every package state receives, in their order of
// definition. Packages are written against these values: each is binding.
struct S_TScriptConstant
{
    const char* name;
    long long value;
};

// The fixed constants, in order; the two double-click constants are
// computed per state (DefineScriptConstants) and stand at their place
// with the value 0 here.
const std::vector<S_TScriptConstant>& ScriptConstants();

// "DOUBLECLICK_INTERVAL" and "DOUBLECLICK_RADIUS" for a platform interval in
// milliseconds: touch input stretches the interval by 1.15 (truncated) and
// doubles the radius to 24.
void DoubleClickConstants(int intervalMs, bool touchSeen, long long& interval, long long& radius);

// Sets every constant as a global integer of L.
void DefineScriptConstants(lua_State* L, int doubleClickIntervalMs, bool touchSeen);
