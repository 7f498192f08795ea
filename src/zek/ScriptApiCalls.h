#pragma once

#include <QString>

class I_TResourceManager;
struct lua_State;

// The steps the global script functions on the client's services share:
// the call trace, the argument-count refusal, script error lines and the
// resource table they work on. name is the function's name as its lines
// show it ("Tr()", "TLoadMeeting"). GUI thread only, inside script calls.

// "CALL to <name> : <debug information>" at LogScript while g_debug is on.
void TraceScriptCall(lua_State* L, const char* name);
// "SYSTEM > <name> > bad argument list size<debug information>" at
// ErrorScript; always 0, the number of values the refused call returns.
int RefuseArgumentCount(lua_State* L, const char* name);
// "SYSTEM > <name> > <text><debug information>" at ErrorScript.
void ScriptError(lua_State* L, const char* name, const QString& text);
// A line at ErrorScript as it stands, without the script position.
void ScriptErrorLine(const QString& text);

// The core's resource table, or null while there is none.
I_TResourceManager* ScriptResources();
// The argument's text: a string or a number converted by the language; else empty.
QString lua_getConvertedString(lua_State* L, int index);
// Pushes text as UTF-8.
void lua_pushQString(lua_State* L, const QString& text);
