#pragma once

#include <QString>

struct lua_State;

// What the item, property, ownership and move script functions share: the
// call trace, the argument-count check, the script error line and the reading
// of numeric arguments. Every text is built only when its line is written, so
// a call that succeeds with the trace off allocates nothing here. GUI thread
// only, inside script calls.
namespace ScriptCall {

// "CALL to <name>() : <debug information>" at LogScript while g_debug is on.
void Trace(lua_State* L, const char* name);
// Whether the argument count is accepted; when it is not, the ErrorScript
// line "SYSTEM > <name>() > bad argument list size<debug information>".
bool CountAccepted(lua_State* L, const char* name, bool accepted);
// "SYSTEM > <name>() > <text><debug information>" at ErrorScript.
void Error(lua_State* L, const char* name, const QString& text);

// The argument as a whole number the way the scripting language converts it
// (a numeric string counts, anything else is 0, fractions are cut), with NaN
// read as 0 and values beyond the 64-bit range held at its ends.
long long Integer(lua_State* L, int index);
// Its low 32 bits: item ids.
inline unsigned int Id(lua_State* L, int index)
{
    return static_cast<unsigned int>(static_cast<unsigned long long>(Integer(L, index)));
}
// Its low 16 bits: property ids and flag numbers.
inline unsigned short Short(lua_State* L, int index)
{
    return static_cast<unsigned short>(static_cast<unsigned long long>(Integer(L, index)));
}
// Held inside the 32-bit signed range: an index or a pixel far out stays far
// out instead of wrapping onto a valid one.
int ClampedInt(lua_State* L, int index);
// The number as a 32-bit float; NaN stays NaN, values beyond the float range
// become infinite.
float Float(lua_State* L, int index);

}  // namespace ScriptCall
