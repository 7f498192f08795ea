/*
 * Lets scripts add fields and methods to native objects, and native code call those methods.
 * Native calls go through methodCall, which caches what pushMethod finds; script accesses arrive
 * at the four metamethods installed by registerAsHybrid. Both paths search the script subclass
 * before the class's "__hybrid" table. The field table and the reused self instance are registry
 * references of the attached state, so attach() comes before any lookup, and unAttach() frees them
 * only while that state is still open.
 */
#include "zek/ZEKHybridBase.h"

#include <cstdlib>

#include "utils/LogMacros.h"
#include "zek/C_TLUABridge.h"
#include "zek/ZEKArgs.h"
#include "zek/ZEKFuncCall.h"
#include "zek/ZEKInternalHybridSubclass.h"
#include "zek/ZEKLuaCall.h"
#include "zek/ZEKManager.h"

namespace ZEK {

// Coroutines of one state share its registry, so each of them yields the same pointer here. That
// makes the result fit for comparing states, and it outlives a coroutine that gets collected.
lua_State* MainThread(lua_State* L)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
    lua_State* mainThread = lua_tothread(L, -1);
    lua_pop(L, 1);
    return mainThread;
}

HybridBase::HybridBase() = default;

HybridBase::~HybridBase()
{
    unAttach();
}

void HybridBase::attach(lua_State* L)
{
    lua_State* mainThread = MainThread(L);
    // Only a different state is refused. Attaching again to the same one goes on and gives the
    // object an empty field table, while cached methods and the self instance stay.
    if (m_L != nullptr && m_L != mainThread) {
        LOG_ERROR(QStringLiteral("Trying to reattach an Hybrid instance ") + C_TLUABridge::lua_stacktrace(m_L));
        return;
    }
    // Attached again to its own state: the earlier field table goes.
    if (m_L != nullptr && m_data != LUA_NOREF)
        luaL_unref(m_L, LUA_REGISTRYINDEX, m_data);
    m_L = mainThread;
    m_stateSerial = Manager::stateSerial(mainThread);
    lua_newtable(L);
    m_data = luaL_ref(L, LUA_REGISTRYINDEX);
}

// The pointer alone proves nothing, since a new state may be allocated at the address of a closed
// one; the serial recorded by attach() must match too. A serial of 0 counts as closed.
bool HybridBase::stateOpen() const
{
    return m_L != nullptr && m_stateSerial != 0 && Manager::stateSerial(m_L) == m_stateSerial;
}

void HybridBase::unAttach()
{
    // Decided once, before the members it depends on are reset. Resetting them at the end lets the
    // destructor follow an explicit unAttach() without releasing anything twice.
    const bool open = stateOpen();
    if (open) {
        clearMethodMap();
    } else {
        // The state is gone: its references went with it.
        for (auto& entry : m_methods)
            if (entry.second != nullptr)
                entry.second->forgetState();
        clearMethodMap();
    }
    setSubclass(nullptr);
    if (m_L != nullptr && m_data != LUA_NOREF && open)
        luaL_unref(m_L, LUA_REGISTRYINDEX, m_data);
    if (m_L != nullptr && m_self != LUA_NOREF && open)
        luaL_unref(m_L, LUA_REGISTRYINDEX, m_self);
    m_data = LUA_NOREF;
    m_self = LUA_NOREF;
    m_L = nullptr;
    m_stateSerial = 0;
}

void HybridBase::clearMethodMap()
{
    // The map is emptied before the first unref, so code reached from there never sees a
    // half-released cache. A call that is running survives, because callMethod holds its own
    // reference.
    Map<String, LuaCallBase*> methods;
    methods.swap(m_methods);
    for (auto& entry : methods)
        if (entry.second != nullptr)
            entry.second->unref();
}

void HybridBase::setSubclass(InternalHybridSubclass* subclass)
{
    // Counting the new subclass first keeps it alive when it is the one already set.
    if (subclass != nullptr)
        subclass->ref();
    InternalHybridSubclass* old = m_subclass;
    m_subclass = subclass;
    if (old != nullptr)
        old->unref();
}

bool HybridBase::getMethod(const char* name) const
{
    if (m_L == nullptr) {
        LOG_ERROR(QStringLiteral("HybridBase::getMethod() Hybrid instance not attached "));
        return false;
    }
    return pushMethod(m_L, name);
}

// With a table on top of the stack: leaves its field `name` alone above
// `top` and answers true, or answers false with the stack for the caller to
// reset (no table, or no such field).
static bool TakeField(lua_State* L, int top, const char* name)
{
    if (!lua_istable(L, -1))
        return false;
    lua_getfield(L, -1, name);
    if (lua_isnil(L, -1))
        return false;
    // With top 3, the subclass, its metatable, the cache and the field sit at 4 to 7; the field
    // moves down to 4 and the rest is cut off.
    lua_replace(L, top + 1);
    lua_settop(L, top + 1);
    return true;
}

bool HybridBase::pushMethod(lua_State* L, const char* name) const
{
    const int top = lua_gettop(L);
    lua_checkstack(L, 6);
    // Searched first, so a subclass method hides the class's method of the same name.
    if (m_subclass != nullptr) {
        m_subclass->push(L);
        if (lua_getmetatable(L, -1)) {
            lua_getfield(L, -1, "__indexCache");
            if (TakeField(L, top, name))
                return true;
        }
        lua_settop(L, top);
    }
    if (lua_gettop(L) != top)
        LOG_WARNING(QStringLiteral("Invalid Stack"));
    if (ClassInfo* classInfo = classDescription()) {
        classInfo->pushMetatable(L);
        lua_getfield(L, -1, "__hybrid");
        if (TakeField(L, top, name))
            return true;
    }
    lua_settop(L, top);
    return false;
}

LuaCallBase* HybridBase::methodCall(const char* name)
{
    LuaCallBase* call = nullptr;
    auto it = m_methods.find(std::string_view(name));
    if (it != m_methods.end()) {
        call = it->second;
    } else {
        if (getMethod(name)) {
            // Native calls go straight to the script function: the checks of
            // its wrapper (object attached to this state) hold already.
            if (lua_tocfunction(m_L, -1) == &HybridBase::call_lua_method && lua_getupvalue(m_L, -1, 1) != nullptr)
                lua_replace(m_L, -2);
            call = new LuaCallBase(m_L, -1);
            lua_pop(m_L, 1);
            // A value that is no function counts as no method.
            if (!call->valid()) {
                call->unref();
                call = nullptr;
            }
        }
        // A miss is cached too: the null stays under this name until clearMethodMap() runs, and
        // each later request logs the error again without a new lookup. The map owns the call; the
        // caller gets a borrowed pointer.
        m_methods.emplace(String(name), call);
    }
    if (call == nullptr)
        LOG_ERROR(QStringLiteral("Invalid method ") + QString::fromUtf8(name) + C_TLUABridge::lua_stacktrace(m_L));
    return call;
}

void HybridBase::pushSelf(lua_State* L, ClassInfo* classInfo, void* object)
{
    if (m_self != LUA_NOREF) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_self);
        // A script may have finalized it ("__gc") or the object moved on.
        InstanceBase* record = ClassInfo::instanceAt(L, -1);
        if (record != nullptr && record->classInfo() == classInfo && record->objectPtr() == object)
            return;
        lua_pop(L, 1);
    }
    classInfo->push_ptr(L, object);
    // Storing pops one value, so the duplicate goes to the registry and the original stays as the
    // result. A stale instance is overwritten in its slot, which keeps the registry from growing.
    lua_pushvalue(L, -1);
    if (m_self == LUA_NOREF)
        m_self = luaL_ref(L, LUA_REGISTRYINDEX);
    else
        lua_rawseti(L, LUA_REGISTRYINDEX, m_self);
}

void HybridBase::registerAsHybrid(ClassInfo* classInfo)
{
    classInfo->setClass__newindex(FuncCall::create(&HybridBase::class__newindex));
    classInfo->setClass__index(FuncCall::create(&HybridBase::class__index));
    classInfo->setObject__index(FuncCall::create(&HybridBase::object__index));
    classInfo->setObject__newindex(FuncCall::create(&HybridBase::object__newindex));
    classInfo->setHybrid(true);
}

void HybridBase::setMethod(lua_State* L, ClassInfo* classInfo)
{
    if (lua_type(L, -2) != LUA_TSTRING || !lua_isfunction(L, -1))
        std::abort(); // callers check key and value
    classInfo->pushMetatable(L);
    lua_getfield(L, -1, "__hybrid");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_setfield(L, -3, "__hybrid");
    }
    // key function meta hybrid -> hybrid[key] = function
    lua_insert(L, -4);
    // The insert left hybrid, key, function, meta; without meta on top, the table is at -3, where
    // lua_rawset needs it.
    lua_pop(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

HybridBase* HybridBase::hybridAt(lua_State* L, int index)
{
    ClassInfo* hybridClass = Private::ClassArg<HybridBase>::find(L);
    if (hybridClass == nullptr || ClassInfo::instanceAt(L, index) == nullptr)
        return nullptr;
    // A cast from void* adjusts no address, so the pointer must already be that of the HybridBase
    // part; hence the lookup through HybridBase's class, not the object's own.
    return static_cast<HybridBase*>(const_cast<void*>(hybridClass->get_const_ptr(L, index)));
}

HybridBase* get_hybrid(lua_State* L, int index)
{
    ClassInfo* hybridClass = Private::ClassArg<HybridBase>::require(L);
    index = lua_absindex(L, index);
    if (const void* object = hybridClass->get_const_ptr(L, index))
        return static_cast<HybridBase*>(const_cast<void*>(object));
    if (lua_type(L, index) == LUA_TUSERDATA) {
        if (ClassInfo::instanceAt(L, index) == nullptr)
            luaL_error(L, "Invalid Hybrid object (index=%d) userdata (NOT REGISTERED WITH ZEK) %p", index,
                       lua_touserdata(L, index));
        luaL_error(L, "Invalid Hybrid object (index=%d)  %p", index, lua_touserdata(L, index));
    }
    luaL_error(L, "Invalid Hybrid object (index=%d) found %s", index, luaL_typename(L, index));
    return nullptr;
}

int HybridBase::call_lua_method(lua_State* L)
{
    HybridBase* hybrid = get_hybrid(L, 1);
    if (hybrid->m_L == nullptr)
        return luaL_error(L, "Instance(%p) not attached to any lua_State...", static_cast<void*>(hybrid));
    if (hybrid->m_L != MainThread(L))
        return luaL_error(L, "This instance(%p) is attached to another lua_State(%p)", static_cast<void*>(hybrid),
                          static_cast<void*>(hybrid->m_L));
    // A call with the object and two values has 3 arguments: the function goes in at 1 and they
    // move to 2 to 4. lua_call consumes them all, so whatever remains is the results.
    const int arguments = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, arguments, LUA_MULTRET);
    return lua_gettop(L);
}

int HybridBase::class__newindex(lua_State* L)
{
    lua_settop(L, 3);
    ClassInfo* classInfo = ClassInfo::isClassTable(L, 1) ? Manager::getClass(L, 1) : nullptr;
    if (classInfo == nullptr)
        return luaL_error(L, "Invalid Class at #1");
    if (lua_type(L, 2) != LUA_TSTRING || !lua_isfunction(L, 3))
        return luaL_error(L,
                          "hybrid instances can only have new methods (functions) indexed by strings ( called with: "
                          "class[ (%s) ] = (%s) )",
                          luaL_typename(L, 2), luaL_typename(L, 3));
    // The closure takes the function off the stack as its upvalue, leaving key and closure as the
    // top pair that setMethod demands.
    lua_pushcclosure(L, &HybridBase::call_lua_method, 1);
    setMethod(L, classInfo);
    return 0;
}

int HybridBase::class__index(lua_State* L)
{
    lua_settop(L, 2);
    ClassInfo* classInfo = ClassInfo::isClassTable(L, 1) ? Manager::getClass(L, 1) : nullptr;
    if (classInfo == nullptr)
        return luaL_error(L, "Expected a valid class.");
    // A number key is converted in place, so the subclass is cached under the text: 5 becomes "5".
    const char* key = luaL_checkstring(L, 2);
    if (classInfo->constructor() == nullptr)
        return luaL_error(L, "Hybrid Class(%s) doesn't have constructor. You can not subclass(%s) from it",
                          classInfo->name().c_str(), key);
    auto* subclass = new InternalHybridSubclass(classInfo);
    subclass->push(L);
    lua_pushvalue(L, 2);
    lua_pushvalue(L, 3);
    Table::setCache(L);
    return 1;
}

namespace {

// The hybrid at 1 for a field access from L, or a Lua error.
HybridBase* FieldOwner(lua_State* L)
{
    // luaL_error does not return, so the checks below can rely on a non-null hybrid.
    HybridBase* hybrid = HybridBase::hybridAt(L, 1);
    if (hybrid == nullptr)
        luaL_error(L, "Invalid instance at #1");
    if (hybrid->attachedState() == nullptr)
        luaL_error(L, "Hybrid instance not attached or invalid method");
    if (hybrid->attachedState() != MainThread(L))
        luaL_error(L, "Can not use that object outside its lua_state(%p)", static_cast<void*>(hybrid->attachedState()));
    return hybrid;
}

} // namespace

int HybridBase::object__index(lua_State* L)
{
    lua_settop(L, 2);
    HybridBase* hybrid = FieldOwner(L);
    const int keyType = lua_type(L, 2);
    if (keyType != LUA_TSTRING && keyType != LUA_TNUMBER) {
        lua_pushnil(L);
        return 1;
    }
    // Converts a number at index 2 in place, so obj[1] and obj["1"] reach the same field, matching
    // object__newindex.
    const char* key = lua_tostring(L, 2);
    lua_rawgeti(L, LUA_REGISTRYINDEX, hybrid->m_data);
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, 2);
        lua_rawget(L, -2);
        if (!lua_isnil(L, -1))
            return 1;
    }
    // Only nil falls through to the methods: a field holding false hides a method, and assigning
    // nil uncovers it. Index 2 stays because key points into that string.
    lua_settop(L, 2);
    if (!hybrid->pushMethod(L, key))
        lua_pushnil(L);
    return 1;
}

int HybridBase::object__newindex(lua_State* L)
{
    lua_settop(L, 3);
    HybridBase* hybrid = FieldOwner(L);
    // Called for its effect on the stack: the number key becomes the string object__index will
    // look for.
    if (lua_type(L, 2) == LUA_TNUMBER)
        lua_tostring(L, 2);
    lua_rawgeti(L, LUA_REGISTRYINDEX, hybrid->m_data);
    if (!lua_istable(L, -1))
        return luaL_error(L, "Hybrid instance not attached or invalid method");
    lua_insert(L, 2);
    lua_rawset(L, 2);
    return 0;
}

} // namespace ZEK
