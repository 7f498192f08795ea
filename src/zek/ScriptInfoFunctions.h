#pragma once

struct lua_State;

// Global script functions on the application and the session: the package
// and protocol, the platform, the upgrade and offline states, the frame
// rate, the signed-in user's key, times of day, global ids, and the log
// markers a developer looks for. Each returns the number of values it pushed.
int TGetAppInfo(lua_State* L);
int TGetOS(lua_State* L);
int THasUpgradeFailed(lua_State* L);
int TGetRendererInfo(lua_State* L);
int TGetCodepage(lua_State* L);
int TIsUnplugged(lua_State* L);
int TGetMyUID(lua_State* L);
int TSecToString(lua_State* L);
int TGetGlobal(lua_State* L);
int TBreakPoint(lua_State* L);
int TBreak(lua_State* L);
