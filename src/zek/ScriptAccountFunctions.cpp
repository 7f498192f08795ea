/*
 * Connects account and meeting calls from Lua to the backend singleton, which is looked up on each
 * call and may be null. The functions that send a request check the argument count first and push
 * nothing when it is refused; without a backend they push ERR_INTERNAL_ERROR as the result code,
 * so the script can tell this from success.
 */
#include "zek/ScriptAccountFunctions.h"

#include "global/ResultCodes.h"
#include "network/C_TVorlBE.h"
#include "utils/LogMacros.h"
#include "utils/OsServices.h"
#include "zek/I_TPackageManager.h"
#include "zek/I_TScriptServices.h"
#include "zek/ScriptApiCalls.h"
#include "zek/ScriptCallFunctions.h"
#include "zek/ScriptHelpers.h"

#include <lua.hpp>

// Looks only at the token held by the client and sends no request, so true does not prove that the
// server still accepts the token.
int TIsLogged(lua_State* L)
{
    const C_TVorlBE* backend = C_TVorlBE::getInstance();
    lua_pushboolean(L, backend != nullptr && !backend->m_authToken.isEmpty());
    return 1;
}

int TResetPassword(lua_State* L)
{
    ScriptCall::Trace(L, "TResetPassword");
    if (!ScriptCall::CountAccepted(L, "TResetPassword", lua_gettop(L) == 1))
        return 0;
    C_TVorlBE* backend = C_TVorlBE::getInstance();
    lua_pushinteger(L, backend != nullptr ? backend->ResetPassword(lua_getString(L, 1)) : ERR_INTERNAL_ERROR);
    return 1;
}

int TCreateMeeting(lua_State* L)
{
    ScriptCall::Trace(L, "TCreateMeeting");
    if (!ScriptCall::CountAccepted(L, "TCreateMeeting", lua_gettop(L) >= 5))
        return 0;
    I_TPackageManager* packages = I_TPackageManager::getInstance();
    if (packages == nullptr || packages->GetCurrentPackage() == nullptr) {
        LOG_ERROR(QStringLiteral("TCreateMeeting() > no current package"));
        return 0;
    }
    const QString packageKey = lua_getString(L, 1);
    const QString code = FormatCode(lua_getString(L, 2));
    const lua_Integer seconds = lua_tointegerx(L, 3, nullptr);
    const int duration = static_cast<int>(lua_tointegerx(L, 4, nullptr));
    // A start of 0 means now, and so does an argument that is not a number, since Lua reads it as
    // 0. Other values are seconds since the Unix epoch, held as local time.
    const C_TDatetime start = seconds == 0 ? QDateTime::currentDateTime()
                                           : QDateTime::fromSecsSinceEpoch(static_cast<qint64>(seconds), Qt::LocalTime);
    // This code stands when FormatCode leaves nothing of the script's text; no request is sent
    // then.
    int result = ERR_ROOM_SYNTAX_ERROR;
    if (!code.isEmpty()) {
        C_TVorlBE* backend = C_TVorlBE::getInstance();
        result = backend != nullptr
                     ? backend->CreateMeeting(code, packageKey, start, duration, true, QString(), QString())
                     : ERR_INTERNAL_ERROR;
    }
    // Read after the request and pushed whatever its outcome, so the script must check the second
    // value, the result, before it relies on the first. The clipboard changes only on result 0.
    const QString meeting = I_TScriptServices::Get()->MeetingId();
    if (result == 0)
        PutStringInClipboard(meeting);
    lua_pushQString(L, meeting);
    lua_pushinteger(L, result);
    return 2;
}

int TGetMeetingInfo(lua_State* L)
{
    ScriptCall::Trace(L, "TGetMeetingInfo");
    if (!ScriptCall::CountAccepted(L, "TGetMeetingInfo", lua_gettop(L) == 1))
        return 0;
    C_TVorlBE* backend = C_TVorlBE::getInstance();
    // Pushes the same three values as the normal path, so a script can unpack package key, guest
    // count and result in either case.
    if (backend == nullptr) {
        lua_pushQString(L, QString());
        lua_pushinteger(L, 0);
        lua_pushinteger(L, ERR_INTERNAL_ERROR);
        return 3;
    }
    // The request comes before the pushes because the key and guest count are read from backend
    // members, not from its return value.
    const int result = backend->GetMeetingInfo(FormatCode(lua_getString(L, 1)));
    lua_pushQString(L, backend->m_meetingPackageKey);
    lua_pushinteger(L, backend->m_sessionGuests);
    lua_pushinteger(L, result);
    return 3;
}
