#pragma once

class QString;
struct lua_State;

// Settings no script writes or removes (the application object refuses them
// too): network, proxy, machine-wide and security settings, the pages and
// folders the client uses, the next start's reset, the person's account,
// language, remembered password and media at start, the developer's switches
// and the bounds of the scripts' own time and memory. By number, and by name
// (an integer setting also as "#30#" or "30").
bool IsProtectedSetting(int key);
bool IsProtectedSetting(const QString& key);
// Passwords and credentials of the store: scripts neither read nor write them.
bool IsSecretSetting(const QString& key);
// The person's and the machine's identifiers (account address, names,
// device id, proxy user): scripts neither read nor write them.
bool IsPrivateSetting(const QString& key);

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
