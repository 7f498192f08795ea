/*
 * Holds the parts of the shared script-call helpers that build log text, and the narrowing of Lua
 * numbers to float.
 */
#include "zek/ScriptCallFunctions.h"

#include "utils/LogMacros.h"
#include "zek/ScriptHelpers.h"

#include <lua.hpp>

#include <limits>

namespace ScriptCall {

void TraceLine(lua_State* L, const char* name)
{
    if (I_TLog* log = GetLogInterface())
        log->LogScript(QStringLiteral("CALL to ") + QLatin1String(name) + QStringLiteral("() : ") + GetDebugInfo(L));
}

void CountRefused(lua_State* L, const char* name)
{
    Error(L, name, QStringLiteral("bad argument list size"));
}

void Error(lua_State* L, const char* name, const QString& text)
{
    if (I_TLog* log = GetLogInterface())
        log->ErrorScript(QStringLiteral("SYSTEM > ") + QLatin1String(name) + QStringLiteral("() > ") + text
                         + GetDebugInfo(L));
}

float Float(lua_State* L, int index)
{
    const double value = lua_tonumberx(L, index, nullptr);
    constexpr double highest = std::numeric_limits<float>::max();
    // Converting a double beyond the float range is undefined in C++, so both ends are handled
    // before the cast: 1e39 gives infinity and -1e39 negative infinity. NaN fails both comparisons
    // and reaches the cast unchanged.
    if (value > highest)
        return std::numeric_limits<float>::infinity();
    if (value < -highest)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

} // namespace ScriptCall
