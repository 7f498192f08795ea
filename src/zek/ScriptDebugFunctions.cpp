/*
 * Passes debug texts and profiler entries from scripts on to I_TScriptServices and keeps no state
 * of its own. The two debug functions act only while the developer tools are visible; the profiler
 * functions make no such test. A call that goes through hands no value back to the script.
 */
#include "zek/ScriptDebugFunctions.h"

#include "synch/C_TSynchCommonManager.h"
#include "synch/I_TSynchItem.h"
#include "zek/I_TScriptServices.h"
#include "zek/ScriptApiCalls.h"
#include "zek/ScriptHelpers.h"

#include <lua.hpp>

namespace {

// An argument Lua cannot convert to an integer reads as 0, and the cast wraps modulo 2^32, so -1
// arrives as 4294967295.
unsigned int UnsignedArgument(lua_State* L, int index)
{
    return static_cast<unsigned int>(lua_tointeger(L, index));
}

// "Item G-<id> Own by <name> zone <zone>", "L-" for a local item and
// "No owner" for an item nobody holds.
QString DescribeItem(const I_TSynchItem& item, I_TScriptServices& services)
{
    const unsigned int id = item.GetID();
    QString text = QStringLiteral("Item ")
                   + (C_TSynchCommonManager::IsUserGlobal(id) ? QStringLiteral("G-") : QStringLiteral("L-"))
                   + QString::number(id) + QLatin1Char(' ');
    const unsigned long long owner = item.GetOwner();
    if (owner != 0)
        text += QStringLiteral("Own by ") + services.UserName(owner);
    else
        text += QStringLiteral("No owner");
    return text + QStringLiteral(" zone ") + QString::number(item.GetZone());
}

} // namespace

int TSetDebug(lua_State* L)
{
    I_TScriptServices* services = I_TScriptServices::Get();
    // Tested before the trace and the argument count, so with the tools hidden even a call with
    // the wrong number of arguments returns silently.
    if (!services->DevtoolsVisible())
        return 0;
    TraceScriptCall(L, "TSetDebug()");
    if (lua_gettop(L) != 3)
        return RefuseArgumentCount(L, "TSetDebug()");
    services->SetDebug(lua_getConvertedString(L, 1), lua_getConvertedString(L, 2), lua_getConvertedString(L, 3));
    return 0;
}

int TSetDebugItem(lua_State* L)
{
    I_TScriptServices* services = I_TScriptServices::Get();
    if (!services->DevtoolsVisible())
        return 0;
    TraceScriptCall(L, "TSetDebugItem()");
    if (lua_gettop(L) != 3)
        return RefuseArgumentCount(L, "TSetDebugItem()");
    const I_TSynchItem* item = T_GetItem(L, 1, QStringLiteral("TSetDebugItem()"));
    if (item == nullptr)
        return 0;
    // The script's second and third arguments become the first two texts, and the description
    // fills the third. It is a snapshot: a later change of owner or zone shows only after another
    // call.
    services->SetDebug(lua_getConvertedString(L, 2), lua_getConvertedString(L, 3), DescribeItem(*item, *services));
    return 0;
}

int TAddProfilerInfo(lua_State* L)
{
    TraceScriptCall(L, "TAddProfilerInfo()");
    if (lua_gettop(L) != 3)
        return RefuseArgumentCount(L, "TAddProfilerInfo()");
    I_TScriptServices::Get()->AddProfilerInfo(lua_getConvertedString(L, 1), UnsignedArgument(L, 2),
                                              UnsignedArgument(L, 3));
    return 0;
}

int TAddProfilerStack(lua_State* L)
{
    I_TScriptServices::Get()->AddProfilerStack(lua_getConvertedString(L, 1));
    return 0;
}

int TCloseProfilerStack(lua_State* L)
{
    I_TScriptServices::Get()->CloseProfilerStack(UnsignedArgument(L, 1));
    return 0;
}
