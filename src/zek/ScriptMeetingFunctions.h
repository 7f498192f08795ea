#pragma once

struct lua_State;

// Global script functions: saved-meeting actions handed to the main window
// (core messages 67 to 70), translation in the context "lua", script log
// lines and usage entries for the backend. Each returns the number of values
// it pushed.
int TLoadCustomMeeting(lua_State* L);
int TLoadMeeting(lua_State* L);
int TDeleteMeeting(lua_State* L);
int TRenameMeeting(lua_State* L);
int Tr(lua_State* L);
int TLog(lua_State* L);
int TUsage(lua_State* L);
