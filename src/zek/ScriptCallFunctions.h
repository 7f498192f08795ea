#pragma once

#include <QString>

#include <lua.hpp>

#include <cmath>
#include <limits>

#include "zek/ScriptHelpers.h"

// What the item, property, ownership and move script functions share: the
// call trace, the argument-count check, the script error line and the reading
// of numeric arguments. Every text is built only when its line is written, so
// a call that succeeds with the trace off allocates nothing here. GUI thread
// only, inside script calls.
namespace ScriptCall {

// "CALL to <name>() : <debug information>" at LogScript while g_debug is on.
// Every call asks: the flag is read in place, the line built out of the way.
void TraceLine(lua_State* L, const char* name);
inline void Trace(lua_State* L, const char* name)
{
    if (g_debug)
        TraceLine(L, name);
}
// Whether the argument count is accepted; when it is not, the ErrorScript
// line "SYSTEM > <name>() > bad argument list size<debug information>".
void CountRefused(lua_State* L, const char* name);
inline bool CountAccepted(lua_State* L, const char* name, bool accepted)
{
    if (!accepted)
        CountRefused(L, name);
    return accepted;
}
// "SYSTEM > <name>() > <text><debug information>" at ErrorScript.
void Error(lua_State* L, const char* name, const QString& text);

// The argument as a whole number the way the scripting language converts it
// (a numeric string counts, anything else is 0, fractions are cut), with NaN
// read as 0 and values beyond the 64-bit range held at its ends.
inline long long Integer(lua_State* L, int index)
{
    const lua_Number number = lua_tonumberx(L, index, nullptr);
    if (std::isnan(number))
        return 0;
    if (number <= static_cast<lua_Number>(std::numeric_limits<long long>::min()))
        return std::numeric_limits<long long>::min();
    if (number >= static_cast<lua_Number>(std::numeric_limits<long long>::max()))
        return std::numeric_limits<long long>::max();
    return static_cast<long long>(number);
}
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
inline int ClampedInt(lua_State* L, int index)
{
    const long long value = Integer(L, index);
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}
// The number as a 32-bit float; NaN stays NaN, values beyond the float range
// become infinite.
float Float(lua_State* L, int index);

} // namespace ScriptCall
