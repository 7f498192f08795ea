/*
 * Lets scripts act on saved meetings, translate text and write log or usage entries. The meeting
 * functions keep no state here: they pass a core message with a position, and for a rename the new
 * name, to the package host. Wrong argument counts are refused before anything is sent, except in
 * the call that loads a custom meeting, which reads no arguments.
 */
#include "zek/ScriptMeetingFunctions.h"

#include "global/CoreMessageIds.h"
#include "utils/I_TLog.h"
#include "zek/C_TScriptLimits.h"
#include "zek/I_TPackageHost.h"
#include "zek/I_TScriptServices.h"
#include "zek/ScriptApiCalls.h"
#include "zek/ScriptHelpers.h"

#include <QCoreApplication>

#include <lua.hpp>

namespace {

// The saved meeting's position in the save list, as the message's value.
long long MeetingIndex(lua_State* L)
{
    // An argument that doesn't convert to an integer reads as 0.
    return static_cast<int>(lua_tointegerx(L, 1, nullptr));
}

// Shared by the actions that need only a position; they differ in the message and in the name used
// for the trace and the refusal.
int MeetingAction(lua_State* L, const char* name, int message)
{
    TraceScriptCall(L, name);
    if (lua_gettop(L) != 1)
        return RefuseArgumentCount(L, name);
    I_TPackageHost::Get()->CoreCallToGUI(message, MeetingIndex(L), QString());
    return 0;
}

} // namespace

int TLoadCustomMeeting(lua_State* /*L*/)
{
    I_TPackageHost::Get()->CoreCallToGUI(CORE_MSG_LOAD_CUSTOM_MEETING, 0, QString());
    return 0;
}

int TLoadMeeting(lua_State* L)
{
    return MeetingAction(L, "TLoadMeeting", CORE_MSG_LOAD_MEETING);
}

int TDeleteMeeting(lua_State* L)
{
    return MeetingAction(L, "TDeleteMeeting", CORE_MSG_DELETE_MEETING);
}

int TRenameMeeting(lua_State* L)
{
    TraceScriptCall(L, "TRenameMeeting");
    if (lua_gettop(L) != 2)
        return RefuseArgumentCount(L, "TRenameMeeting");
    const long long index = MeetingIndex(L);
    I_TPackageHost::Get()->CoreCallToGUI(CORE_MSG_RENAME_MEETING, index, lua_getConvertedString(L, 2));
    return 0;
}

int Tr(lua_State* L)
{
    TraceScriptCall(L, "Tr()");
    const int count = lua_gettop(L);
    if (count < 1)
        return RefuseArgumentCount(L, "Tr()");
    // The type itself is tested, so a number is refused although Lua could convert it.
    if (lua_type(L, 1) != LUA_TSTRING) {
        ScriptErrorLine(QStringLiteral("Tr() expects a string parameter"));
        return 0;
    }
    // Held in a local so that the pointer given to translate stays valid during the call.
    const QByteArray source = lua_getString(L, 1).toUtf8();
    QString text = QCoreApplication::translate("lua", source.constData());
    // Each pass fills the lowest numbered marker left: "%1 of %2" with "3" and "10" becomes "3 of
    // %2", then "3 of 10".
    for (int index = 2; index <= count; ++index) {
        if (lua_type(L, index) != LUA_TSTRING) {
            ScriptErrorLine(QStringLiteral("Tr() args msut be string parameter"));
            // The text filled so far is still returned to the script.
            break;
        }
        text = text.arg(lua_getString(L, index));
    }
    lua_pushQString(L, text);
    return 1;
}

// A line over the rate is dropped without an error to the script. The count is checked first, so a
// refused call never reaches the rate.
int TLog(lua_State* L)
{
    TraceScriptCall(L, "TLog()");
    if (lua_gettop(L) != 1)
        return RefuseArgumentCount(L, "TLog()");
    // The package's own lines keep to its rate (C_TScriptLogRate).
    if (C_TScriptLimits* limits = C_TScriptLimits::Of(L); limits != nullptr && !limits->LogRate().Accept())
        return 0;
    if (I_TLog* log = GetLogInterface())
        log->LogScript(lua_getString(L, 1));
    return 0;
}

int TUsage(lua_State* L)
{
    TraceScriptCall(L, "TUsage()");
    if (lua_gettop(L) != 2)
        return RefuseArgumentCount(L, "TUsage()");
    // The prefix marks the entry as a script's: "open" is logged as "SCRIPT_open".
    I_TScriptServices::Get()->LogInfo(QStringLiteral("SCRIPT_") + lua_getString(L, 1), lua_getString(L, 2));
    return 0;
}
