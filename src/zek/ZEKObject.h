#pragma once

#include <lua.hpp>

#include "zek/ZEKMemory.h"
#include "zek/ZEKTypeID.h"

// Base of everything the binder pushes to Lua: tables, namespaces, class
// descriptions and function wrappers. Reference counting is manual; Lua holds
// one reference per state in which the object has a representation, so a
// representation keeps its object alive and each object has at most one live
// representation per state.
namespace ZEK {

class Object : public Allocated
{
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual TypeInfoWrapper typeInfo() const;
    // This object when id is its class's or one of its binder bases', else null.
    virtual void* castTo(TypeHash id);
    virtual ~Object();

    void ref() { ++m_refCount; }
    // At 0 the object is destroyed.
    void unref();
    int refCount() const { return m_refCount; }

    // Pushes the object's one representation in L, making it on first use.
    void push(lua_State* L);

    const String& info() const { return m_info; }
    void setInfo(const char* text) { m_info = text; }

protected:
    // Pushes exactly one new value that represents the object.
    virtual void pushImplementation(lua_State* L) = 0;
    // L collected the representation.
    virtual void onCollected(lua_State* L);

private:
    static int GC_callback(lua_State* L);

    int m_refCount = 0;
    String m_info;
};

// A counted reference to a binder object.
template <class T>
class Ref
{
public:
    Ref() = default;
    explicit Ref(T* object) { reset(object); }
    Ref(const Ref& other) { reset(other.m_object); }
    Ref& operator=(const Ref& other)
    {
        reset(other.m_object);
        return *this;
    }
    ~Ref() { reset(nullptr); }

    // The new object is counted before the old one is released.
    void reset(T* object)
    {
        if (object != nullptr)
            object->ref();
        T* old = m_object;
        m_object = object;
        if (old != nullptr)
            old->unref();
    }
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

// Registry keys the binder keeps in every state.
inline constexpr const char* kObjectsKey = "ZEK_Objects";
inline constexpr const char* kReferencesKey = "ZEK_References";
inline constexpr const char* kObjectGuardMeta = "ZEK_ObjectPtr_GC";

} // namespace ZEK
