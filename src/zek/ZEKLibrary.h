#pragma once

#include <lua.hpp>

// The script library of the global table "ZEK": "type", "copy", "using",
// "rawptr", "isA" and "allTypes". "rawptr" answers a number naming the
// object within its state (0 for none), never its address.
namespace ZEK {

// Pushes a new table holding the library functions.
void OpenLibrary(lua_State* L);

} // namespace ZEK
