#pragma once

struct lua_State;

// The script functions on item properties: name one (its id is the checksum
// of the name), read and write values, read and change the size, test that
// it exists and remove it. Writes go through the item's change rule and
// travel with the item's next change set. Each takes the Lua state and
// returns the number of values it pushed. GUI thread only, inside script calls.

int TGenerateProperty(lua_State* L);
int TGetPropertyValue(lua_State* L);
int TSetPropertyValue(lua_State* L);
int TGetPropertySize(lua_State* L);
int TSetPropertySize(lua_State* L);
int TPropertyExists(lua_State* L);
int TDeleteProperty(lua_State* L);
