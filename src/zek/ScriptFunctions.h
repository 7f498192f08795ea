#pragma once

#include <vector>

struct lua_State;

// One global script function of the package states: its script name and
// the native function (null while the function is not offered: the name is
// then not set, and the global stays nil).
struct S_TScriptFunction
{
    const char* name;
    int (*function)(lua_State*);
};

// Every global script function in registration order.
const std::vector<S_TScriptFunction>& ScriptFunctions();

// Sets each offered function as a global of L, in order.
void RegisterScriptFunctions(lua_State* L);
