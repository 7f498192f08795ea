/*
 * Keeps the bound classes, their names and the pointer casts between them, and connects them to
 * Lua states. Classes are owned by type id, while rename enters a name in both m_names and the
 * global namespace, which have to change together. registerZEK stores the manager's pointer in a
 * state's registry, where getInstance and the lookup of classes from Lua values find it. convert
 * answers casts from m_conversions, directly or through a search over several steps.
 */
#include "zek/ZEKManager.h"

#include <atomic>

#include "zek/ZEKLibrary.h"

namespace ZEK {

namespace {

Manager* g_defaultManager = nullptr;
std::atomic<std::uint64_t> g_managerSerial{0};
// Its address keys the manager in each state's registry (a faster lookup
// than the named field, which stays for readers of the registry).
const char g_managerKey = 0;
const char g_stateSentinelKey = 0;
// Only counts up, so a new state whose main thread reuses a closed one's address still gets a
// different serial.
std::uint64_t g_lastStateSerial = 0;

// The open states that registerZEK saw, by main thread. A sentinel in each
// registry removes its state when the state closes.
Map<lua_State*, std::uint64_t>& OpenStates()
{
    static Map<lua_State*, std::uint64_t> states;
    return states;
}

struct StateSentinel
{
    lua_State* mainThread;
};

int ForgetState(lua_State* L)
{
    auto* sentinel = static_cast<StateSentinel*>(lua_touserdata(L, 1));
    if (sentinel != nullptr)
        OpenStates().erase(sentinel->mainThread);
    return 0;
}

lua_State* MainThreadOf(lua_State* L)
{
    // Coroutines share the registry of their main thread, so this gives one key per state,
    // whichever coroutine does the registering.
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);
    lua_State* mainThread = lua_tothread(L, -1);
    lua_pop(L, 1);
    return mainThread;
}

} // namespace

Manager::Manager()
    : m_global(new Namespace("::"))
    , m_serial(++g_managerSerial)
{
}

Manager::~Manager() = default;

Manager* Manager::defaultManager()
{
    if (g_defaultManager == nullptr)
        g_defaultManager = new Manager();
    return g_defaultManager;
}

void Manager::destroyDefaultManager()
{
    delete g_defaultManager;
    g_defaultManager = nullptr;
}

Manager* Manager::getInstance(lua_State* L)
{
    lua_rawgetp(L, LUA_REGISTRYINDEX, &g_managerKey);
    auto* manager = static_cast<Manager*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return manager;
}

void Manager::registerZEK(lua_State* L)
{
    const int top = lua_gettop(L);
    lua_checkstack(L, 6);
    OpenLibrary(L); // the table "ZEK" with the library functions
    lua_pushvalue(L, -1);
    lua_setglobal(L, "ZEK");
    // The library table is searched first: a name it holds, such as "type", is found there, and
    // other names fall through __index to the global namespace.
    lua_newtable(L);
    m_global->push(L);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_settop(L, top);
    lua_pushlightuserdata(L, this);
    lua_setfield(L, LUA_REGISTRYINDEX, "ZEK::Manager");
    lua_pushlightuserdata(L, this);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &g_managerKey);

    lua_rawgetp(L, LUA_REGISTRYINDEX, &g_stateSentinelKey);
    // Registering again in the same state replaces the "ZEK" table and the manager pointer but
    // keeps the sentinel and the serial, so the state's identity doesn't change while it is open.
    const bool known = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (!known) {
        lua_State* mainThread = MainThreadOf(L);
        auto* sentinel = static_cast<StateSentinel*>(lua_newuserdata(L, sizeof(StateSentinel)));
        sentinel->mainThread = mainThread;
        lua_newtable(L);
        lua_pushcfunction(L, &ForgetState);
        // __gc has to be in the table before lua_setmetatable, because Lua marks an object for
        // finalization only if the field is present then. Set later, it wouldn't run at close and
        // the entry in OpenStates would remain.
        lua_setfield(L, -2, "__gc");
        lua_setmetatable(L, -2);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &g_stateSentinelKey);
        OpenStates()[mainThread] = ++g_lastStateSerial;
    }
}

std::uint64_t Manager::stateSerial(lua_State* mainThread)
{
    auto it = OpenStates().find(mainThread);
    // Serials start at 1, so 0 is free to mean that no open state is known for this thread.
    return it != OpenStates().end() ? it->second : 0;
}

ClassInfo* Manager::getClass(TypeHash id) const
{
    auto it = m_classes.find(id);
    return it != m_classes.end() ? it->second.get() : nullptr;
}

ClassInfo* Manager::getClass(std::string_view name) const
{
    auto it = m_names.find(name);
    return it != m_names.end() ? getClass(it->second) : nullptr;
}

ClassInfo* Manager::getClass(lua_State* L, int index)
{
    // Instances answer from their own record. Other tables are recognised by a "__class_ptr" in
    // their metatable, and for those a state without a registered manager yields null.
    if (InstanceBase* record = ClassInfo::instanceAt(L, index))
        return record->classInfo();
    if (lua_type(L, index) != LUA_TTABLE || !lua_getmetatable(L, index))
        return nullptr;
    lua_getfield(L, -1, "__class_ptr");
    void* pointer = lua_type(L, -1) == LUA_TLIGHTUSERDATA ? lua_touserdata(L, -1) : nullptr;
    lua_pop(L, 2);
    // The metatable is the script's to change: trust only class addresses.
    Manager* manager = getInstance(L);
    if (pointer == nullptr || manager == nullptr || !manager->ownsClass(pointer))
        return nullptr;
    return static_cast<ClassInfo*>(pointer);
}

ClassInfo* Manager::getOrCreateClass(TypeInfoWrapper type)
{
    if (ClassInfo* found = getClass(type.id))
        return found;
    auto* classInfo = new ClassInfo(this, type);
    m_classes[type.id].reset(classInfo);
    // ownsClass relies on this set to check a pointer by address alone, without reading through
    // it, so a class left out here would not be recognised from its Lua table.
    m_classAddresses.insert(classInfo);
    return classInfo;
}

bool Manager::ownsClass(const void* classInfo) const
{
    return m_classAddresses.find(classInfo) != m_classAddresses.end();
}

void Manager::rename(ClassInfo* classInfo, std::string_view name)
{
    // Holds a reference across the erase and the set below, so that taking the class out of the
    // global namespace can't destroy it halfway through.
    Ref<ClassInfo> keep(classInfo);
    const String& current = classInfo->name();
    auto it = m_names.find(std::string_view(current));
    // Only this class's own entry: another class may have taken the name since.
    if (it != m_names.end() && it->second == classInfo->typeId().id) {
        m_global->erase(current);
        m_names.erase(it);
    }
    m_global->set(name, classInfo);
    m_names[String(name)] = classInfo->typeId().id;
}

void Manager::set(std::string_view name, Object* object)
{
    m_global->set(name, object);
}

void Manager::addConversion(TypeHash from, TypeHash to, ConversionFunction function, Step step)
{
    m_conversions[{from, to}] = Conversion{function, step};
}

Manager::ConversionFunction Manager::upConversion(TypeHash from, TypeHash to) const
{
    auto it = m_conversions.find(std::make_pair(from, to));
    return it != m_conversions.end() && it->second.step == Step::Up ? it->second.function : nullptr;
}

void* Manager::convert(TypeHash from, TypeHash to, void* object) const
{
    if (object == nullptr)
        return nullptr;
    auto it = m_conversions.find(std::make_pair(from, to));
    // A direct conversion may still answer null, for instance when a checked downward cast doesn't
    // fit the object, and the search then looks for another route. Unchecked downward casts are
    // not taken here, since they would succeed whatever the object really is.
    if (it != m_conversions.end() && it->second.step != Step::UncheckedDown) {
        if (void* converted = it->second.function(object))
            return converted;
    }
    return recursiveConvert(from, to, 0, object);
}

void* Manager::recursiveConvert(TypeHash from, TypeHash to, TypeHash previous, void* object) const
{
    Visited onPath;
    if (previous != 0)
        onPath.insert(previous);
    return walk(from, to, from, object, onPath);
}

void* Manager::walk(TypeHash from, TypeHash to, TypeHash origin, void* object, Visited& onPath) const
{
    onPath.insert(from);
    // The map is ordered by source and then target, so the conversions of one source lie together.
    // With the keys (3,1), (3,7) and (5,2), a walk from 3 starts at (3,1) and stops at (5,2).
    for (auto it = m_conversions.lower_bound(std::make_pair(from, TypeHash(0)));
         it != m_conversions.end() && it->first.first == from; ++it) {
        const TypeHash next = it->first.second;
        const Conversion& conversion = it->second;
        // A blind downward cast is only sound back to the class the instance
        // was pushed as, which the walk never needs to re-enter.
        if (conversion.step == Step::UncheckedDown && next != origin)
            continue;
        // Skipping classes already on the path keeps pairs of upward and downward conversions from
        // looping forever. It also means that converting a class to itself gives null unless that
        // pair is registered.
        if (onPath.count(next) != 0)
            continue;
        void* converted = conversion.function(object);
        if (converted == nullptr)
            continue;
        if (next == to) {
            onPath.erase(from);
            return converted;
        }
        if (void* found = walk(next, to, origin, converted, onPath)) {
            onPath.erase(from);
            return found;
        }
    }
    // A class is blocked only while it is on the current path. Once removed, another branch can
    // pass through it with a differently converted pointer, which may succeed where this one
    // failed.
    onPath.erase(from);
    return nullptr;
}

bool Manager::copy(lua_State* from, int index, lua_State* to)
{
    lua_checkstack(to, 2);
    switch (lua_type(from, index)) {
    case LUA_TNIL: lua_pushnil(to); return true;
    case LUA_TBOOLEAN: lua_pushboolean(to, lua_toboolean(from, index)); return true;
    case LUA_TNUMBER: lua_pushnumber(to, lua_tonumber(from, index)); return true;
    case LUA_TSTRING: {
        std::size_t length = 0;
        const char* text = lua_tolstring(from, index, &length);
        lua_pushlstring(to, text, length);
        return true;
    }
    default: break;
    }
    InstanceBase* record = ClassInfo::instanceAt(from, index);
    Manager* target = getInstance(to);
    // The two states may have different managers, so the class is looked up by type id in the
    // target's manager. Without a match there, nil is pushed and false returned; exactly one value
    // lands on the target stack either way, and a real nil is told apart by the true result.
    if (record != nullptr && record->classInfo() != nullptr && target != nullptr) {
        ClassInfo* classInfo = target->getClass(record->classInfo()->typeId().id);
        const void* object = record->constObjectPtr();
        if (classInfo != nullptr && classInfo->instanceFactory() != nullptr && object != nullptr) {
            classInfo->push_copy(to, object);
            return true;
        }
    }
    lua_pushnil(to);
    return false;
}

} // namespace ZEK
