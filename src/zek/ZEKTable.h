#pragma once

#include <string_view>

#include "zek/ZEKObject.h"

// A named set of binder objects, published to scripts as an empty Lua table
// whose metatable serves lookups from a per-state cache table ("__indexCache")
// and then from the native entries. Names may be dotted with the separator
// ("Sys::Log" lives in the sub-table "Sys"). Once a state has looked a name up,
// it keeps what it found: later native changes under that name stay unseen there.
namespace ZEK {

class Table : public Object
{
public:
    explicit Table(const char* separator = "::");
    ~Table() override;

    TypeInfoWrapper typeInfo() const override;
    void* castTo(TypeHash id) override;

    // Stores object under name (dotted names create sub-tables); null erases.
    void set(std::string_view name, Object* object);
    void erase(std::string_view name) { set(name, nullptr); }
    // The object under name (dotted), or null.
    Object* get(std::string_view name);
    // The object under name in this table only, or null.
    Object* rawGet(std::string_view name) const;
    // The table that holds the last part of name, and that part; null table
    // when a part is missing and create is false.
    std::pair<Table*, std::string_view> getTable(std::string_view name, bool create);

    // With a key on top: replaces it by the value cached under it in the
    // cache of the table value at index 1.
    static void getCache(lua_State* L);
    // With key and value on top: caches value under key for the table value
    // at index 1 and pops both.
    static void setCache(lua_State* L);

    using Entries = Map<String, Ref<Object>>;
    const Entries& entries() const { return m_entries; }
    const String& separator() const { return m_separator; }

protected:
    enum class Operation : int
    {
        Index,
        NewIndex,
        Call,
        GarbageCollector,
        ToString,
        Eq
    };

    void pushImplementation(lua_State* L) override;
    // Adds class fields to the metatable on top before it is set.
    virtual void fillMetatable(lua_State* L);

    // Metamethods; inside them the cache table is lua_upvalueindex(1).
    virtual int __index(lua_State* L);
    virtual int __newindex(lua_State* L);
    virtual int __call(lua_State* L);
    virtual int __garbageCollector(lua_State* L);
    virtual int __tostring(lua_State* L);
    virtual int __eq(lua_State* L);

    // The native part of a lookup: the entry under the string key at 2,
    // pushed and cached; false with the stack unchanged when there is none.
    bool lookupEntry(lua_State* L);

    static int cacheIndex() { return lua_upvalueindex(1); }

private:
    static int indexProxy(lua_State* L);
    static int meta(lua_State* L);

    Entries m_entries;
    String m_separator;
};

// The global namespace: a table that adds nothing.
class Namespace : public Table
{
public:
    explicit Namespace(const char* separator = "::")
        : Table(separator)
    {
    }
};

} // namespace ZEK
