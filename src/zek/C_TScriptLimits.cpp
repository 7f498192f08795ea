#include "zek/C_TScriptLimits.h"

#include "utils/LogMacros.h"
#include "zek/C_TPatternCost.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>
#include <cstring>

#include <lua.hpp>

namespace {

// Calls the wrapped function (upvalue 1) and re-raises its caught error when
// the state overran its instructions: a script cannot outlast its bound by
// catching the error. The continuation keeps yields across pcall working.
int FinishCatching(lua_State* L)
{
    const C_TScriptLimits* limits = C_TScriptLimits::Of(L);
    if (limits != nullptr && limits->Overran() && lua_gettop(L) >= 1 && !lua_toboolean(L, 1)) {
        lua_settop(L, 2);
        return lua_error(L);
    }
    return lua_gettop(L);
}

int CatchUnlessOverran(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_callk(L, lua_gettop(L) - 1, LUA_MULTRET, 0, &FinishCatching);
    return FinishCatching(L);
}

void WrapCatcher(lua_State* L, int table, const char* name)
{
    lua_getfield(L, table, name);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushcclosure(L, &CatchUnlessOverran, 1);
    lua_setfield(L, table, name);
}

// string.find, match, gmatch and gsub (upvalue 1, the library's own; upvalue
// 2 true for find, whose fourth argument asks for a plain search): a
// pattern whose matching may cost more steps than a call may run
// instructions is refused before it starts, since no instruction count
// reaches into the matcher.
int BoundedPattern(lua_State* L)
{
    C_TScriptLimits* limits = C_TScriptLimits::Of(L);
    std::size_t subjectLength = 0;
    std::size_t patternLength = 0;
    const char* subject = lua_type(L, 1) == LUA_TSTRING ? lua_tolstring(L, 1, &subjectLength) : nullptr;
    const char* pattern = lua_type(L, 2) == LUA_TSTRING ? lua_tolstring(L, 2, &patternLength) : nullptr;
    const bool plain = lua_toboolean(L, lua_upvalueindex(2)) && lua_toboolean(L, 4);
    if (limits != nullptr && subject != nullptr && pattern != nullptr && !plain) {
        const double cost =
            C_TPatternCost::Estimate(QByteArray::fromRawData(subject, static_cast<int>(subjectLength)),
                                     QByteArray::fromRawData(pattern, static_cast<int>(patternLength)), false);
        if (!limits->AcceptsPattern(cost))
            return luaL_error(L, "pattern refused: matching it against a text of %d bytes could outlast a call",
                              static_cast<int>(subjectLength));
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

} // namespace

C_TScriptLimits::C_TScriptLimits(long long maxInstructions, std::size_t maxBytes)
    : m_maxInstructions(maxInstructions)
    , m_maxBytes(maxBytes)
    , m_left(maxInstructions)
{
}

lua_State* C_TScriptLimits::NewState()
{
    lua_State* L = lua_newstate(&Allocate, this);
    if (L == nullptr)
        return nullptr;
    lua_atpanic(L, [](lua_State* state) {
        LOG_ERROR(QStringLiteral("C_TScriptLimits > unprotected Lua error: ")
                  + QString::fromUtf8(lua_tostring(state, -1)));
        return 0;
    });
    // Coroutines take the hook of the thread that makes them.
    lua_sethook(L, &CountHook, LUA_MASKCOUNT, kHookStep);
    return L;
}

C_TScriptLimits* C_TScriptLimits::Of(lua_State* L)
{
    void* self = nullptr;
    return lua_getallocf(L, &self) == &Allocate ? static_cast<C_TScriptLimits*>(self) : nullptr;
}

int C_TScriptLimits::ProtectedCall(lua_State* L, int arguments, int results, int handler)
{
    C_TScriptLimits* limits = Of(L);
    if (limits == nullptr)
        return lua_pcall(L, arguments, results, handler);
    if (limits->m_depth == 0 && limits->Disabled()) {
        // As a call that raised: the function and its arguments give way to
        // the message.
        lua_pop(L, arguments + 1);
        lua_pushliteral(L, "script disabled: its calls kept running past their bound");
        return LUA_ERRRUN;
    }
    if (limits->m_depth++ == 0) {
        limits->m_left = limits->m_maxInstructions;
        limits->m_overrunCounted = false;
    }
    const int status = lua_pcall(L, arguments, results, handler);
    --limits->m_depth;
    return status;
}

void C_TScriptLimits::BoundPatternFunctions(lua_State* L)
{
    lua_getglobal(L, "string");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    for (const char* name : {"find", "match", "gmatch", "gsub"}) {
        lua_getfield(L, -1, name);
        if (!lua_isfunction(L, -1)) {
            lua_pop(L, 1);
            continue;
        }
        lua_pushboolean(L, std::strcmp(name, "find") == 0);
        lua_pushcclosure(L, &BoundedPattern, 2);
        lua_setfield(L, -2, name);
    }
    lua_pop(L, 1);
}

bool C_TScriptLimits::AcceptsPattern(double cost)
{
    if (cost <= static_cast<double>(m_maxInstructions))
        return true;
    if (!m_patternLogged) {
        m_patternLogged = true;
        LOG_ERROR(QStringLiteral("C_TScriptLimits > a script's pattern could run past %1 steps on its text; it is "
                                 "refused")
                      .arg(m_maxInstructions));
    }
    return false;
}

void C_TScriptLimits::KeepOverrunsUncaught(lua_State* L)
{
    lua_pushglobaltable(L);
    WrapCatcher(L, lua_gettop(L), "pcall");
    WrapCatcher(L, lua_gettop(L), "xpcall");
    lua_getfield(L, -1, "coroutine");
    if (lua_istable(L, -1))
        WrapCatcher(L, lua_gettop(L), "resume");
    lua_pop(L, 2);
}

void* C_TScriptLimits::Allocate(void* self, void* block, std::size_t oldSize, std::size_t newSize)
{
    auto* limits = static_cast<C_TScriptLimits*>(self);
    // Without a block, oldSize names the kind of object to make.
    const std::size_t held = block != nullptr ? oldSize : 0;
    if (newSize == 0) {
        std::free(block);
        limits->m_usedBytes -= held;
        return nullptr;
    }
    if (newSize > held && limits->m_usedBytes - held + newSize > limits->m_maxBytes) {
        if (!limits->m_memoryLogged) {
            limits->m_memoryLogged = true;
            LOG_ERROR(QStringLiteral("C_TScriptLimits > a script asked for more than %1 MiB; it is refused")
                          .arg(limits->m_maxBytes >> 20));
        }
        return nullptr;
    }
    void* grown = std::realloc(block, newSize);
    if (grown != nullptr)
        limits->m_usedBytes = limits->m_usedBytes - held + newSize;
    return grown;
}

void C_TScriptLimits::CountHook(lua_State* L, lua_Debug* /*debug*/)
{
    C_TScriptLimits* limits = Of(L);
    if (limits == nullptr)
        return;
    limits->m_left -= kHookStep;
    if (limits->m_left > 0)
        return;
    if (!limits->m_overrunCounted) {
        limits->m_overrunCounted = true;
        if (++limits->m_overruns == kMaxOverruns)
            LOG_ERROR(QStringLiteral("C_TScriptLimits > a script ran past its bound in %1 calls; it is disabled: "
                                     "none of its functions runs again")
                          .arg(kMaxOverruns));
    }
    if (!limits->m_instructionsLogged) {
        limits->m_instructionsLogged = true;
        LOG_ERROR(QStringLiteral("C_TScriptLimits > a script ran past %1 Lua instructions in one call; it is stopped")
                      .arg(limits->m_maxInstructions));
    }
    luaL_error(L, "script stopped: more than %d million instructions in one call",
               static_cast<int>(limits->m_maxInstructions / 1000000));
}
