#pragma once

#include <cstdint>

#include <lua.hpp>

#include "zek/ZEKInstance.h"
#include "zek/ZEKMemory.h"
#include "zek/ZEKObject.h"

// The script side of a hybrid object: a native object that scripts extend.
// Attached to one state, it owns a Lua table there for the fields scripts
// assign to it, and a cache of the script methods native code calls on it
// (ZEK::Hybrid::callMethod). Scripts add methods to the hybrid class itself
// (kept in the "__hybrid" table of the class's metatable) or to script
// subclasses made by reading a new name from the class. Hybrids are tracked:
// instances that outlive the object hold no object.
namespace ZEK {

class ClassInfo;
class InternalHybridSubclass;
class LuaCallBase;

class HybridBase : public Tracked
{
public:
    HybridBase();
    HybridBase(const HybridBase&) = delete;
    HybridBase& operator=(const HybridBase&) = delete;

    virtual lua_State* attachedState() const { return m_L; }
    // Attaches to the main thread of L with a new field table; a hybrid
    // attached to another state stays as it is (logged).
    virtual void attach(lua_State* L);
    virtual bool hasState() const { return m_L != nullptr; }
    ~HybridBase() override;
    virtual ClassInfo* classDescription() const = 0;

    // Releases the method cache, the subclass and the field table.
    void unAttach();
    // Pushes the script method name on the attached state and answers true,
    // or answers false with the stack unchanged.
    bool getMethod(const char* name) const;
    void clearMethodMap();
    void setSubclass(InternalHybridSubclass* subclass);

    static void registerAsHybrid(ClassInfo* classInfo);
    // With a text key below a function on top: stores the function in the
    // class's "__hybrid" table and pops both.
    static void setMethod(lua_State* L, ClassInfo* classInfo);

    static int call_lua_method(lua_State* L);
    static int class__index(lua_State* L);
    static int class__newindex(lua_State* L);
    static int object__index(lua_State* L);
    static int object__newindex(lua_State* L);

    // The hybrid of the instance at index, or null (no error).
    static HybridBase* hybridAt(lua_State* L, int index);

    // Pushes on L (a thread of the attached state) the instance of object
    // (this hybrid as classInfo's class) that native calls hand their script
    // methods: the one of the previous call while it still holds object as
    // that class, else a new one, kept for the next. A call then makes no
    // userdata for the collector to finalize.
    void pushSelf(lua_State* L, ClassInfo* classInfo, void* object);

protected:
    // The cached call of the script method name, looked up on first use;
    // null (logged as "Invalid method ") when the script has none.
    LuaCallBase* methodCall(const char* name);

private:
    // getMethod on the stack of L (a thread of the attached state).
    bool pushMethod(lua_State* L, const char* name) const;
    bool stateOpen() const;

    Map<String, LuaCallBase*> m_methods;
    InternalHybridSubclass* m_subclass = nullptr; // counted
    lua_State* m_L = nullptr;                     // the main thread
    std::uint64_t m_stateSerial = 0;
    int m_data = LUA_NOREF;
    int m_self = LUA_NOREF;
};

// The hybrid of the instance at index; raises a Lua error when there is none.
HybridBase* get_hybrid(lua_State* L, int index);

// The main thread of L's state.
lua_State* MainThread(lua_State* L);

} // namespace ZEK
