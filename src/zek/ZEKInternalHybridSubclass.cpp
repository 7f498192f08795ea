/*
 * Lets scripts extend a native hybrid class. Functions assigned to the subclass table are wrapped
 * and stored in its cache, and calling the table runs the base class's constructor, then attaches
 * the resulting object to the Lua state and links it to this subclass. The base class is required,
 * and a reference to it is held from construction to destruction.
 */
#include "zek/ZEKInternalHybridSubclass.h"

#include <cstdlib>

#include "zek/ZEKClassInfo.h"
#include "zek/ZEKFuncCall.h"
#include "zek/ZEKHybridBase.h"

namespace ZEK {

InternalHybridSubclass::InternalHybridSubclass(ClassInfo* base)
    : Table("")
    , m_base(base)
{
    if (m_base == nullptr)
        std::abort();
    m_base->ref();
}

InternalHybridSubclass::~InternalHybridSubclass()
{
    m_base->unref();
}

int InternalHybridSubclass::__newindex(lua_State* L)
{
    lua_settop(L, 3);
    const char* key = luaL_checkstring(L, 2);
    if (!lua_isfunction(L, 3))
        return luaL_error(L, "Only functions can be added to hybrid classes (invalid %s of type %s)", key,
                          luaL_typename(L, 3));
    lua_pushcclosure(L, &HybridBase::call_lua_method, 1);
    lua_rawset(L, cacheIndex());
    return 0;
}

int InternalHybridSubclass::__call(lua_State* L)
{
    FuncCall* constructor = m_base->constructor();
    if (constructor == nullptr)
        return luaL_error(L, "ClassInfo '%s' is abstract ( or doesn't have a constructor ) ", m_base->name().c_str());
    // Slot 1 holds the called table, so a call with two values has a top of 3 and two arguments;
    // the constructor then replaces the table, directly below them as lua_call requires.
    const int arguments = lua_gettop(L) - 1;
    constructor->push(L);
    lua_replace(L, 1);
    lua_call(L, arguments, LUA_MULTRET);
    const int results = lua_gettop(L);
    HybridBase* hybrid = results > 0 ? HybridBase::hybridAt(L, 1) : nullptr;
    if (hybrid == nullptr)
        return luaL_error(L, "Output(1) of constructor should be an HybridBase instance");
    hybrid->attach(L);
    hybrid->setSubclass(this);
    return results;
}

} // namespace ZEK
