#pragma once

struct lua_State;

// The script functions that drive the board the way a hand does (begin and
// end touch drags of items or groups, make one item follow another), find the
// items under a point, and map places between the screen and the scenes,
// find free places and set the scenes' scroll areas. Each takes the Lua state
// and returns the number of values it pushed. GUI thread only, inside script
// calls.

int TGetGlobalPos(lua_State* L);
int TGetSceneBBox(lua_State* L);
int TBeginMove(lua_State* L);
int TFollow(lua_State* L);
int TEndMove(lua_State* L);
int TGetNItemAt(lua_State* L);
int TScreenToScene(lua_State* L);
int TSceneToScreen(lua_State* L);
int TFindNotOverllapingArea(lua_State* L);
int TSetScrollArea(lua_State* L);
int TScrollInProgress(lua_State* L);
