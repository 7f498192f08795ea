#pragma once

struct lua_State;

// The script functions that draw freehand and straight strokes as board
// items: a stroke begins on a parent item, follows one pointer (finger 1
// to 9) and ends as one undoable step. Each takes the Lua state and returns
// the number of values it pushed. GUI thread only, inside script calls.

int TStartDraw(lua_State* L);
int TEndDraw(lua_State* L);
