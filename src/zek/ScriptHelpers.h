#pragma once

#include <QString>

class I_TItem;
class I_TSynchItem;
struct lua_State;

// What every global script function shares: the call trace switch, the
// debug text appended to script error lines, text arguments, item lookups,
// meeting codes and finding a script function by its dotted name. GUI
// thread only, inside script calls.

// The script debug flag (TSetDebugMode): every traced API call is logged.
extern bool g_debug;
// The item whose changes get an extra trace line; 0: none.
extern int g_debugID;

int NeedDebug();

// The position of a refused call goes with its line to the log, and the
// values are the package's own: a script may pass a text of megabytes, or
// thousands of values, with each refused call. A string shows its first
// kDebugValueBytes bytes followed by "… (N more bytes)", the values their
// first kDebugValues followed by ", … (N more values)".
constexpr int kDebugValueBytes = 256;
constexpr int kDebugValues = 16;

// "\r\n callstack:", one "\r\n file=<source> line=<n> : <name>" per level
// above the running native function (C_TLUABridge::lua_stacktrace), then the
// values of the current function's stack slots separated by ", ";
// backslashes become "/".
QString GetDebugInfo(lua_State* L);
// Appends the text of the value at index: "true"/"false", numbers as %g,
// strings byte by byte as Latin-1, any other value as its type name.
void AddDebugInfo(QString& text, lua_State* L, int index);

// The UTF-8 text of a string value (a number is not converted); else empty.
QString lua_getString(lua_State* L, int index);

// The item whose id is at index (-1: none, silently; 0 and unknown ids:
// an ErrorScript line naming the calling function, which includes "()").
I_TSynchItem* T_GetItem(lua_State* L, int index, const QString& name);
// The same lookup with the same lines, also answering the item as a board
// item (null when it is none) without a second search or cast.
I_TSynchItem* T_GetItem(lua_State* L, int index, const QString& name, I_TItem*& board);

// A meeting code for the backend: "-", ".", "_", digits and lower-case
// letters stay; an upper-case letter is lowered; anything else (a blank,
// "[", "{", a non-ASCII letter) makes the whole code invalid: empty.
QString FormatCode(const QString& code);

// Pushes the script function named "module.function" or
// "module.function(n1,n2,...)" and then the listed numbers; count receives
// how many were pushed. False (nothing left on the stack) for an empty name,
// a name without module or function, or when the module holds no function
// of that name.
bool PutLuaFunctionOnStack(lua_State* L, const QString& name, int& count);

// Whether a dotted callback name may be called from an item's click: module
// and function must be identifiers; the standard libraries, the binder's
// "ZEK" table and the base functions reached through "_G" are refused.
bool IsAllowedCallbackName(const QString& name);
