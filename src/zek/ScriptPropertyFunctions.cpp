#include "zek/ScriptPropertyFunctions.h"

#include "synch/C_TProperty.h"
#include "synch/I_TProperty.h"
#include "synch/I_TSynchItem.h"
#include "utils/LogMacros.h"
#include "zek/C_TPackageMade.h"
#include "zek/C_TScriptLimits.h"
#include "zek/I_TPackageHost.h"
#include "zek/ScriptCallFunctions.h"
#include "zek/ScriptHelpers.h"

#include <lua.hpp>

#include <algorithm>
#include <limits>

using namespace ScriptCall;

namespace {

// The largest size scripts may give a property.
constexpr long long kMaxScriptSize = 4096;

I_TProperty* PropertyOf(I_TItem* board, unsigned short id)
{
    return I_TPackageHost::Get()->ItemProperty(board, id);
}

// The item of argument 1 (also as a board item, null when it is none) and the
// property id of argument 2; false (with the function's line for a property
// id of 0) when either is missing.
bool ItemAndId(lua_State* L, const char* name, const QString& lookupName, I_TSynchItem*& item, I_TItem*& board,
               unsigned short& id)
{
    item = T_GetItem(L, 1, lookupName, board);
    if (item == nullptr)
        return false;
    id = Short(L, 2);
    if (id == 0) {
        Error(L, name, QStringLiteral("property ID NULL"));
        return false;
    }
    return true;
}

void MissingProperty(lua_State* L, const char* name, const I_TSynchItem* item, unsigned short id)
{
    Error(L, name,
          QStringLiteral("property null, item ID=") + QString::number(item->GetID()) + QStringLiteral(", property =")
              + C_TProperty::GetPropertyName(id));
}

// A text value: a string or a number gives its text, anything else "".
QString TextValue(lua_State* L, int index)
{
    const int type = lua_type(L, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return QString();
    size_t length = 0;
    const char* bytes = lua_tolstring(L, index, &length);
    return QString::fromUtf8(bytes, static_cast<int>(length));
}

// What the value arguments first to last hold once written as strings,
// each cut as the property cuts it.
long long StringsWritten(lua_State* L, int first, int last)
{
    long long bytes = 0;
    for (int argument = first; argument <= last; ++argument)
        bytes += C_TPackageMade::StringBytes(
            std::min<long long>(TextValue(L, argument).size(), C_TProperty::kMaxStringLength));
    return bytes;
}

} // namespace

int TGenerateProperty(lua_State* L)
{
    static const char name[] = "TGenerateProperty";
    Trace(L, name);
    if (!CountAccepted(L, name, lua_gettop(L) == 1))
        return 0;
    lua_pushinteger(L, C_TProperty::GeneratePropertyID(TextValue(L, 1)));
    return 1;
}

int TGetPropertyValue(lua_State* L)
{
    static const char name[] = "TGetPropertyValue";
    Trace(L, name);
    if (!CountAccepted(L, name, lua_gettop(L) == 3))
        return 0;
    I_TSynchItem* item = nullptr;
    I_TItem* board = nullptr;
    unsigned short id = 0;
    if (!ItemAndId(L, name, QStringLiteral("TGetPropertyValue()"), item, board, id))
        return 0;
    const I_TProperty* property = PropertyOf(board, id);
    if (property == nullptr) {
        Error(L, name,
              QStringLiteral("property null, item ID=") + QString::number(item->GetID())
                  + QStringLiteral(", property ID=") + QString::number(id));
        return 0;
    }
    // A bad index or type leaves the neutral value; the property logs why.
    const int index = ClampedInt(L, 3);
    switch (property->GetType()) {
    case I_TProperty::TLong: {
        int value = 0;
        property->GetPropertyValue(index, &value);
        lua_pushinteger(L, value);
        return 1;
    }
    case I_TProperty::TDouble: {
        float value = 0.0F;
        property->GetPropertyValue(index, &value);
        lua_pushnumber(L, static_cast<lua_Number>(value));
        return 1;
    }
    case I_TProperty::TBool: {
        bool value = false;
        property->GetPropertyValue(index, &value);
        lua_pushboolean(L, value ? 1 : 0);
        return 1;
    }
    case I_TProperty::TString: {
        QString value;
        property->GetPropertyValue(index, &value);
        const QByteArray bytes = value.toUtf8();
        lua_pushlstring(L, bytes.constData(), static_cast<size_t>(bytes.size()));
        return 1;
    }
    }
    Error(L, name, QStringLiteral("type unknown"));
    return 0;
}

int TSetPropertyValue(lua_State* L)
{
    static const char name[] = "TSetPropertyValue";
    Trace(L, name);
    const int count = lua_gettop(L);
    if (!CountAccepted(L, name, count >= 4))
        return 0;
    I_TItem* board = nullptr;
    I_TSynchItem* item = T_GetItem(L, 1, QStringLiteral("TSetPropertyValue()"), board);
    if (item == nullptr)
        return 0;
    if (static_cast<unsigned int>(NeedDebug()) == item->GetID()) {
        if (I_TLog* log = GetLogInterface())
            log->LogScript(QStringLiteral("CALL to TSetPropertyValue : ") + GetDebugInfo(L));
    }
    const unsigned short id = Short(L, 2);
    if (id == 0) {
        Error(L, name, QStringLiteral("property ID NULL"));
        return 0;
    }
    I_TProperty* property = PropertyOf(board, id);
    if (property == nullptr) {
        MissingProperty(L, name, item, id);
        return 0;
    }
    const int start = ClampedInt(L, 3);
    if (start < 0) {
        Error(L, name,
              QStringLiteral("index < 0, don't forget LUA index start at 1, property =")
                  + C_TProperty::GetPropertyName(id));
        return 0;
    }
    // Strings written count against the package's bound, in place of what
    // the cells held.
    C_TScriptLimits* limits = property->GetType() == I_TProperty::TString ? C_TScriptLimits::Of(L) : nullptr;
    const int end = static_cast<int>(
        std::min<long long>(static_cast<long long>(start) + (count - 3), std::numeric_limits<int>::max()));
    const long long held = limits != nullptr ? C_TPackageMade::StringsHeld(*property, start, end) : 0;
    if (limits != nullptr && !limits->FitsMade(StringsWritten(L, 4, count) - held))
        return C_TScriptLimits::RefuseMade(L, name);
    for (int argument = 4; argument <= count; ++argument) {
        // Past the 32-bit range no index can be valid: the property refuses it.
        const long long wide = static_cast<long long>(start) + (argument - 4);
        const int index =
            wide > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(wide);
        switch (property->GetType()) {
        case I_TProperty::TLong:
            property->SetPropertyValue(index, static_cast<int>(static_cast<unsigned long long>(Integer(L, argument))),
                                       false);
            break;
        case I_TProperty::TDouble: property->SetPropertyValue(index, Float(L, argument), false); break;
        case I_TProperty::TBool: property->SetPropertyValue(index, lua_toboolean(L, argument) != 0, false); break;
        case I_TProperty::TString: property->SetPropertyValue(index, TextValue(L, argument), false); break;
        default: Error(L, name, QStringLiteral("type unknown")); break;
        }
    }
    if (limits != nullptr)
        limits->Made().Add(item->GetID(), id, C_TPackageMade::StringsHeld(*property, start, end) - held);
    return 0;
}

int TGetPropertySize(lua_State* L)
{
    static const char name[] = "TGetPropertySize";
    Trace(L, name);
    if (!CountAccepted(L, name, lua_gettop(L) == 2))
        return 0;
    I_TSynchItem* item = nullptr;
    I_TItem* board = nullptr;
    unsigned short id = 0;
    if (!ItemAndId(L, name, QStringLiteral("TGetPropertySize()"), item, board, id))
        return 0;
    const I_TProperty* property = PropertyOf(board, id);
    if (property == nullptr) {
        MissingProperty(L, name, item, id);
        lua_pushnil(L);
        return 1;
    }
    lua_pushinteger(L, property->GetSize());
    return 1;
}

int TSetPropertySize(lua_State* L)
{
    static const char name[] = "TSetPropertySize";
    Trace(L, name);
    if (!CountAccepted(L, name, lua_gettop(L) == 3))
        return 0;
    I_TSynchItem* item = nullptr;
    I_TItem* board = nullptr;
    unsigned short id = 0;
    if (!ItemAndId(L, name, QStringLiteral("TSetPropertySize()"), item, board, id))
        return 0;
    I_TProperty* property = PropertyOf(board, id);
    if (property == nullptr) {
        MissingProperty(L, name, item, id);
        return 0;
    }
    // Read whole, so that no size wraps into the range.
    const long long size = Integer(L, 3);
    if (size < 0 || size > kMaxScriptSize) {
        Error(L, name, QStringLiteral("property size must be in [0;4096]"));
        return 0;
    }
    const long long cells = static_cast<long long>(property->GetSize());
    const long long growth = (std::min<long long>(size, C_TProperty::kMaxSize) - cells) * C_TPackageMade::kCellBytes
                             - C_TPackageMade::StringsHeld(*property, static_cast<int>(size), static_cast<int>(cells));
    C_TScriptLimits* limits = C_TScriptLimits::Of(L);
    if (limits != nullptr && !limits->FitsMade(growth))
        return C_TScriptLimits::RefuseMade(L, name);
    property->ResizeProperty(static_cast<unsigned int>(size));
    if (limits != nullptr)
        limits->Made().Add(item->GetID(), id, growth);
    return 0;
}

int TPropertyExists(lua_State* L)
{
    static const char name[] = "TPropertyExists";
    Trace(L, name);
    if (!CountAccepted(L, name, lua_gettop(L) == 2))
        return 0;
    I_TPackageHost* host = I_TPackageHost::Get();
    const unsigned int itemId = Id(L, 1);
    I_TItem* item = itemId != 0 ? host->FindBoardItem(itemId) : nullptr;
    if (item == nullptr) {
        lua_pushboolean(L, 0);
        return 1;
    }
    const unsigned short id = Short(L, 2);
    if (id == 0) {
        Error(L, name, QStringLiteral("property ID NULL"));
        lua_pushboolean(L, 0);
        return 1;
    }
    if (host->ItemProperty(item, id) != nullptr)
        lua_pushinteger(L, 1);
    else
        lua_pushboolean(L, 0);
    return 1;
}

int TDeleteProperty(lua_State* L)
{
    static const char name[] = "TDeleteProperty";
    Trace(L, name);
    if (!CountAccepted(L, name, lua_gettop(L) == 2))
        return 0;
    I_TItem* board = nullptr;
    const I_TSynchItem* item = T_GetItem(L, 1, QStringLiteral("TDeleteProperty()"), board);
    if (item == nullptr)
        return 0;
    const unsigned short id = Short(L, 2);
    if (id == 0) {
        Error(L, name, QStringLiteral("property ID NULL"));
        lua_pushboolean(L, 0);
        return 1;
    }
    if (I_TPackageHost::Get()->DeleteItemProperty(board, id)) {
        if (C_TScriptLimits* limits = C_TScriptLimits::Of(L))
            limits->Made().ForgetProperty(item->GetID(), id);
    }
    return 0;
}
