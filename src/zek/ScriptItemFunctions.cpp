#include "zek/ScriptItemFunctions.h"

#include "synch/C_TProperty.h"
#include "synch/I_TProperty.h"
#include "synch/I_TSynchItem.h"
#include "utils/LogMacros.h"
#include "zek/C_TLUABridge.h"
#include "zek/C_TPackageMade.h"
#include "zek/C_TScriptLimits.h"
#include "zek/I_TPackageHost.h"
#include "zek/ScriptCallFunctions.h"
#include "zek/ScriptHelpers.h"

#include <lua.hpp>

#include <algorithm>

using namespace ScriptCall;

namespace {

// Until the table's global phase everything scripts make stays on this
// client; then the flag argument chooses: nil shared, else by its truth.
bool LocalFlag(lua_State* L, int index)
{
    if (!C_TLUABridge::m_global)
        return true;
    return !lua_isnil(L, index) && lua_toboolean(L, index) != 0;
}

void PushUserId(lua_State* L, unsigned long long user)
{
    const QByteArray text = QByteArray::number(user, 16);
    lua_pushlstring(L, text.constData(), static_cast<size_t>(text.size()));
}

void ZeroIdError(lua_State* L, const char* name, int argument)
{
    if (I_TLog* log = GetLogInterface())
        log->ErrorScript(QStringLiteral("SYSTEM > ") + QLatin1String(name)
                         + QStringLiteral("() > GetItemID parameter #") + QString::number(argument)
                         + QStringLiteral(" = 0") + GetDebugInfo(L));
}

// A property holds at most this many values: its count travels in 16 bits.
constexpr long long kMaxValues = C_TProperty::kMaxSize;

// Writes the value arguments first to last into the new property.
void WriteValues(lua_State* L, I_TProperty* property, int first, int last)
{
    const I_TProperty::ePropertyType type = property->GetType();
    for (int argument = first; argument <= last; ++argument) {
        const int index = argument - first;
        switch (type) {
        case I_TProperty::TLong:
            property->SetPropertyValue(index, static_cast<int>(static_cast<unsigned long long>(Integer(L, argument))),
                                       false);
            break;
        case I_TProperty::TDouble: property->SetPropertyValue(index, Float(L, argument), false); break;
        case I_TProperty::TBool: property->SetPropertyValue(index, lua_toboolean(L, argument) != 0, false); break;
        case I_TProperty::TString: property->SetPropertyValue(index, lua_getString(L, argument), false); break;
        }
    }
}

bool TypeFromName(const QString& name, I_TProperty::ePropertyType& type)
{
    if (name == QLatin1String("TLong"))
        type = I_TProperty::TLong;
    else if (name == QLatin1String("TDouble"))
        type = I_TProperty::TDouble;
    else if (name == QLatin1String("TBool"))
        type = I_TProperty::TBool;
    else if (name == QLatin1String("TString"))
        type = I_TProperty::TString;
    else
        return false;
    return true;
}

// The type named by argument 4; false, with the function's line, for none.
bool TypeArgument(lua_State* L, const char* name, I_TProperty::ePropertyType& type)
{
    const QString typeName = lua_getString(L, 4);
    if (typeName.isEmpty()) {
        Error(L, name, QStringLiteral("type empty"));
        return false;
    }
    if (!TypeFromName(typeName, type)) {
        Error(L, name, QStringLiteral("type unknow, type=0"));
        return false;
    }
    return true;
}

// What a new property of that type and size holds with the value arguments
// first to last, counted high (a string's UTF-8 bytes for its UTF-16 units).
long long NewPropertyBytes(lua_State* L, I_TProperty::ePropertyType type, long long values, int first, int last)
{
    long long bytes = C_TPackageMade::kPropertyBytes + values * C_TPackageMade::kCellBytes;
    if (type != I_TProperty::TString)
        return bytes;
    for (int argument = first; argument <= last; ++argument) {
        size_t length = 0;
        if (lua_type(L, argument) == LUA_TSTRING)
            lua_tolstring(L, argument, &length);
        bytes += C_TPackageMade::StringBytes(
            std::min<long long>(static_cast<long long>(length), C_TProperty::kMaxStringLength));
    }
    return bytes;
}

} // namespace

int TCreateItem(lua_State* L)
{
    static const char name[] = "TCreateItem";
    Trace(L, name);
    const int count = lua_gettop(L);
    if (!CountAccepted(L, name, count >= 1))
        return 0;
    const unsigned int parent = Id(L, 1);
    if (parent == 0) {
        Error(L, name, QStringLiteral("parent ID  = 0"));
        return 0;
    }
    const bool local = count >= 2 ? LocalFlag(L, 2) : true;
    C_TScriptLimits* limits = C_TScriptLimits::Of(L);
    if (limits != nullptr && !limits->FitsMade(C_TPackageMade::kItemBytes))
        return C_TScriptLimits::RefuseMade(L, name);
    const unsigned int id = I_TPackageHost::Get()->CreateItem(parent, local, 0);
    I_TLog* log = GetLogInterface();
    if (id == 0) {
        Error(L, name, QStringLiteral("ID  0 "));
        lua_pushinteger(L, 0);
        return 1;
    }
    if (limits != nullptr)
        limits->Made().Add(id, 0, C_TPackageMade::kItemBytes);
    if (log != nullptr && (g_debug || static_cast<unsigned int>(NeedDebug()) == id))
        log->ErrorScript(QStringLiteral("CALL to TCreateItem() > ID  = ") + QString::number(id) + QStringLiteral(" : ")
                         + GetDebugInfo(L));
    lua_pushnumber(L, static_cast<lua_Number>(id));
    return 1;
}

int TSetParent(lua_State* L)
{
    static const char name[] = "TSetParent";
    Trace(L, name);
    if (!CountAccepted(L, name, lua_gettop(L) == 2))
        return 0;
    I_TSynchItem* item = T_GetItem(L, 1, QStringLiteral("TSetParent()"));
    if (item == nullptr)
        return 0;
    const unsigned int parent = Id(L, 2);
    if (parent == 0) {
        ZeroIdError(L, name, 2);
        return 0;
    }
    item->SetParentID(parent);
    return 0;
}

int TSetZone(lua_State* L)
{
    static const char name[] = "TSetZone";
    Trace(L, name);
    if (!CountAccepted(L, name, lua_gettop(L) == 2))
        return 0;
    I_TSynchItem* item = T_GetItem(L, 1, QStringLiteral("TSetZone()"));
    if (item != nullptr)
        item->SetZone(static_cast<unsigned char>(static_cast<unsigned long long>(Integer(L, 2))));
    return 0;
}

int TGetParent(lua_State* L)
{
    static const char name[] = "TGetParent";
    Trace(L, name);
    if (!CountAccepted(L, name, lua_gettop(L) == 1))
        return 0;
    const I_TSynchItem* item = T_GetItem(L, 1, QStringLiteral("TGetParent()"));
    if (item == nullptr)
        return 0;
    lua_pushnumber(L, static_cast<lua_Number>(item->GetParentID()));
    return 1;
}

int TGetChildren(lua_State* L)
{
    static const char name[] = "TGetChildren";
    Trace(L, name);
    if (!CountAccepted(L, name, lua_gettop(L) == 1))
        return 0;
    I_TItem* board = nullptr;
    if (T_GetItem(L, 1, QStringLiteral("TGetChildren()"), board) == nullptr)
        return 0;
    const QList<unsigned int> children = I_TPackageHost::Get()->ItemChildren(board);
    lua_createtable(L, children.size(), 0);
    int key = 0;
    for (const unsigned int child : children) {
        lua_pushnumber(L, static_cast<lua_Number>(child));
        lua_rawseti(L, -2, ++key);
    }
    return 1;
}

int TGetOwner(lua_State* L)
{
    static const char name[] = "TGetOwner";
    Trace(L, name);
    if (!CountAccepted(L, name, lua_gettop(L) == 1))
        return 0;
    const I_TSynchItem* item = T_GetItem(L, 1, QStringLiteral("TGetOwner()"));
    if (item == nullptr)
        return 0;
    PushUserId(L, item->GetOwner());
    return 1;
}

int TGetLockers(lua_State* L)
{
    static const char name[] = "TGetLockers";
    Trace(L, name);
    if (!CountAccepted(L, name, lua_gettop(L) == 1))
        return 0;
    const I_TSynchItem* item = T_GetItem(L, 1, QStringLiteral("TGetLockers()"));
    if (item == nullptr)
        return 0;
    const QList<unsigned long long> lockers = item->GetLockers();
    if (lockers.isEmpty() || !lua_checkstack(L, lockers.size()))
        return 0;
    for (const unsigned long long user : lockers)
        PushUserId(L, user);
    return lockers.size();
}

int TDeleteItem(lua_State* L)
{
    static const char name[] = "TDeleteItem";
    Trace(L, name);
    if (!CountAccepted(L, name, lua_gettop(L) == 1))
        return 0;
    const unsigned int id = Id(L, 1);
    if (id == 0) {
        ZeroIdError(L, name, 1);
        return 0;
    }
    I_TPackageHost::Get()->DeleteBoardItem(id);
    if (C_TScriptLimits* limits = C_TScriptLimits::Of(L))
        limits->Made().ForgetItem(id);
    lua_pushboolean(L, 1);
    return 1;
}

int TItemExists(lua_State* L)
{
    static const char name[] = "TItemExists";
    Trace(L, name);
    if (!CountAccepted(L, name, lua_gettop(L) == 1))
        return 0;
    const unsigned int id = Id(L, 1);
    lua_pushboolean(L, id != 0 && I_TPackageHost::Get()->FindBoardItem(id) != nullptr);
    return 1;
}

int TAddItemProperty(lua_State* L)
{
    static const char name[] = "TAddItemProperty";
    Trace(L, name);
    const int count = lua_gettop(L);
    if (!CountAccepted(L, name, count >= 5))
        return 0;
    const unsigned int id = Id(L, 1);
    if (id == 0) {
        ZeroIdError(L, name, 1);
        return 0;
    }
    if (static_cast<unsigned int>(NeedDebug()) == id) {
        if (I_TLog* log = GetLogInterface())
            log->LogScript(QStringLiteral("CALL to TAddItemProperty : ") + GetDebugInfo(L));
    }
    const bool local = LocalFlag(L, 2);
    const unsigned short property = Short(L, 3);
    if (property == 0) {
        Error(L, name, QStringLiteral("property ID NULL"));
        return 0;
    }
    I_TProperty::ePropertyType type = I_TProperty::TLong;
    if (!TypeArgument(L, name, type))
        return 0;
    // With initial values their number decides; the count argument then only
    // has to be non-zero. Beyond 16 bits the count would wrap onto another.
    const long long asked = Integer(L, 5);
    const long long values = count > 5 ? count - 5 : asked;
    if (asked == 0 || values <= 0 || values > kMaxValues) {
        Error(L, name, QStringLiteral("size = ") + QString::number(asked == 0 ? 0 : values));
        return 0;
    }
    C_TScriptLimits* limits = C_TScriptLimits::Of(L);
    if (limits != nullptr && !limits->FitsMade(NewPropertyBytes(L, type, values, 6, count)))
        return C_TScriptLimits::RefuseMade(L, name);
    I_TProperty* created =
        I_TPackageHost::Get()->AddItemProperty(id, property, type, static_cast<unsigned int>(values), local);
    if (created != nullptr && count > 5)
        WriteValues(L, created, 6, count);
    if (created != nullptr && limits != nullptr) {
        limits->Made().ForgetProperty(id, property);
        limits->Made().Add(id, property,
                           C_TPackageMade::kPropertyBytes + C_TPackageMade::kCellBytes * created->GetSize()
                               + C_TPackageMade::StringsHeld(*created, 0, created->GetSize()));
    }
    lua_pushboolean(L, created != nullptr);
    return 1;
}
