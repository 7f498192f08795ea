#pragma once

#include <QString>

struct lua_State;

// The bridge between a package and its Lua state.
class C_TLUABridge
{
public:
    // The script call stack of state, one line per level above the running
    // native function: "\r\n callstack:" then "\r\n file=<source> line=<n> : <name>"
    // per level; backslashes become "/". Used at the end of script error lines.
    static QString lua_stacktrace(lua_State* state);
};
