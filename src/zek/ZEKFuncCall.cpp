#include "zek/ZEKFuncCall.h"

#include "zek/C_TScriptLimits.h"

#include <cstdlib>

namespace ZEK {

TypeInfoWrapper FuncCall::typeInfo() const
{
    return TypeID<FuncCall>::Info();
}

void* FuncCall::castTo(TypeHash id)
{
    if (id == TypeID<FuncCall>::Hash())
        return this;
    return Object::castTo(id);
}

FuncCall* FuncCall::create(lua_CFunction function)
{
    return new LuaCFunction(function);
}

void FuncCall::setArgComment(std::size_t index, const char* comment)
{
    if (index < m_parameters.size())
        m_parameters[index].comment = comment;
}

void FuncCall::pushImplementation(lua_State* L)
{
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, &FuncCall::_call, 1);
}

int FuncCall::_call(lua_State* L)
{
    auto* function = static_cast<FuncCall*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (function == nullptr)
        std::abort();
    // A package's state counts this closure toward its next reading of the
    // clock as it is called (C_TScriptLimits' hook), as every other
    // function; and once more as it returns, so that a backend request it
    // was refused, or native work that ran past the call's time, ends the
    // call from here.
    const int results = function->invoke(L);
    C_TScriptLimits::CheckNativeTime(L);
    return results;
}

int LuaCFunction::invoke(lua_State* L)
{
    return luaL_error(L, "Code should never be reached %s:%d", __FILE__, __LINE__);
}

int LuaCFunction::callInPlace(lua_State* L)
{
    const int arguments = lua_gettop(L);
    push(L);
    lua_insert(L, 1);
    lua_call(L, arguments, LUA_MULTRET);
    return lua_gettop(L);
}

void LuaCFunction::pushImplementation(lua_State* L)
{
    // A closure rather than the bare function: a light C function is no
    // collectable value, and two wrappers of one function would share it.
    lua_pushnil(L);
    lua_pushcclosure(L, m_function, 1);
}

} // namespace ZEK
