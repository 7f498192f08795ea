#pragma once

#include <cstdint>
#include <set>
#include <utility>

#include "zek/ZEKClassInfo.h"

// The process-wide registry of bound classes (keyed by type id), of their
// script names, of the global namespace scripts reach through the table "ZEK",
// and of the conversions between related classes. Every package state
// registers into the one default manager; a state reaches it once
// registerZEK has run on it. GUI thread only, no locks.
namespace ZEK {

// One type's class as last found in one manager (see Manager::classFor).
struct ClassCache
{
    const void* manager = nullptr;
    std::uint64_t serial = 0;
    ClassInfo* classInfo = nullptr;
};

class Manager : public Allocated
{
public:
    using ConversionFunction = void* (*)(void*);
    // How a conversion step may be taken: up to a base, down with a check of
    // the object's real class, or down without one (only back to the class
    // the instance was pushed as).
    enum class Step
    {
        Up,
        CheckedDown,
        UncheckedDown
    };

    Manager();
    ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    static Manager* defaultManager();
    static void destroyDefaultManager();
    // The manager recorded in L by registerZEK, or null.
    static Manager* getInstance(lua_State* L);

    // Installs the global table "ZEK" and records this manager in L.
    void registerZEK(lua_State* L);
    // A number that names the state of main thread L while it is open (0 for
    // a state closed or never registered), so that objects that outlive a
    // state never touch it, nor a new state made at the same address.
    static std::uint64_t stateSerial(lua_State* mainThread);

    ClassInfo* getClass(TypeInfoWrapper type) const { return getClass(type.id); }
    ClassInfo* getClass(TypeHash id) const;
    ClassInfo* getClass(std::string_view name) const;
    // The class of the class table or instance at index, or null.
    static ClassInfo* getClass(lua_State* L, int index);
    ClassInfo* getOrCreateClass(TypeInfoWrapper type);
    // getClass(id), remembered in cache for the next lookups.
    ClassInfo* classFor(TypeHash id, ClassCache& cache) const
    {
        if (cache.manager == this && cache.serial == m_serial)
            return cache.classInfo;
        ClassInfo* found = getClass(id);
        if (found != nullptr)
            cache = ClassCache{this, m_serial, found};
        return found;
    }
    bool ownsClass(const void* classInfo) const;

    void rename(ClassInfo* classInfo, std::string_view name);
    void set(std::string_view name, Object* object);
    Namespace* global() const { return m_global.get(); }

    using Classes = Map<TypeHash, Ref<ClassInfo>>;
    const Classes& classes() const { return m_classes; }

    void addConversion(TypeHash from, TypeHash to, ConversionFunction function, Step step);
    // The conversion registered straight up from one class to a base of it,
    // or null. convert() takes it first and it never refuses an object, so a
    // caller may keep it for the next objects of that class.
    ConversionFunction upConversion(TypeHash from, TypeHash to) const;
    // object (of class from) as class to, through the registered relations;
    // null when no path leads there or a checked step refuses the object.
    void* convert(TypeHash from, TypeHash to, void* object) const;
    // The walk over the relations, entering no class twice; previous is where
    // the walk came from (0 at the start).
    void* recursiveConvert(TypeHash from, TypeHash to, TypeHash previous, void* object) const;

    // Copies the value at index of from onto to (nil, booleans, numbers,
    // texts, and instances as copies of their class in to); false when the
    // value cannot be copied (nil is pushed then).
    bool copy(lua_State* from, int index, lua_State* to);

private:
    struct Conversion
    {
        ConversionFunction function;
        Step step;
    };
    using Visited = std::set<TypeHash, std::less<>, Allocator<TypeHash>>;
    void* walk(TypeHash from, TypeHash to, TypeHash origin, void* object, Visited& onPath) const;

    Classes m_classes;
    Map<String, TypeHash> m_names;
    Ref<Namespace> m_global;
    Map<std::pair<TypeHash, TypeHash>, Conversion> m_conversions;
    std::set<const void*, std::less<>, Allocator<const void*>> m_classAddresses;
    std::uint64_t m_serial;
};

} // namespace ZEK
