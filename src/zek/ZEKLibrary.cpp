/*
 * Implements the script functions that inspect, copy and look up bound classes and objects,
 * resolving Lua values through ClassInfo and Manager. Two registry tables keep state between
 * calls: one maps object addresses to numbers for RawPtr, the other lists the tables given to
 * Using. The first successful Using call installs UsingIndex on the global table, and from then on
 * a global lookup that misses searches that list.
 */
#include "zek/ZEKLibrary.h"

#include "zek/ZEKManager.h"

namespace ZEK {

namespace {

constexpr const char* kUsingKey = "ZEK_using";
constexpr const char* kRawIdsKey = "ZEK_rawids";

// A number naming the object within this state: the same object always gets
// the same number, and no script learns where the program keeps its memory.
lua_Integer OpaqueId(lua_State* L, const void* object)
{
    if (object == nullptr)
        return 0;
    lua_getfield(L, LUA_REGISTRYINDEX, kRawIdsKey);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, kRawIdsKey);
    }
    lua_pushlightuserdata(L, const_cast<void*>(object));
    lua_rawget(L, -2);
    lua_Integer id = lua_tointegerx(L, -1, nullptr);
    lua_pop(L, 1);
    // Numbers start at 1, so 0 can stand for an address not seen yet. The first object finds no
    // "count" and gets 0 + 1 = 1, the next gets 2, and asking for the first again answers 1. The
    // string key "count" can't collide with the light userdata keys in the same table.
    if (id == 0) {
        lua_getfield(L, -1, "count");
        id = lua_tointegerx(L, -1, nullptr) + 1;
        lua_pop(L, 1);
        lua_pushinteger(L, id);
        lua_setfield(L, -2, "count");
        lua_pushlightuserdata(L, const_cast<void*>(object));
        lua_pushinteger(L, id);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
    return id;
}

// The class of a class table at index, or null (instances answer null).
ClassInfo* ClassOfTable(lua_State* L, int index)
{
    return ClassInfo::isClassTable(L, index) ? Manager::getClass(L, index) : nullptr;
}

int Type(lua_State* L)
{
    // With several arguments the last one is examined. Both instances and class tables have a name
    // to answer; for other values nothing is returned.
    const int top = lua_gettop(L);
    if (top == 0)
        return 0;
    ClassInfo* classInfo = Manager::getClass(L, top);
    if (classInfo == nullptr)
        return 0;
    lua_pushlstring(L, classInfo->name().data(), classInfo->name().size());
    return 1;
}

int RawPtr(lua_State* L)
{
    if (InstanceBase* record = ClassInfo::instanceAt(L, 1)) {
        lua_pushinteger(L, OpaqueId(L, record->constObjectPtr()));
        return 1;
    }
    // Only a class table passed in place of an object raises an error; a value unknown to the
    // binder just yields no result.
    if (ClassInfo* classInfo = ClassOfTable(L, 1))
        return luaL_error(L, "Expected object of type %s at #%d", classInfo->name().c_str(), 1);
    return 0;
}

int Copy(lua_State* L)
{
    if (InstanceBase* record = ClassInfo::instanceAt(L, 1)) {
        ClassInfo* classInfo = record->classInfo();
        if (classInfo == nullptr)
            return 0;
        classInfo->push_copy(L, record->constObjectPtr());
        return 1;
    }
    if (ClassInfo* classInfo = ClassOfTable(L, 1))
        return luaL_error(L, "Expected object of type %s at #%d", classInfo->name().c_str(), 1);
    return 0;
}

// "__index" of the global table once "using" ran: the listed tables in order.
int UsingIndex(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, kUsingKey);
    if (!lua_istable(L, -1))
        return 0;
    const int list = lua_gettop(L);
    const int count = static_cast<int>(lua_rawlen(L, list));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(L, list, i);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            continue;
        }
        lua_pushvalue(L, 2);
        // A normal get, not a raw one, so a listed table's own __index takes part in the search.
        // The first value that isn't nil wins, which means a stored false ends the search too. On
        // a miss both the nil and the table are popped, leaving the list on top for the next
        // round.
        lua_gettable(L, -2);
        if (!lua_isnil(L, -1))
            return 1;
        lua_pop(L, 2);
    }
    lua_pushnil(L);
    return 1;
}

int Using(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_settop(L, 1);
    lua_getfield(L, LUA_REGISTRYINDEX, kUsingKey);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushglobaltable(L);
        // Replacing an existing metatable would drop whatever behaviour it gives to globals, so
        // the call is refused. The registry list is created only after this check, so a refused
        // call leaves no list and a later call tries the installation again.
        if (lua_getmetatable(L, -1))
            return luaL_error(L, "Can not use ZEK.using, _G already has a metatable");
        lua_newtable(L);
        lua_pushcfunction(L, &UsingIndex);
        lua_setfield(L, -2, "__index");
        lua_setmetatable(L, -2);
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setfield(L, LUA_REGISTRYINDEX, kUsingKey);
    }
    lua_pushvalue(L, 1);
    luaL_ref(L, -2);
    return 0;
}

int IsA(lua_State* L)
{
    if (lua_gettop(L) != 2)
        return luaL_error(L, "Invalid number of arguments (instance, class)");
    ClassInfo* a = Manager::getClass(L, 1);
    ClassInfo* b = Manager::getClass(L, 2);
    // Either argument may be an instance or a class table. A value without a class makes the
    // answer false rather than an error.
    lua_pushboolean(L, a != nullptr && b != nullptr && a->isSubClassOf(b));
    return 1;
}

int AllTypes(lua_State* L)
{
    Manager* manager = Manager::getInstance(L);
    lua_newtable(L);
    if (manager == nullptr)
        return 1;
    for (const auto& entry : manager->classes()) {
        ClassInfo* classInfo = entry.second.get();
        lua_pushlstring(L, classInfo->name().data(), classInfo->name().size());
        classInfo->push(L);
        lua_rawset(L, -3);
    }
    return 1;
}

} // namespace

void OpenLibrary(lua_State* L)
{
    static const luaL_Reg functions[] = {{"type", &Type},     {"copy", &Copy}, {"using", &Using},
                                         {"rawptr", &RawPtr}, {"isA", &IsA},   {"allTypes", &AllTypes},
                                         {nullptr, nullptr}};
    luaL_newlib(L, functions);
}

} // namespace ZEK
