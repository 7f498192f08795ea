/*
 * Housekeeping calls for scripts: finding system items, leaving the table, dumping state to the
 * log, switching the trace and calling a function by name. Most are thin steps onto
 * I_TScriptServices or the resource table. TCallFunction is the one that handles the Lua stack
 * itself, building a call and running it protected, so that an error in the called function is
 * logged instead of reaching the calling script.
 */
#include "zek/ScriptSystemFunctions.h"

#include "global/CoreMessageIds.h"
#include "resources/I_TResourceManager.h"
#include "utils/I_TLog.h"
#include "utils/LogMacros.h"
#include "zek/C_TScriptLimits.h"
#include "zek/I_TPackageHost.h"
#include "zek/I_TScriptServices.h"
#include "zek/ScriptApiCalls.h"
#include "zek/ScriptHelpers.h"

#include <climits>
#include <cmath>

#include <lua.hpp>

namespace {

struct S_TSystemItem
{
    const char* name;
    unsigned int id;
};

constexpr S_TSystemItem kSystemItems[] = {
    {"TItemRoot", 1},         {"TItemRendererView", 10}, {"TItemRendererSound", 11}, {"TItemRendererTouch", 12},
    {"TItemRoom", 20},        {"TItemTime", 21},         {"TItemSymbolStream", 22},  {"TItemPackageManager", 23},
    {"TItemRoomManager", 24}, {"TItemOutputDebug", 25},  {"TItemSceneFirst", 50},    {"TItemSceneLast", 65},
    {"TItemGuest", 100},      {"TItemReferencer", 1024},
};

// The reason TExit gives when the script itself ends the table.
constexpr int kEndTableSelfQuit = 1;

// The text of an error value: strings and numbers as the language writes
// them, any other value as its type name.
QString ErrorText(lua_State* L, int index)
{
    // True for numbers as well. lua_tolstring then turns the number into a string in its stack
    // slot, which is harmless for an error value about to be popped.
    if (lua_isstring(L, index)) {
        size_t length = 0;
        const char* bytes = lua_tolstring(L, index, &length);
        return QString::fromUtf8(bytes, static_cast<int>(length));
    }
    return QString::fromLatin1(luaL_typename(L, index));
}

} // namespace

int TGetSystemItem(lua_State* L)
{
    TraceScriptCall(L, "TGetSystemItem()");
    if (lua_gettop(L) != 1)
        return RefuseArgumentCount(L, "TGetSystemItem()");
    const QString name = lua_getString(L, 1);
    for (const S_TSystemItem& item : kSystemItems) {
        if (name == QLatin1String(item.name)) {
            lua_pushnumber(L, item.id);
            return 1;
        }
    }
    // An unknown name pushes nothing, so the script gets no id rather than 0.
    ScriptError(L, "TGetSystemItem()", QStringLiteral("try to get an unknow system item with name=") + name);
    return 0;
}

int TExit(lua_State* /*L*/)
{
    I_TScriptServices* services = I_TScriptServices::Get();
    // The reason is set before the table is ended, and the interface is told to quit last.
    services->SetEndTable(kEndTableSelfQuit, false);
    services->EndTable(true);
    I_TPackageHost::Get()->CoreCallToGUI(CORE_MSG_QUIT_TABLE, 0, QString());
    return 0;
}

int TDisconnect(lua_State* /*L*/)
{
    I_TScriptServices::Get()->Disconnect();
    return 0;
}

int TDump(lua_State* L)
{
    const int count = lua_gettop(L);
    if (count < 1 || count > 3)
        return RefuseArgumentCount(L, "TDump()");
    const QString kind = lua_getString(L, 1);
    if (kind.isEmpty()) {
        ScriptError(L, "TDump()", QStringLiteral("dump type empty"));
        return 0;
    }
    // Left out, the id and the property are 0 and are passed on as such.
    const unsigned int id = count >= 2 ? static_cast<unsigned int>(lua_tointegerx(L, 2, nullptr)) : 0;
    const unsigned short property = count >= 3 ? static_cast<unsigned short>(lua_tointegerx(L, 3, nullptr)) : 0;
    QString text;
    if (kind == QLatin1String("TItem")) {
        // The property is fixed at 0 here, so a third argument has an effect for "TProperty"
        // alone.
        I_TScriptServices::Get()->DumpItems(id, 0, text);
    } else if (kind == QLatin1String("TProperty")) {
        I_TScriptServices::Get()->DumpItems(id, property, text);
    } else if (kind == QLatin1String("TResources")) {
        if (I_TResourceManager* resources = ScriptResources())
            resources->Dump(id, text);
    } else {
        ScriptError(L, "TDump()", QStringLiteral("dump type unknow"));
        return 0;
    }
    if (I_TLog* log = GetLogInterface())
        log->LogScript(text);
    return 0;
}

int TSetDebugMode(lua_State* L)
{
    TraceScriptCall(L, "TSetDebugMode()");
    if (lua_gettop(L) != 1)
        return RefuseArgumentCount(L, "TSetDebugMode()");
    // The exact type is tested because lua_toboolean would take any number, even 0, as true. A
    // boolean also resets the id to 0, while a number changes the id and leaves g_debug as it is.
    if (lua_type(L, 1) == LUA_TBOOLEAN) {
        g_debug = lua_toboolean(L, 1) != 0;
        g_debugID = 0;
    } else if (lua_isnumber(L, 1)) {
        const double value = std::trunc(static_cast<double>(lua_tonumber(L, 1)));
        // Tested before the cast, since converting a double outside the range of int is undefined.
        // NaN fails both comparisons and is ignored; 3.9 has been cut to 3.
        if (value >= INT_MIN && value <= INT_MAX)
            g_debugID = static_cast<int>(value);
    }
    return 0;
}

int TGetAString(lua_State* L)
{
    TraceScriptCall(L, "TGetAString()");
    if (lua_gettop(L) < 1)
        return RefuseArgumentCount(L, "TGetAString()");
    lua_pushliteral(L, "");
    return 1;
}

int TCallFunction(lua_State* L)
{
    TraceScriptCall(L, "TCallFunction()");
    const int count = lua_gettop(L);
    if (count < 1)
        return RefuseArgumentCount(L, "TCallFunction()");
    const QString name = lua_getString(L, 1);
    int pushed = 0;
    if (!PutLuaFunctionOnStack(L, name, pushed))
        return 0;
    // The function and the values pushed with it are already on the stack, so they must be popped
    // when there is no room for the arguments.
    if (!lua_checkstack(L, count + pushed + 1)) {
        lua_pop(L, pushed + 1);
        LOG_ERROR(QStringLiteral("TCallFunction() > no room on the stack to call ") + name);
        return 0;
    }
    // The script's own arguments follow those values, without the name at index 1. For a call with
    // a name and two arguments where pushed is 1, count is 3 and the function receives 1 + 3 - 1 =
    // 3 arguments.
    for (int index = 2; index <= count; ++index)
        lua_pushvalue(L, index);
    // Exactly one result is asked for: further ones are dropped, and a function that returns none
    // gives nil. After an error the stack holds the error value instead, which is logged and
    // popped.
    if (C_TScriptLimits::ProtectedCall(L, pushed + count - 1, 1, 0) != LUA_OK) {
        LOG_ERROR(QStringLiteral("TCallFunction() > LUA error during ") + name + QStringLiteral("() execution : ")
                  + ErrorText(L, -1));
        lua_pop(L, 1);
        return 0;
    }
    return 1;
}
