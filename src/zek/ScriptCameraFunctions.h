#pragma once

struct lua_State;

// The script functions that steer the board's cameras (move them, centre
// them on an item and back, make them follow an item) and ask for a full
// redraw. Each takes the Lua state and returns the number of values it
// pushed. GUI thread only, inside script calls.

int TMoveCamera(lua_State* L);
int TCenterOnItem(lua_State* L);
int TUncenterFromItem(lua_State* L);
int TCameraFollowItem(lua_State* L);
int ForceNewRender(lua_State* L);

// Forgets which scene was centred and where its camera stood before: the
// script bridge calls it when a package shuts down.
void ForgetCameraCentring();
