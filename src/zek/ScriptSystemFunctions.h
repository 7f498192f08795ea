#pragma once

struct lua_State;

// Global script functions for a package's housekeeping: the reserved system
// items by name, leaving the table, dropping the room links, dumps of items,
// properties and resources into the log, the call trace switch, an empty
// text request and calling a script function by its dotted name. Each
// returns the number of values it pushed.
int TGetSystemItem(lua_State* L);
int TExit(lua_State* L);
int TDump(lua_State* L);
int TSetDebugMode(lua_State* L);
int TGetAString(lua_State* L);
int TDisconnect(lua_State* L);
int TCallFunction(lua_State* L);
