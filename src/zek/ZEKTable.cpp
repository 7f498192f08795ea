/*
 * Keeps named objects in a tree of tables and shows a table to Lua as an empty one with a
 * metatable. pushImplementation builds that pair and binds the native pointer into closures. A
 * script read runs indexProxy, which tries the state's cache, and on a miss __index, which finds
 * the entry through get and caches it. Writes, calls and comparisons go through meta to virtual
 * methods that raise an error unless a subclass overrides them. set and get share getTable, which
 * walks the dotted name.
 */
#include "zek/ZEKTable.h"

#include <cstdlib>

#include "utils/LogMacros.h"

namespace ZEK {

Table::Table(const char* separator)
    : m_separator(separator)
{
}

Table::~Table() = default;

TypeInfoWrapper Table::typeInfo() const
{
    return TypeID<Table>::Info();
}

void* Table::castTo(TypeHash id)
{
    if (id == TypeID<Table>::Hash())
        return this;
    return Object::castTo(id);
}

std::pair<Table*, std::string_view> Table::getTable(std::string_view name, bool create)
{
    Table* table = this;
    // Iterative, so a very long dotted name cannot exhaust the C stack.
    for (;;) {
        const String& separator = table->m_separator;
        // With "::", "a::b::c" splits into "a" and "b::c", then "b" and "c", and ends as table b
        // with "c". An empty separator would match at 0 forever, so it means that names are not
        // split.
        const std::size_t at = separator.empty() ? std::string_view::npos : name.find(separator);
        if (at == std::string_view::npos)
            return {table, name};
        const std::string_view head = name.substr(0, at);
        const std::string_view rest = name.substr(at + separator.size());
        Object* entry = table->rawGet(head);
        Table* next = entry != nullptr ? static_cast<Table*>(entry->castTo(TypeID<Table>::Hash())) : nullptr;
        if (next == nullptr) {
            // An entry that is no table counts as missing: a lookup fails, while a create replaces
            // it by a new sub-table.
            if (!create)
                return {nullptr, name};
            next = new Table(separator.c_str());
            table->m_entries[String(head)].reset(next);
        }
        table = next;
        name = rest;
    }
}

void Table::set(std::string_view name, Object* object)
{
    // Keep the object alive while a replaced entry (possibly its parent) goes.
    Ref<Object> keep(object);
    // Erasing passes create as false, so removing an unknown dotted name leaves no empty
    // sub-tables behind.
    auto [table, last] = getTable(name, object != nullptr);
    if (table == nullptr)
        return;
    if (object == nullptr) {
        auto it = table->m_entries.find(last);
        if (it != table->m_entries.end())
            table->m_entries.erase(it);
        return;
    }
    auto it = table->m_entries.find(last);
    if (it == table->m_entries.end())
        table->m_entries.emplace(String(last), Ref<Object>(object));
    else
        it->second.reset(object);
}

Object* Table::get(std::string_view name)
{
    auto [table, last] = getTable(name, false);
    return table != nullptr ? table->rawGet(last) : nullptr;
}

Object* Table::rawGet(std::string_view name) const
{
    auto it = m_entries.find(name);
    return it != m_entries.end() ? it->second.get() : nullptr;
}

namespace {

// Pushes the cache table of the table value at index 1, or raises.
void PushCacheOfFirst(lua_State* L)
{
    if (!lua_getmetatable(L, 1))
        luaL_error(L, "Invalid setCache;  %s:%d", __FILE__, __LINE__);
    lua_getfield(L, -1, "__indexCache");
    lua_remove(L, -2);
    if (!lua_istable(L, -1))
        luaL_error(L, "Invalid setCache;  %s:%d", __FILE__, __LINE__);
}

} // namespace

void Table::getCache(lua_State* L)
{
    if (lua_gettop(L) < 1)
        luaL_error(L, "Not enough elements to perform Table::getCache");
    PushCacheOfFirst(L);
    // key C -> C key; the raw read then swaps the key for its value, nil when nothing is cached,
    // and C is removed below it.
    lua_insert(L, -2);
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

void Table::setCache(lua_State* L)
{
    if (lua_gettop(L) < 2)
        luaL_error(L, "Not enough elements to perform Table::setCache");
    PushCacheOfFirst(L);
    lua_insert(L, -3);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

// Leaves T on the stack. The closures hold this as a bare pointer and take no reference, so the
// Table must outlive the use of T in the state.
void Table::pushImplementation(lua_State* L)
{
    lua_checkstack(L, 12);
    lua_newtable(L); // T, the representation
    lua_newtable(L); // M, its metatable
    lua_newtable(L); // C, the lookup cache
    lua_pushvalue(L, -1);
    lua_setfield(L, -3, "__indexCache");
    struct Field
    {
        const char* name;
        Operation operation;
    };
    static const Field fields[] = {{"__index", Operation::Index},
                                   {"__newindex", Operation::NewIndex},
                                   {"__tostring", Operation::ToString},
                                   {"__call", Operation::Call},
                                   {"__eq", Operation::Eq}};
    for (const Field& field : fields) {
        // T M C -> T M C C this op T
        lua_pushvalue(L, -1);
        lua_pushlightuserdata(L, this);
        lua_pushinteger(L, static_cast<int>(field.operation));
        // Index -6 is T while M C C this op lie above it. The upvalues are thus 1 the cache, 2
        // this, 3 the operation and 4 T; indexProxy, meta and cacheIndex rely on these numbers.
        lua_pushvalue(L, -6);
        lua_pushcclosure(L, field.operation == Operation::Index ? &Table::indexProxy : &Table::meta, 4);
        lua_setfield(L, -3, field.name);
    }
    lua_pop(L, 1); // T M
    fillMetatable(L);
    lua_pushvalue(L, -1);
    lua_setmetatable(L, -3);
    // "__gc" only now, so the table value itself is never finalized.
    lua_getfield(L, -1, "__indexCache");
    lua_pushlightuserdata(L, this);
    lua_pushinteger(L, static_cast<int>(Operation::GarbageCollector));
    lua_pushvalue(L, -5);
    lua_pushcclosure(L, &Table::meta, 4);
    lua_setfield(L, -2, "__gc");
    lua_pop(L, 1); // T
}

// Runs after the five metamethods are set, so an override can replace them; it must leave M on
// top, as the caller attaches it next.
void Table::fillMetatable(lua_State*)
{
}

int Table::indexProxy(lua_State* L)
{
    lua_pushvalue(L, 2);
    lua_rawget(L, lua_upvalueindex(1));
    if (!lua_isnil(L, -1))
        return 1;
    // Drops the nil, so __index finds just the table and the key.
    lua_settop(L, 2);
    auto* table = static_cast<Table*>(lua_touserdata(L, lua_upvalueindex(2)));
    return table->__index(L);
}

int Table::meta(lua_State* L)
{
    auto* table = static_cast<Table*>(lua_touserdata(L, lua_upvalueindex(2)));
    switch (static_cast<Operation>(lua_tointeger(L, lua_upvalueindex(3)))) {
    case Operation::Index: return table->__index(L);
    case Operation::NewIndex: return table->__newindex(L);
    case Operation::Call: return table->__call(L);
    case Operation::GarbageCollector: return table->__garbageCollector(L);
    case Operation::ToString: return table->__tostring(L);
    case Operation::Eq: return table->__eq(L);
    }
    return 0;
}

bool Table::lookupEntry(lua_State* L)
{
    // Tested by type, since lua_tolstring would also accept a number and turn it into a string in
    // place.
    if (lua_type(L, 2) != LUA_TSTRING)
        return false;
    std::size_t length = 0;
    const char* key = lua_tolstring(L, 2, &length);
    Object* object = get(std::string_view(key, length));
    if (object == nullptr)
        return false;
    object->push(L);
    // The copies go into the cache and the pushed object stays on top as the result. A dotted key
    // such as "Sys::Log" is cached whole, in this table's cache.
    lua_pushvalue(L, 2);
    lua_pushvalue(L, -2);
    lua_rawset(L, cacheIndex());
    return true;
}

int Table::__index(lua_State* L)
{
    // A miss is not cached, so a name added later is still found by the next read.
    if (!lookupEntry(L))
        lua_pushnil(L);
    return 1;
}

int Table::__newindex(lua_State* L)
{
    return luaL_error(L, "(%p)__newindex metamethod not implemented", static_cast<void*>(this));
}

int Table::__call(lua_State* L)
{
    return luaL_error(L, "(%p)__call metamethod not implemented", static_cast<void*>(this));
}

int Table::__garbageCollector(lua_State* L)
{
    return luaL_error(L, "(%p) __gc metamethod not implemented", static_cast<void*>(this));
}

int Table::__tostring(lua_State* L)
{
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    lua_pushfstring(L, "Table(%p) [%s] with keys:", static_cast<void*>(this), typeInfo().name);
    luaL_addvalue(&buffer);
    // set and getTable store no null, so object can be used unchecked.
    for (const auto& [name, object] : m_entries) {
        lua_pushfstring(L, "\n\t%s -> %p [%s]", name.c_str(), static_cast<void*>(object.get()),
                        object->typeInfo().name);
        luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
    return 1;
}

int Table::__eq(lua_State* L)
{
    return luaL_error(L, "__eq metamethod called but no implementation was given");
}

} // namespace ZEK
