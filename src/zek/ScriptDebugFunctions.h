#pragma once

struct lua_State;

// Global script functions that feed the developer window: values for its
// watcher ("TSetDebug", "TSetDebugItem") and the figures of a profiling
// package ("TAddProfilerInfo", "TAddProfilerStack", "TCloseProfilerStack").
// The watcher values cost nothing while the window is hidden: the call
// returns before its arguments are even counted. GUI thread only.
int TSetDebug(lua_State* L);
int TSetDebugItem(lua_State* L);
int TAddProfilerInfo(lua_State* L);
int TAddProfilerStack(lua_State* L);
int TCloseProfilerStack(lua_State* L);
