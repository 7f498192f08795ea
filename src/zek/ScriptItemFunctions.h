#pragma once

struct lua_State;

// The script functions on board items themselves: create one under a parent,
// re-parent it, change its zone, read its parent, children, owner and
// lockers, delete it, test that it exists and give it a typed property. Each
// takes the Lua state and returns the number of values it pushed. GUI thread
// only, inside script calls.

int TCreateItem(lua_State* L);
int TSetParent(lua_State* L);
int TSetZone(lua_State* L);
int TGetParent(lua_State* L);
int TGetChildren(lua_State* L);
int TGetOwner(lua_State* L);
int TGetLockers(lua_State* L);
int TDeleteItem(lua_State* L);
int TItemExists(lua_State* L);
int TAddItemProperty(lua_State* L);
