#include "zek/ZEKClassInfo.h"

#include <cstring>

#include "zek/ZEKFuncCall.h"
#include "zek/ZEKHybridBase.h"
#include "zek/ZEKManager.h"

namespace ZEK {

ClassInfo::ClassInfo(Manager* manager, TypeInfoWrapper type)
    : Namespace("::")
    , m_manager(manager)
    , m_type(type)
    , m_name(type.name)
{
}

ClassInfo::~ClassInfo()
{
    delete m_factory;
}

TypeInfoWrapper ClassInfo::typeInfo() const
{
    return TypeID<ClassInfo>::Info();
}

void* ClassInfo::castTo(TypeHash id)
{
    if (id == TypeID<ClassInfo>::Hash() || id == TypeID<Namespace>::Hash())
        return this;
    return Table::castTo(id);
}

void ClassInfo::setName(std::string_view name)
{
    m_manager->rename(this, name);
    m_name = String(name);
}

void ClassInfo::setInstanceFactory(InstanceFactory* factory)
{
    if (factory == m_factory)
        return;
    delete m_factory;
    m_factory = factory;
}

void ClassInfo::setConstructor(FuncCall* function)
{
    m_constructor.reset(function);
}
void ClassInfo::setClass__index(FuncCall* function)
{
    m_class__index.reset(function);
}
void ClassInfo::setClass__newindex(FuncCall* function)
{
    m_class__newindex.reset(function);
}
void ClassInfo::setObject__index(FuncCall* function)
{
    m_object__index.reset(function);
}
void ClassInfo::setObject__newindex(FuncCall* function)
{
    m_object__newindex.reset(function);
}
void ClassInfo::set__eq(FuncCall* function)
{
    m_eq.reset(function);
}

FuncCall* ClassInfo::constructor() const
{
    return m_constructor.get();
}

void ClassInfo::addBase(ClassInfo* base)
{
    if (base == nullptr || base == this)
        std::abort(); // a class is never its own base
    m_bases[base->typeId().id] = base;
}

bool ClassInfo::isSubClassOf(const ClassInfo* other) const
{
    // Iterative with a visited set: base declarations may form cycles.
    if (other == nullptr)
        return false;
    Map<const ClassInfo*, bool> visited;
    std::vector<const ClassInfo*, Allocator<const ClassInfo*>> pending{this};
    while (!pending.empty()) {
        const ClassInfo* current = pending.back();
        pending.pop_back();
        if (current == other || current->m_type == other->m_type)
            return true;
        if (!visited.emplace(current, true).second)
            continue;
        for (auto it = current->m_bases.rbegin(); it != current->m_bases.rend(); ++it)
            pending.push_back(it->second);
    }
    return false;
}

// ---- instances ------------------------------------------------------------

void ClassInfo::pushMetatable(lua_State* L)
{
    lua_rawgetp(L, LUA_REGISTRYINDEX, &m_metatableKey);
    if (!lua_isnil(L, -1))
        return;
    lua_pop(L, 1);
    push(L);
    lua_getmetatable(L, -1);
    lua_remove(L, -2);
}

void ClassInfo::fillMetatable(lua_State* L)
{
    // Stack: T M.
    lua_pushlightuserdata(L, this);
    lua_setfield(L, -2, "__class_ptr");
    lua_pushvalue(L, -2);
    lua_setfield(L, -2, "__back_reference");
    lua_pushvalue(L, -1);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &m_metatableKey);
}

template <class Make>
void ClassInfo::pushNewInstance(lua_State* L, Make make)
{
    lua_checkstack(L, 6);
    pushMetatable(L);
    auto* box = static_cast<InstanceBox*>(lua_newuserdata(L, sizeof(InstanceBox)));
    box->mark = InstanceBox::kMark;
    box->record = make(static_cast<void*>(box->storage));
    lua_insert(L, -2);
    lua_setmetatable(L, -2);
}

void ClassInfo::push_ref(lua_State* L, void* object)
{
    if (m_factory == nullptr)
        luaL_error(L, "Unknown class %s (push_reference)", m_name.c_str());
    if (object == nullptr)
        luaL_error(L, "Can not push a NULL reference of class %s", m_name.c_str());
    pushNewInstance(L, [&](void* storage) { return m_factory->makeReference(this, object, storage); });
}

void ClassInfo::push_ptr(lua_State* L, void* object)
{
    if (m_factory == nullptr)
        luaL_error(L, "Can not push a ptr of class %s", m_name.c_str());
    pushNewInstance(L, [&](void* storage) { return m_factory->makePointer(this, object, storage); });
}

void ClassInfo::push_const_ptr(lua_State* L, const void* object)
{
    if (m_factory == nullptr)
        luaL_error(L, "Can not push a const_ptr of class %s", m_name.c_str());
    pushNewInstance(L, [&](void* storage) { return m_factory->makeConstPointer(this, object, storage); });
}

void ClassInfo::push_copy(lua_State* L, const void* object)
{
    if (m_factory == nullptr)
        luaL_error(L, "Can not push a copy of class %s", m_name.c_str());
    if (object == nullptr)
        luaL_error(L, "Can not push copy from NULL of class %s", m_name.c_str());
    pushNewInstance(L, [&](void* storage) { return m_factory->makeCopy(this, object, storage); });
}

InstanceBase* ClassInfo::instanceAt(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TUSERDATA || lua_rawlen(L, index) != sizeof(InstanceBox))
        return nullptr;
    auto* box = static_cast<InstanceBox*>(lua_touserdata(L, index));
    return box->mark == InstanceBox::kMark ? box->record : nullptr;
}

bool ClassInfo::isClassTable(lua_State* L, int index)
{
    if (lua_type(L, index) != LUA_TTABLE || !lua_getmetatable(L, index))
        return false;
    index = lua_absindex(L, index);
    lua_getfield(L, -1, "__class_ptr");
    lua_getfield(L, -2, "__back_reference");
    const bool isClass = lua_type(L, -2) == LUA_TLIGHTUSERDATA && lua_rawequal(L, -1, index) != 0;
    lua_pop(L, 3);
    return isClass;
}

InstanceBase* ClassInfo::getInstance(lua_State* L, int index)
{
    if (InstanceBase* record = instanceAt(L, index))
        return record;
    if (isClassTable(L, index))
        luaL_error(L, "Expected object of type %s at #%d", m_name.c_str(), lua_absindex(L, index));
    return nullptr;
}

void* ClassInfo::convertFrom(InstanceBase* record, void* object)
{
    if (object == nullptr)
        return nullptr;
    ClassInfo* from = record->classInfo();
    if (from == nullptr)
        return nullptr;
    if (from == this || from->m_type == m_type)
        return object;
    return m_manager->convert(from->m_type.id, m_type.id, object);
}

void* ClassInfo::get_ptr(lua_State* L, int index)
{
    InstanceBase* record = getInstance(L, index);
    if (record == nullptr)
        return nullptr;
    void* object = record->objectPtr();
    if (record->classInfo() == this)
        return object;
    return convertFrom(record, object);
}

const void* ClassInfo::get_const_ptr(lua_State* L, int index)
{
    InstanceBase* record = getInstance(L, index);
    if (record == nullptr)
        return nullptr;
    void* object = record->constObjectPtr();
    if (record->classInfo() == this)
        return object;
    return convertFrom(record, object);
}

// ---- metamethods ----------------------------------------------------------

namespace {

// The function entry of table named prefix and the key with its first letter
// raised ("x" -> "GetX"), or null. The name is put together on the C stack:
// a miss, the common case for the keys of map classes, makes no Lua string.
FuncCall* Accessor(const Table& table, const char (&prefix)[4], const char* key, std::size_t length)
{
    constexpr std::size_t kPrefix = sizeof(prefix) - 1;
    const std::size_t size = kPrefix + length;
    char local[64];
    String large;
    char* name = local;
    if (size > sizeof(local)) {
        large.resize(size);
        name = large.data();
    }
    std::memcpy(name, prefix, kPrefix);
    if (length > 0) {
        // Accessor names are ASCII: no locale is asked.
        const char first = key[0];
        name[kPrefix] = first >= 'a' && first <= 'z' ? static_cast<char>(first - 'a' + 'A') : first;
        std::memcpy(name + kPrefix + 1, key + 1, length - 1);
    }
    Object* entry = table.rawGet(std::string_view(name, size));
    return entry != nullptr ? static_cast<FuncCall*>(entry->castTo(TypeID<FuncCall>::Hash())) : nullptr;
}

} // namespace

int ClassInfo::__index(lua_State* L)
{
    // A class with neither entries nor bases (a map: every key is data)
    // has no name to look up: its hook answers at once.
    const bool named = !entries().empty() || !m_bases.empty();
    if (named && lookupEntry(L))
        return 1;
    const int keyType = lua_type(L, 2);
    if (named && (keyType == LUA_TSTRING || keyType == LUA_TNUMBER)) {
        lua_pushvalue(L, 2);
        std::size_t length = 0;
        const char* key = lua_tolstring(L, -1, &length);
        const std::string_view name(key, length);
        for (const auto& base : m_bases) {
            if (Object* found = base.second->get(name)) {
                found->push(L);
                return 1;
            }
        }
        if (FuncCall* getter = Accessor(*this, "Get", key, length)) {
            getter->push(L);
            lua_pushvalue(L, 1);
            lua_call(L, 1, 1);
            return 1;
        }
        lua_settop(L, 2);
    }
    FuncCall* hook = lua_type(L, 1) == LUA_TUSERDATA ? m_object__index.get() : m_class__index.get();
    if (hook != nullptr)
        return hook->callInPlace(L);
    lua_pushnil(L);
    return 1;
}

int ClassInfo::__newindex(lua_State* L)
{
    lua_settop(L, 3);
    const bool onInstance = lua_type(L, 1) == LUA_TUSERDATA;
    const int keyType = lua_type(L, 2);
    if (onInstance && !entries().empty() && (keyType == LUA_TSTRING || keyType == LUA_TNUMBER)) {
        lua_pushvalue(L, 2);
        std::size_t length = 0;
        const char* key = lua_tolstring(L, -1, &length);
        if (FuncCall* setter = Accessor(*this, "Set", key, length)) {
            setter->push(L);
            lua_pushvalue(L, 1);
            lua_pushvalue(L, 3);
            lua_call(L, 2, 0);
            return 0;
        }
        lua_settop(L, 3);
    }
    FuncCall* hook = onInstance ? m_object__newindex.get() : m_class__newindex.get();
    if (hook == nullptr)
        return luaL_error(L, "(%p)__newindex metamethod not implemented", static_cast<void*>(this));
    hook->callInPlace(L);
    return 0;
}

int ClassInfo::__call(lua_State* L)
{
    FuncCall* constructor = m_constructor.get();
    if (constructor == nullptr)
        return luaL_error(L, "ClassInfo '%s' is abstract ( or doesn't have a constructor ) ", m_name.c_str());
    const bool makesNew = constructor->constructsNew();
    const int arguments = lua_gettop(L) - 1;
    constructor->push(L);
    lua_replace(L, 1);
    lua_call(L, arguments, LUA_MULTRET);
    const int results = lua_gettop(L);
    if (results == 0)
        return 0;
    // Only an object the constructor made itself becomes the instance's own.
    if (makesNew) {
        if (InstanceBase* record = instanceAt(L, results))
            record->setOwned();
    }
    if (m_hybrid) {
        if (ClassInfo* hybridClass = m_manager->getClass(TypeID<HybridBase>::Hash())) {
            auto* hybrid = static_cast<HybridBase*>(const_cast<void*>(hybridClass->get_const_ptr(L, 1)));
            if (hybrid != nullptr && !hybrid->hasState())
                hybrid->attach(L);
        }
    }
    return results;
}

int ClassInfo::__garbageCollector(lua_State* L)
{
    if (lua_type(L, 1) == LUA_TUSERDATA && lua_rawlen(L, 1) == sizeof(InstanceBox)) {
        auto* box = static_cast<InstanceBox*>(lua_touserdata(L, 1));
        if (box->mark == InstanceBox::kMark) {
            // A script may call "__gc" itself; the collector calls it again later.
            if (InstanceBase* record = box->record) {
                box->record = nullptr;
                record->~InstanceBase();
            }
            return 0;
        }
    }
    return luaL_error(L, "ZEK check ERROR: __garbageCollector called on a no-instance value");
}

int ClassInfo::__tostring(lua_State* L)
{
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    lua_pushfstring(L, "Class(%s) [%s]", m_name.c_str(), info().c_str());
    luaL_addvalue(&buffer);
    for (const auto& base : m_bases) {
        lua_pushfstring(L, "\n\tinherits from %s (%p)", base.second->m_name.c_str(), static_cast<void*>(base.second));
        luaL_addvalue(&buffer);
    }
    for (const auto& entry : entries()) {
        Object* object = entry.second.get();
        if (auto* function = static_cast<FuncCall*>(object->castTo(TypeID<FuncCall>::Hash()))) {
            lua_pushfstring(L, "\n\tfunction (%s) [%s]", entry.first.c_str(), function->info().c_str());
            luaL_addvalue(&buffer);
            int index = 0;
            for (const FuncCall::Parameter& parameter : function->parameters()) {
                lua_pushfstring(L, "\n\t\t[%d] (%s) [%s]", index++, parameter.type.name, parameter.comment.c_str());
                luaL_addvalue(&buffer);
            }
        } else {
            lua_pushfstring(L, "\n\t%s -> %p [%s] [%s]", entry.first.c_str(), static_cast<void*>(object),
                            object->typeInfo().name, object->info().c_str());
            luaL_addvalue(&buffer);
        }
    }
    luaL_pushresult(&buffer);
    return 1;
}

int ClassInfo::__eq(lua_State* L)
{
    if (!m_eq)
        return luaL_error(L, "__eq metamethod called but no implementation was given");
    lua_settop(L, 2);
    return m_eq->callInPlace(L);
}

} // namespace ZEK
