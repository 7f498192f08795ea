#pragma once

struct lua_State;

// Global script functions on the user's account and meetings: whether a
// user is signed in, a password reset, a private meeting for a package and
// what a meeting code leads to. The backend requests are synchronous: the
// script waits for the answer. Each returns the number of values it pushed.
int TIsLogged(lua_State* L);
int TResetPassword(lua_State* L);
int TCreateMeeting(lua_State* L);
int TGetMeetingInfo(lua_State* L);
