// The package's finalizers: every "__gc" of the package runs as a bounded
// call from the program, and a script reaches no metatable whose "__gc" the
// VM would run as the script left it.

#include "zek/C_TLUABridge.h"

#include "utils/LogMacros.h"
#include "zek/C_TScriptLimits.h"
#include "zek/ScriptHelpers.h"

#include <lua.hpp>

namespace {

// Registry keys: the package's finalized tables, each with its sentinel
// (weak keys); the sentinels' metatable; the read-only views of native
// metatables by metatable (weak keys).
const char g_finalizedKey = 0;
const char g_sentinelMetaKey = 0;
const char g_viewsKey = 0;

// Finalizers that run inside a finalizer (one that collects): each level
// nests the collector's native frames on the thread's stack, which a
// finalizer making finalized objects and collecting would otherwise fill.
constexpr int kMaxNestedFinalizers = 8;
int g_finalizerNesting = 0;

void LogFinalizerError(const QString& text)
{
    if (I_TLog* log = GetLogInterface())
        log->ErrorScript(text);
}

// Gives the table at index its sentinel, unless it has one: a table is
// finalized once, as the VM does. The sentinel holds the table, and the
// table holds it through the weak-keyed registry table, so it goes with
// the table and brings the table back for its finalizer, as the VM brings
// back an object it finalizes.
void KeepSentinel(lua_State* L, int table)
{
    lua_rawgetp(L, LUA_REGISTRYINDEX, &g_finalizedKey);
    lua_pushvalue(L, table);
    lua_rawget(L, -2);
    if (!lua_isnil(L, -1)) {
        lua_pop(L, 2);
        return;
    }
    lua_pop(L, 1);
    lua_newuserdata(L, 0);
    lua_pushvalue(L, table);
    lua_setuservalue(L, -2);
    lua_pushvalue(L, table);
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
    // Marked for finalization only once it is kept: a refused allocation
    // above leaves nothing to finalize.
    lua_rawgetp(L, LUA_REGISTRYINDEX, &g_sentinelMetaKey);
    lua_setmetatable(L, -2);
    lua_pop(L, 2);
}

// setmetatable(table, metatable) as the base library's, but the VM never
// sees "__gc" in the metatable while it is set: the table is finalized
// through its sentinel instead.
int SetMetatableKeepingFinalizers(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    const int kind = lua_type(L, 2);
    luaL_argcheck(L, kind == LUA_TNIL || kind == LUA_TTABLE, 2, "nil or table expected");
    if (luaL_getmetafield(L, 1, "__metatable") != 0)
        return luaL_error(L, "cannot change a protected metatable");
    lua_settop(L, 2);
    // The key is made first: from here to the end nothing allocates, so the
    // collector cannot run while the field is out.
    lua_pushliteral(L, "__gc"); // 3
    lua_pushnil(L);             // 4: the metatable's finalizer field
    if (kind == LUA_TTABLE) {
        lua_pushvalue(L, 3);
        lua_rawget(L, 2);
        lua_replace(L, 4);
    }
    const bool finalized = !lua_isnil(L, 4);
    if (finalized) {
        KeepSentinel(L, 1);
        lua_pushvalue(L, 3);
        lua_pushnil(L);
        lua_rawset(L, 2);
    }
    lua_pushvalue(L, 2);
    lua_setmetatable(L, 1);
    if (finalized) {
        lua_pushvalue(L, 3);
        lua_pushvalue(L, 4);
        lua_rawset(L, 2);
    }
    lua_settop(L, 1);
    return 1;
}

int RefuseNativeMetatableChange(lua_State* L)
{
    return luaL_error(L, "the metatable of a native value cannot be changed");
}

// Whether the metatable at index serves native values: a userdata's (every
// one a script sees was made by the program), or a bound class's, which its
// instances share.
bool IsNativeValuesMetatable(lua_State* L, int value, int metatable)
{
    if (lua_type(L, value) == LUA_TUSERDATA)
        return true;
    lua_pushliteral(L, "__class_ptr");
    lua_rawget(L, metatable);
    const bool bound = lua_type(L, -1) == LUA_TLIGHTUSERDATA;
    lua_pop(L, 1);
    return bound;
}

// getmetatable(value) as the base library's, but a native value's
// metatable comes as a view that reads it and refuses writes (the same view
// each time, so that metatables still compare).
int GetMetatableWithViews(lua_State* L)
{
    luaL_checkany(L, 1);
    lua_settop(L, 1);
    if (lua_getmetatable(L, 1) == 0) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushliteral(L, "__metatable");
    lua_rawget(L, 2);
    if (!lua_isnil(L, -1))
        return 1;
    lua_pop(L, 1);
    if (!IsNativeValuesMetatable(L, 1, 2))
        return 1;
    lua_rawgetp(L, LUA_REGISTRYINDEX, &g_viewsKey); // 3
    lua_pushvalue(L, 2);
    lua_rawget(L, 3);
    if (!lua_isnil(L, -1))
        return 1;
    lua_pop(L, 1);
    lua_newtable(L); // 4: the view
    lua_createtable(L, 0, 3);
    lua_pushvalue(L, 2);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, &RefuseNativeMetatableChange);
    lua_setfield(L, -2, "__newindex");
    lua_pushboolean(L, 0);
    lua_setfield(L, -2, "__metatable");
    lua_setmetatable(L, 4);
    lua_pushvalue(L, 2);
    lua_pushvalue(L, 4);
    lua_rawset(L, 3);
    return 1;
}

} // namespace

void C_TLUABridge::InstallFinalizers()
{
    lua_State* L = m_state;
    for (const char* key : {&g_finalizedKey, &g_viewsKey}) {
        lua_newtable(L);
        lua_createtable(L, 0, 1);
        lua_pushliteral(L, "k");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        lua_rawsetp(L, LUA_REGISTRYINDEX, key);
    }
    lua_createtable(L, 0, 1);
    lua_pushlightuserdata(L, this);
    lua_pushcclosure(L, &RunFinalizer, 1);
    lua_setfield(L, -2, "__gc");
    lua_rawsetp(L, LUA_REGISTRYINDEX, &g_sentinelMetaKey);
    lua_pushcfunction(L, &SetMetatableKeepingFinalizers);
    lua_setglobal(L, "setmetatable");
    lua_pushcfunction(L, &GetMetatableWithViews);
    lua_setglobal(L, "getmetatable");
}

int C_TLUABridge::RunFinalizer(lua_State* L)
{
    auto* bridge = static_cast<C_TLUABridge*>(lua_touserdata(L, lua_upvalueindex(1)));
    C_TScriptLimits* limits = C_TScriptLimits::Of(L);
    // A disabled state runs no code of the package again; a call already
    // past its bound would stop the finalizer at its first look.
    if (bridge == nullptr || limits == nullptr || limits->Disabled() || (limits->InCall() && limits->Overran()))
        return 0;
    lua_settop(L, 1);
    lua_getuservalue(L, 1); // 2: the table
    if (!lua_istable(L, 2) || lua_getmetatable(L, 2) == 0)
        return 0;
    lua_pushliteral(L, "__gc");
    lua_rawget(L, 3); // 4
    if (lua_type(L, 4) != LUA_TFUNCTION)
        return 0;
    if (g_finalizerNesting >= kMaxNestedFinalizers) {
        if (!bridge->m_finalizersTooDeepLogged) {
            bridge->m_finalizersTooDeepLogged = true;
            LOG_ERROR(QStringLiteral("C_TLUABridge > finalizers of the table %1 nested more than %2 deep; the deeper "
                                     "ones do not run")
                          .arg(bridge->m_tableName)
                          .arg(kMaxNestedFinalizers));
        }
        return 0;
    }
    // The collector runs this with the hooks of its thread off; a thread of
    // its own has them on.
    lua_State* thread = lua_newthread(L);
    lua_pushvalue(L, 4);
    lua_pushvalue(L, 2);
    lua_xmove(L, thread, 2);
    ++g_finalizerNesting;
    const int code = C_TScriptLimits::ProtectedCall(thread, 1, 0, 0);
    --g_finalizerNesting;
    if (code != LUA_OK)
        bridge->FinalizerFailed(thread, limits->Overran());
    return 0;
}

void C_TLUABridge::FinalizerFailed(lua_State* thread, bool ranPast)
{
    const QString line = QStringLiteral("SYSTEM > LUA error during a finalizer (__gc) execution : ");
    if (ranPast) {
        LogFinalizerError(line + GetDebugInfo(thread));
        LOG_ERROR(QStringLiteral("C_TLUABridge > a finalizer of the table %1 ran past its bound; the table is "
                                 "disabled: none of its functions runs again")
                      .arg(m_tableName));
        if (m_limits != nullptr)
            m_limits->Disable(C_TScriptLimits::eStop::Overruns);
        return;
    }
    // The first error of the package's finalizers: a table may have many.
    if (m_finalizerErrorLogged)
        return;
    m_finalizerErrorLogged = true;
    LogFinalizerError(line + GetDebugInfo(thread));
}
