#pragma once

struct lua_State;

// Global script functions on the room's chat, the backend's room and meeting
// lists, the user's own room, web calendars, e-mail sent by
// the backend, module libraries and two panels of the main window. Each
// returns the number of values it pushed. GUI thread only, inside script calls.
int TTSendMessage(lua_State* L);
int TGetLastMessages(lua_State* L);
int TGetPublicRooms(lua_State* L);
int TCreateMyRarezizIdar(lua_State* L);
int TGetActiveMeetings(lua_State* L);
int TCreateAgenda(lua_State* L);
int TSendEmail(lua_State* L);
int TSendDllMsg(lua_State* L);
int TShowMemebersUI(lua_State* L);
int TSetOptionVisible(lua_State* L);
int TIsPanelContactVisible(lua_State* L);

// The longest chat text a script sends, in characters (the chat window's limit).
constexpr int kScriptChatTextMax = 4096;
