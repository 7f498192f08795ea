/*
 * Keeps one Lua representation per object and state, and ties the object's life to it. push looks
 * the object up in one registry table and, on a miss, builds the representation and files a guard
 * userdata for it in a second table. When Lua collects the representation the guard goes with it,
 * and the guard's finalizer gives back the reference that push took.
 */
#include "zek/ZEKObject.h"

#include <cstdlib>

#include "utils/LogMacros.h"

namespace ZEK {

namespace {

// Holds one reference of an object for as long as its representation lives.
struct ObjectGuard
{
    Object* object;
};

// Leaves the objects table on the stack in both cases. It is stored last, so finding it implies
// that the references table exists too.
void PushRegistryTables(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, kObjectsKey);
    if (!lua_isnil(L, -1))
        return;
    lua_pop(L, 1);
    lua_newtable(L); // representations by object, weak values
    lua_newtable(L);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_newtable(L); // guards by representation, weak keys
    lua_newtable(L);
    lua_pushliteral(L, "k");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_setfield(L, LUA_REGISTRYINDEX, kReferencesKey);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, kObjectsKey);
}

} // namespace

TypeInfoWrapper Object::typeInfo() const
{
    return TypeID<Object>::Info();
}

void* Object::castTo(TypeHash id)
{
    return id == TypeID<Object>::Hash() ? this : nullptr;
}

Object::~Object() = default;

void Object::unref()
{
    if (m_refCount <= 0) {
        LOG_ERROR(QStringLiteral("ZEK::Object::unref > reference count already 0"));
        std::abort();
    }
    if (--m_refCount == 0)
        delete this;
}

void Object::onCollected(lua_State*)
{
}

void Object::push(lua_State* L)
{
    lua_checkstack(L, 8);
    PushRegistryTables(L);
    lua_rawgetp(L, -1, this);
    if (!lua_isnil(L, -1)) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);

    const int before = lua_gettop(L);
    pushImplementation(L);
    const int added = lua_gettop(L) - before;
    if (added != 1)
        luaL_error(L, "Error on Object::push the current stack has %d elments and should have only one.", added);

    lua_pushvalue(L, -1);
    // The weak value makes this entry read nil once the representation is collected, so the next
    // push builds a new one.
    lua_rawsetp(L, -3, this);

    lua_getfield(L, LUA_REGISTRYINDEX, kReferencesKey);
    lua_pushvalue(L, -2);
    auto* guard = static_cast<ObjectGuard*>(lua_newuserdata(L, sizeof(ObjectGuard)));
    guard->object = this;
    ref();
    // __gc has to be in the metatable before lua_setmetatable, because Lua marks a userdata for
    // finalization at that call.
    if (luaL_newmetatable(L, kObjectGuardMeta) != 0) {
        lua_pushcfunction(L, &Object::GC_callback);
        lua_setfield(L, -2, "__gc");
    }
    lua_setmetatable(L, -2);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    lua_remove(L, -2);
}

int Object::GC_callback(lua_State* L)
{
    auto* guard = static_cast<ObjectGuard*>(luaL_checkudata(L, 1, kObjectGuardMeta));
    if (Object* object = guard->object) {
        // Cleared first so that a second run releases nothing; onCollected comes before unref,
        // which may delete the object.
        guard->object = nullptr;
        object->onCollected(L);
        object->unref();
    }
    return 0;
}

} // namespace ZEK
