#pragma once

struct lua_State;

// The script functions that give each participant a copy of its own of a
// template item (items for all), set and read item flags, and ask the room's
// logical server for ownership and locks without waiting for the answer.
// Each takes the Lua state and returns the number of values it pushed. GUI
// thread only, inside script calls.

int TCreateForAll(lua_State* L);
int TGetItemForAll(lua_State* L);
int TSetFlag(lua_State* L);
int TGetFlag(lua_State* L);
int TAcquire(lua_State* L);
int TRelease(lua_State* L);
int TLock(lua_State* L);
int TUnlock(lua_State* L);

// Gives back the ownership of the item whose id is at index (with its
// children, recursively, when all is true), unless the item keeps its
// ownership or lies in a private zone that the local user holds. Lookup
// failures are logged under the name "TRelease()".
void TReleaseOne(lua_State* L, int index, bool all);
