#include "zek/ScriptOwnershipFunctions.h"

#include "network/I_TServersManager.h"
#include "renderer/C_TSceneObject.h"
#include "synch/C_TClientSynchItem.h"
#include "synch/I_TProperty.h"
#include "synch/I_TSynchItem.h"
#include "utils/LogMacros.h"
#include "zek/I_TPackageHost.h"
#include "zek/ScriptCallFunctions.h"
#include "zek/ScriptHelpers.h"

#include <lua.hpp>

using namespace ScriptCall;

namespace {

// The item that holds the references of the items for all.
constexpr unsigned int kItemReferencer = 1024;
// A request record counts its ids in 16 bits.
constexpr int kMaxRequestIds = 65535;

// The ids of a table's elements 1 to its raw length, or of every argument.
QList<unsigned int> CollectIds(lua_State* L)
{
    QList<unsigned int> ids;
    if (lua_istable(L, 1)) {
        const int length = static_cast<int>(lua_rawlen(L, 1));
        ids.reserve(length);
        for (int key = 1; key <= length; ++key) {
            lua_rawgeti(L, 1, key);
            ids.append(Id(L, -1));
            lua_pop(L, 1);
        }
        return ids;
    }
    const int count = lua_gettop(L);
    ids.reserve(count);
    for (int argument = 1; argument <= count; ++argument)
        ids.append(Id(L, argument));
    return ids;
}

// The ids for one request, or false (with a line) when a record cannot carry them.
bool RequestIds(lua_State* L, const char* name, QList<unsigned int>& ids)
{
    ids = CollectIds(L);
    if (ids.size() <= kMaxRequestIds)
        return true;
    Error(L, name, QStringLiteral("too many items : ") + QString::number(ids.size()));
    return false;
}

int LocalSlot()
{
    const I_TServersManager* servers = I_TServersManager::getInstance();
    return servers != nullptr ? servers->GetSlotID() : -1;
}

// The item id at a slot of a reference property of the item referencer; 0
// when there is none.
unsigned int ReferencedId(I_TItem* referencer, unsigned short reference, int slot)
{
    const I_TProperty* property = I_TPackageHost::Get()->ItemProperty(referencer, reference);
    int value = 0;
    if (property == nullptr || !property->GetPropertyValue(slot, &value) || value <= 0)
        return 0;
    return static_cast<unsigned int>(value);
}

} // namespace

int TCreateForAll(lua_State* L)
{
    static const char name[] = "TCreateForAll";
    Trace(L, name);
    const int count = lua_gettop(L);
    if (!CountAccepted(L, name, count >= 2))
        return 0;
    const unsigned short reference = Short(L, 1);
    if (reference == 0) {
        LOG_ERROR(QStringLiteral("TCreateForAll() reference property ID NULL"));
        lua_pushboolean(L, 0);
        return 1;
    }
    I_TSynchItem* original = T_GetItem(L, 2, QStringLiteral("TCreateForAll()"));
    if (original == nullptr) {
        lua_pushboolean(L, 0);
        return 1;
    }
    const unsigned short parentReference = count == 3 ? Short(L, 3) : 0;

    I_TPackageHost* host = I_TPackageHost::Get();
    I_TItem* referencer = host->FindBoardItem(kItemReferencer);
    I_TProperty* list = host->ItemProperty(referencer, PROPERTY_REFERENCES_FOR_ALL);
    if (list == nullptr) {
        LOG_ERROR(QStringLiteral("TCreateForAll() critical error : no referencer"));
        lua_pushboolean(L, 0);
        return 1;
    }
    const I_TServersManager* servers = I_TServersManager::getInstance();
    const unsigned int capacity = servers != nullptr ? servers->GetSessionMaxClient() : 1;
    // The reference property comes first: when the referencer refuses it,
    // nothing else has changed.
    I_TProperty* entries = host->CreateItemProperty(referencer, reference, I_TProperty::TLong, capacity, false);
    if (entries == nullptr) {
        LOG_ERROR(QStringLiteral("TCreateForAll() reference property invalid ") + QString::number(reference));
        lua_pushboolean(L, 0);
        return 1;
    }
    const unsigned short listed = list->GetSize();
    list->ResizeProperty(listed + 1U);
    list->SetPropertyValue(listed, static_cast<int>(reference), true);

    original->SetFlag(FLAG_HIDE, true);
    const int localSlot = LocalSlot();
    entries->SetPropertyValue(localSlot, static_cast<int>(original->GetID()), true);

    C_TClientSynchItem* client = C_TClientSynchItem::getInstance();
    for (unsigned int slot = 0; slot < capacity; ++slot) {
        if (static_cast<int>(slot) == localSlot)
            continue;
        unsigned int parent = 0;
        if (parentReference != 0) {
            parent = ReferencedId(referencer, parentReference, static_cast<int>(slot));
            if (parent == 0)
                LOG_ERROR(QStringLiteral("TCreateForAll() invalid parent for reference property ")
                          + QString::number(parentReference));
        }
        I_TSynchItem* copy = host->AddItemCopy(original, parent);
        if (copy == nullptr)
            continue;
        copy->Release();
        if (client != nullptr)
            client->AddItem(copy, false);
        entries->SetPropertyValue(static_cast<int>(slot), static_cast<int>(copy->GetID()), true);
    }
    lua_pushboolean(L, 1);
    return 1;
}

int TGetItemForAll(lua_State* L)
{
    static const char name[] = "TGetItemForAll";
    Trace(L, name);
    if (!CountAccepted(L, name, lua_gettop(L) == 2))
        return 0;
    const unsigned short reference = Short(L, 1);
    if (reference == 0) {
        LOG_ERROR(QStringLiteral("TGetItemForAll() reference property ID NULL"));
        lua_pushinteger(L, 0);
        return 1;
    }
    I_TPackageHost* host = I_TPackageHost::Get();
    I_TItem* referencer = host->FindBoardItem(kItemReferencer);
    if (referencer == nullptr) {
        LOG_ERROR(QStringLiteral("TGetItemForAll() critical error : no referencer"));
        lua_pushinteger(L, 0);
        return 1;
    }
    // A slot with its top bit set (-1, 0x8000) asks for this participant's own copy.
    const unsigned short asked = Short(L, 2);
    const bool own = (asked & 0x8000U) != 0;
    const int slot = own ? LocalSlot() : asked;
    const unsigned int id = ReferencedId(referencer, reference, slot);
    if (id == 0) {
        LOG_ERROR(QStringLiteral("TGetItemForAll() invalid item for reference property ") + QString::number(reference));
        lua_pushinteger(L, 0);
        return 1;
    }
    I_TSynchItem* item = host->SynchItem(host->FindBoardItem(id));
    if (item == nullptr) {
        lua_pushinteger(L, 0);
        return 1;
    }
    if (own && !item->SetFlag(FLAG_HIDE, false))
        LOG_ERROR(QStringLiteral("TGetItemForAll() Failed to show item ") + QString::number(id));
    lua_pushnumber(L, static_cast<lua_Number>(id));
    return 1;
}

int TSetFlag(lua_State* L)
{
    static const char name[] = "TSetFlag";
    Trace(L, name);
    const int count = lua_gettop(L);
    if (!CountAccepted(L, name, count >= 2))
        return 0;
    I_TSynchItem* item = T_GetItem(L, 1, QStringLiteral("TSetFlag()"));
    if (item == nullptr)
        return 0;
    const bool value = count >= 3 ? lua_toboolean(L, 3) != 0 : true;
    item->SetFlag(Short(L, 2), value);
    return 0;
}

int TGetFlag(lua_State* L)
{
    static const char name[] = "TGetFlag";
    Trace(L, name);
    if (!CountAccepted(L, name, lua_gettop(L) == 2))
        return 0;
    const I_TSynchItem* item = T_GetItem(L, 1, QStringLiteral("TGetFlag()"));
    if (item == nullptr)
        return 0;
    lua_pushboolean(L, item->GetFlag(Short(L, 2)) ? 1 : 0);
    return 1;
}

int TAcquire(lua_State* L)
{
    static const char name[] = "TAcquire";
    Trace(L, name);
    if (!CountAccepted(L, name, lua_gettop(L) >= 1))
        return 0;
    QList<unsigned int> ids;
    if (!RequestIds(L, name, ids))
        return 0;
    if (C_TClientSynchItem* client = C_TClientSynchItem::getInstance())
        client->Acquire(ids);
    return 0;
}

void TReleaseOne(lua_State* L, int index, bool all)
{
    I_TItem* board = nullptr;
    I_TSynchItem* item = T_GetItem(L, index, QStringLiteral("TRelease()"), board);
    if (item == nullptr || item->GetFlag(FLAG_KEEP_OWNERSHIP))
        return;
    I_TPackageHost* host = I_TPackageHost::Get();
    if (const C_TSceneObject* object = host->ItemSceneObject(board, false)) {
        const C_TSceneObject* parent = object->getLinkedTo();
        if (object->IsInPrivateZone() && parent != nullptr && parent->GetOwner() == host->LocalUserId())
            return;
    }
    C_TClientSynchItem* client = C_TClientSynchItem::getInstance();
    if (client == nullptr)
        return;
    if (all)
        client->ReleaseAll(board);
    else
        client->Release(item);
}

int TRelease(lua_State* L)
{
    static const char name[] = "TRelease";
    Trace(L, name);
    const int count = lua_gettop(L);
    if (!CountAccepted(L, name, count >= 1))
        return 0;
    const bool all = count >= 2 && lua_toboolean(L, 2) != 0;
    if (!lua_istable(L, 1)) {
        TReleaseOne(L, 1, all);
        return 0;
    }
    const int length = static_cast<int>(lua_rawlen(L, 1));
    for (int key = 1; key <= length; ++key) {
        lua_rawgeti(L, 1, key);
        TReleaseOne(L, lua_gettop(L), all);
        lua_pop(L, 1);
    }
    return 0;
}

namespace {

// TLock and TUnlock: one lock record (or unlock record) per id, in order.
int LockEach(lua_State* L, const char* name, bool (C_TClientSynchItem::*send)(unsigned int))
{
    Trace(L, name);
    if (!CountAccepted(L, name, lua_gettop(L) >= 1))
        return 0;
    QList<unsigned int> ids;
    if (!RequestIds(L, name, ids))
        return 0;
    if (C_TClientSynchItem* client = C_TClientSynchItem::getInstance()) {
        for (const unsigned int id : ids)
            (client->*send)(id);
    }
    return 0;
}

} // namespace

int TLock(lua_State* L)
{
    return LockEach(L, "TLock", &C_TClientSynchItem::Lock);
}

int TUnlock(lua_State* L)
{
    return LockEach(L, "TUnlock", &C_TClientSynchItem::Unlock);
}
