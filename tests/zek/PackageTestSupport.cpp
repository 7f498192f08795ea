#include "zek/PackageTestSupport.h"

#include "manager/C_TMain.h"

#include <lua.hpp>

bool TestPackageHost::GetRccVersion(const QString& file, const QString& versionPath, bool keepMounted, QString& version)
{
    return C_TMain::GetRccVersion(file, versionPath, keepMounted, version);
}

I_TSynchItem* TestPackageHost::GetClientItem(unsigned int id)
{
    if (!items.contains(id))
        return nullptr;
    S_TItem& entry = items[id];
    if (!entry.item)
        entry.item = std::make_shared<C_TSynchItem>(id, 0, QString());
    return entry.item.get();
}

unsigned int TestPackageHost::CreateItem(unsigned int parentId, bool local, unsigned int id)
{
    calls.append(QString("items.create(%1,%2,%3)").arg(parentId).arg(local).arg(id));
    items[id];
    return id;
}

bool TestPackageHost::SetItemFlag(unsigned int id, unsigned short flag, bool value)
{
    if (!items.contains(id))
        return false;
    items[id].flags[flag] = value;
    return true;
}

bool TestPackageHost::CreateIntProperty(unsigned int id, unsigned short property, unsigned int count, bool)
{
    if (!items.contains(id) || items[id].properties.contains(property))
        return false;
    items[id].properties[property] = QVector<int>(static_cast<int>(count), 0);
    return true;
}

int TestPackageHost::GetPropertySize(unsigned int id, unsigned short property)
{
    if (!items.contains(id) || !items[id].properties.contains(property))
        return -1;
    return items[id].properties[property].size();
}

bool TestPackageHost::GetIntPropertyValue(unsigned int id, unsigned short property, int index, int& value)
{
    if (!items.contains(id) || !items[id].properties.contains(property))
        return false;
    const QVector<int>& values = items[id].properties[property];
    if (index < 0 || index >= values.size())
        return false;
    value = values.at(index);
    return true;
}

bool TestPackageHost::GetItemOwner(unsigned int id, unsigned long long& owner)
{
    if (!items.contains(id))
        return false;
    owner = items[id].owner;
    return true;
}

QString RunLua(lua_State* L, const QString& code)
{
    const QByteArray bytes = code.toUtf8();
    if (luaL_loadbuffer(L, bytes.constData(), static_cast<size_t>(bytes.size()), "=test") != LUA_OK
        || lua_pcall(L, 0, 0, 0) != LUA_OK) {
        const QString error = QString::fromUtf8(lua_tostring(L, -1));
        lua_pop(L, 1);
        return error.isEmpty() ? QStringLiteral("error") : error;
    }
    return QString();
}
