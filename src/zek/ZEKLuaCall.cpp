/*
 * Holds Lua functions in the registry so that native code can call them later, and runs them in
 * protected mode with a message handler. The constructors take the reference through getFunc,
 * pushFunction puts the function back on the stack, and execute or executeWithHandler then runs it
 * and logs a failure.
 */
#include "zek/ZEKLuaCall.h"

#include "utils/LogMacros.h"
#include "zek/C_TLUABridge.h"
#include "zek/C_TScriptLimits.h"
#include "zek/ZEKErrorHandler.h"

namespace ZEK {

LuaCallBase::LuaCallBase(lua_State* L, int index)
    : m_L(L)
{
    getFunc(index);
}

LuaCallBase::LuaCallBase(lua_State* L, const char* globalName)
    : m_L(L)
{
    lua_getglobal(L, globalName);
    getFunc(-1);
    lua_pop(L, 1);
}

LuaCallBase::~LuaCallBase()
{
    // Releasing the reference needs an open state, so forgetState must come first when the state
    // has closed; it makes valid() false and this step is skipped.
    if (valid())
        luaL_unref(m_L, LUA_REGISTRYINDEX, m_ref);
}

void LuaCallBase::getFunc(int index)
{
    lua_pushvalue(m_L, index);
    if (lua_isfunction(m_L, -1)) {
        m_ref = luaL_ref(m_L, LUA_REGISTRYINDEX);
        return;
    }
    lua_pop(m_L, 1);
    LOG_ERROR(QStringLiteral("No Lua function was found at the index you provided ")
              + C_TLUABridge::lua_stacktrace(m_L));
}

void LuaCallBase::pushFunction() const
{
    if (valid())
        lua_rawgeti(m_L, LUA_REGISTRYINDEX, m_ref);
    else
        lua_pushnil(m_L);
}

namespace {

// The message handler of execute: the report is built only when a call fails,
// so a successful call allocates nothing for it.
int ExecuteMessageHandler(lua_State* L)
{
    DefaultErrorHandler handler;
    handler.process(L);
    return 1;
}

} // namespace

void LuaCallBase::pushMessageHandler(lua_State* L)
{
    lua_pushcfunction(L, &ExecuteMessageHandler);
}

int LuaCallBase::execute(int arguments, int results)
{
    // With the function at 3 and two arguments at 4 and 5, this gives 5 - 2 = 3. The handler is
    // inserted there and the function moves to 4, so results begin at 4 until removing the handler
    // shifts them down to 3.
    const int functionIndex = lua_gettop(m_L) - arguments;
    pushMessageHandler(m_L);
    lua_insert(m_L, functionIndex);
    const int status = executeWithHandler(functionIndex, arguments, results);
    lua_remove(m_L, functionIndex);
    return status;
}

int LuaCallBase::executeWithHandler(int handlerIndex, int arguments, int results)
{
    const int status = C_TScriptLimits::ProtectedCall(m_L, arguments, results, handlerIndex);
    if (status != LUA_OK) {
        std::size_t length = 0;
        // The type is tested first because lua_tolstring would turn a number into a string in
        // place, changing the error value left for the caller.
        const char* error = lua_type(m_L, -1) == LUA_TSTRING ? lua_tolstring(m_L, -1, &length) : nullptr;
        const QString text =
            error != nullptr ? QString::fromUtf8(error, static_cast<int>(length)) : QStringLiteral("Unknown Error");
        LOG_ERROR(text + C_TLUABridge::lua_stacktrace(m_L));
    }
    return status;
}

namespace Private {
void QStringArg::push(lua_State* L, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    lua_pushlstring(L, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
} // namespace Private

} // namespace ZEK

namespace ZEK::Private {
void LogUnknownClass(const char* typeName)
{
    LOG_ERROR(QStringLiteral("Unknown class %1").arg(QString::fromUtf8(typeName)));
}
} // namespace ZEK::Private
