#pragma once

struct lua_State;

// Global script functions on the core's settings, the board input (pointer
// slots, keys, typed text), the clocks and the measurement of a text in a
// font resource. Each returns the number of values it pushed.
int TSetConf(lua_State* L);
int TGetConf(lua_State* L);
int TGetFingerStatus(lua_State* L);
int TIsKeyDown(lua_State* L);
int TIsKeyboardVisible(lua_State* L);
int TGetNextChar(lua_State* L);
int TWasKeyPressed(lua_State* L);
int TActiveKeyboard(lua_State* L);
int TGetElapsedMillisecond(lua_State* L);
int TGetDeltaMsecSinceLastFrame(lua_State* L);
int TGetStringSize(lua_State* L);
