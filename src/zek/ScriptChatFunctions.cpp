/*
 * Lets scripts use chat, meeting lists, calendar entries, e-mail and a few panels by passing their
 * arguments to the script services, the backend or the core. Text goes back to Lua as UTF-8 with
 * an explicit length, and lists go back as separate return values rather than as a table. A
 * refused argument count ends a call before any service is reached.
 */
#include "zek/ScriptChatFunctions.h"

#include "global/CoreMessageIds.h"
#include "global/I_TCore.h"
#include "global/ResultCodes.h"
#include "network/C_TVorlBE.h"
#include "utils/CalendarLinks.h"
#include "zek/C_TScriptLimits.h"
#include "zek/I_TScriptServices.h"
#include "zek/ScriptCallFunctions.h"

#include <QDateTime>

#include <lua.hpp>

namespace {

// Lua's own conversion: numbers give their text, other values the empty text.
QString ConvertedText(lua_State* L, int index)
{
    size_t length = 0;
    // A number is converted in its stack slot as well. Null comes back for values such as nil,
    // booleans and tables, and must not reach fromUtf8 with the unset length of a real text.
    const char* text = lua_tolstring(L, index, &length);
    return text != nullptr ? QString::fromUtf8(text, static_cast<int>(length)) : QString();
}

} // namespace

// A message over the rate is dropped without a log line or a return value, so the script cannot
// tell. A state without limits is not held back, but the length cut still applies.
int TTSendMessage(lua_State* L)
{
    ScriptCall::Trace(L, "TTSendMessage");
    if (!ScriptCall::CountAccepted(L, "TTSendMessage", lua_gettop(L) == 2))
        return 0;
    // A package sending every frame would fill every participant's chat.
    if (C_TScriptLimits* limits = C_TScriptLimits::Of(L); limits != nullptr && !limits->ChatRate().Accept())
        return 0;
    I_TScriptServices::Get()->SendRoomChatText(lua_getString(L, 1).left(kScriptChatTextMax));
    return 0;
}

int TGetLastMessages(lua_State* L)
{
    const QList<QPair<unsigned long long, QString>> messages = I_TScriptServices::Get()->TakeLastChatMessages();
    // Lua guarantees only a small number of free stack slots to a C function, so room for two
    // values per message is reserved before the pushes.
    if (!lua_checkstack(L, messages.size() * 2 + 1))
        return 0;
    for (const auto& message : messages) {
        // The id travels as hexadecimal text, which keeps all 64 bits. Messages with ids 255 and
        // 16 return "ff", text, "10", text.
        lua_pushstring(L, QByteArray::number(message.first, 16).constData());
        QString text = message.second;
        // Chat line breaks are stored as markup; scripts get plain newlines.
        text.replace(QStringLiteral("<br>"), QStringLiteral("\n"));
        const QByteArray bytes = text.toUtf8();
        lua_pushlstring(L, bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    return messages.size() * 2;
}

// The whole list is one JSON string, which the script has to parse itself.
int TGetPublicRooms(lua_State* L)
{
    const QByteArray json = I_TScriptServices::Get()->PublicRoomsJson().toUtf8();
    lua_pushlstring(L, json.constData(), static_cast<size_t>(json.size()));
    return 1;
}

int TCreateMyRarezizIdar(lua_State* L)
{
    ScriptCall::Trace(L, "TCreateMyRarezizIdar");
    if (!ScriptCall::CountAccepted(L, "TCreateMyRarezizIdar", lua_gettop(L) == 1))
        return 0;
    const QByteArray code = I_TScriptServices::Get()->RarezizIdarForPackage(lua_getString(L, 1)).toUtf8();
    lua_pushlstring(L, code.constData(), static_cast<size_t>(code.size()));
    return 1;
}

int TGetActiveMeetings(lua_State* L)
{
    ScriptCall::Trace(L, "TGetActiveMeetings");
    if (!ScriptCall::CountAccepted(L, "TGetActiveMeetings", lua_gettop(L) == 1))
        return 0;
    const QStringList codes = I_TScriptServices::Get()->ActiveMeetings(lua_getString(L, 1));
    if (!lua_checkstack(L, codes.size() + 1))
        return 0;
    for (const QString& code : codes) {
        const QByteArray bytes = code.toUtf8();
        lua_pushlstring(L, bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    // The count varies with the list, and with no active meeting the script receives no value at
    // all.
    return codes.size();
}

int TCreateAgenda(lua_State* L)
{
    ScriptCall::Trace(L, "TCreateAgenda");
    if (!ScriptCall::CountAccepted(L, "TCreateAgenda", lua_gettop(L) == 6))
        return 0;
    // The text must match this pattern exactly. Otherwise the start is an invalid QDateTime,
    // adding seconds leaves the end invalid too, and both are still passed to CreateAgenda.
    const QDateTime start = QDateTime::fromString(ConvertedText(L, 5), QStringLiteral("yyyy.MM.dd hh:mm"));
    // The sixth argument is a length in seconds, not an end time: 14:30 with 5400 gives 16:00.
    const QDateTime end = start.addSecs(ScriptCall::Integer(L, 6));
    const QString location = QStringLiteral("corvale - ") + ConvertedText(L, 3);
    CreateAgenda(ConvertedText(L, 1), ConvertedText(L, 2), location, ConvertedText(L, 4), start, end);
    return 0;
}

int TSendEmail(lua_State* L)
{
    ScriptCall::Trace(L, "TSendEmail");
    if (!ScriptCall::CountAccepted(L, "TSendEmail", lua_gettop(L) == 3))
        return 0;
    C_TVorlBE* backend = C_TVorlBE::getInstance();
    // The cast gives both branches the type int; the script gets one result code whether or not a
    // backend exists.
    const int result = backend != nullptr
                           ? backend->SendEmail(lua_getString(L, 1), lua_getString(L, 2), lua_getString(L, 3))
                           : static_cast<int>(ERR_INTERNAL_ERROR);
    lua_pushinteger(L, result);
    return 1;
}

int TSendDllMsg(lua_State* L)
{
    ScriptCall::Trace(L, "TSendDllMsg");
    if (!ScriptCall::CountAccepted(L, "TSendDllMsg", lua_gettop(L) == 3))
        return 0;
    // A second argument that is not numeric arrives as 0, and a first or third that is neither
    // text nor number arrives as empty text.
    I_TScriptServices::Get()->SendModuleMessage(ConvertedText(L, 1), static_cast<int>(ScriptCall::Integer(L, 2)),
                                                ConvertedText(L, 3));
    return 0;
}

int TShowMemebersUI(lua_State* /*L*/)
{
    I_TScriptServices::Get()->EditRoomChatMembers();
    return 0;
}

int TSetOptionVisible(lua_State* L)
{
    ScriptCall::Trace(L, "TSetOptionVisible");
    if (!ScriptCall::CountAccepted(L, "TSetOptionVisible", lua_gettop(L) == 1))
        return 0;
    // Lua treats only nil and false as false, so a script passing 0 or an empty string shows the
    // page. Without a core the call does nothing.
    if (I_TCore* core = I_TCore::getInstance())
        core->CoreCallToGUI(CORE_MSG_SHOW_TABLE_PAGE, lua_toboolean(L, 1) ? 1 : 0, QString());
    return 0;
}

// Takes no arguments and writes no trace line, so frequent polling leaves the script log readable.
int TIsPanelContactVisible(lua_State* L)
{
    lua_pushboolean(L, I_TScriptServices::Get()->IsPanelContactVisible() ? 1 : 0);
    return 1;
}
