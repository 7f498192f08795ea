/*
 * Writes script log lines and moves text between Lua and Qt as UTF-8. The log functions fetch the
 * log on each call and drop the line when there is none.
 */
#include "zek/ScriptApiCalls.h"

#include "utils/I_TLog.h"
#include "zek/C_ZEKResource.h"
#include "zek/ScriptHelpers.h"

#include <lua.hpp>

void TraceScriptCall(lua_State* L, const char* name)
{
    if (!g_debug)
        return;
    if (I_TLog* log = GetLogInterface())
        log->LogScript(QStringLiteral("CALL to ") + QLatin1String(name) + QStringLiteral(" : ") + GetDebugInfo(L));
}

// The constant result lets a script function log the refusal and leave in one return statement.
int RefuseArgumentCount(lua_State* L, const char* name)
{
    if (I_TLog* log = GetLogInterface())
        log->ErrorScript(QStringLiteral("SYSTEM > ") + QLatin1String(name) + QStringLiteral(" > bad argument list size")
                         + GetDebugInfo(L));
    return 0;
}

void ScriptError(lua_State* L, const char* name, const QString& text)
{
    if (I_TLog* log = GetLogInterface())
        log->ErrorScript(QStringLiteral("SYSTEM > ") + QLatin1String(name) + QStringLiteral(" > ") + text
                         + GetDebugInfo(L));
}

void ScriptErrorLine(const QString& text)
{
    if (I_TLog* log = GetLogInterface())
        log->ErrorScript(text);
}

I_TResourceManager* ScriptResources()
{
    return C_ZEKResource::ResourceManager();
}

QString lua_getConvertedString(lua_State* L, int index)
{
    // Lua counts numbers as strings here. Reading one with lua_tolstring also turns the stack slot
    // itself into a string.
    if (!lua_isstring(L, index))
        return QString();
    size_t length = 0;
    const char* bytes = lua_tolstring(L, index, &length);
    return QString::fromUtf8(bytes, static_cast<int>(length));
}

void lua_pushQString(lua_State* L, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // Lua copies the bytes, so the local array may end here; the explicit length keeps embedded
    // zeros.
    lua_pushlstring(L, bytes.constData(), static_cast<size_t>(bytes.size()));
}
