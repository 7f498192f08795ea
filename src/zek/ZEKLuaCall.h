#pragma once

#include <cstdint>

#include <lua.hpp>

#include <QString>

#include "zek/ZEKMemory.h"

// A script function held by native code through a registry reference, and its
// protected call. Counted: a hybrid's method cache holds one reference and a
// running call another, so a handler may destroy its own object.
namespace ZEK {

class LuaCallBase : public Allocated
{
public:
    // Takes the function at index of L; anything else is logged and leaves
    // the call without a function (valid() is false).
    LuaCallBase(lua_State* L, int index);
    // The same for the global of that name.
    LuaCallBase(lua_State* L, const char* globalName);
    LuaCallBase(const LuaCallBase&) = delete;
    LuaCallBase& operator=(const LuaCallBase&) = delete;
    virtual ~LuaCallBase();

    bool valid() const { return m_ref != LUA_NOREF && m_ref != LUA_REFNIL; }
    lua_State* state() const { return m_L; }

    void ref() { ++m_count; }
    void unref()
    {
        if (--m_count == 0)
            delete this;
    }

    // The state closed: the reference went with it.
    void forgetState() { m_ref = LUA_NOREF; }
    // Pushes the function (nil when there is none).
    void pushFunction() const;
    // Protected call of the function below the arguments on top; on failure
    // logs the report and leaves it on the stack. Answers Lua's status.
    int execute(int arguments, int results);
    // The same with the message handler already pushed (pushMessageHandler)
    // at handlerIndex, below the function; it stays there.
    int executeWithHandler(int handlerIndex, int arguments, int results);
    static void pushMessageHandler(lua_State* L);

    // The class a typed call last pushed its object as, by type id.
    void* cachedClass(std::uint64_t typeId) const { return typeId == m_classType ? m_class : nullptr; }
    void setCachedClass(std::uint64_t typeId, void* classInfo)
    {
        m_classType = typeId;
        m_class = classInfo;
    }

protected:
    void getFunc(int index);

private:
    lua_State* m_L;
    int m_ref = LUA_NOREF;
    int m_count = 1;
    std::uint64_t m_classType = 0;
    void* m_class = nullptr;
};

namespace Private {
// Pushes text as its UTF-8 bytes, embedded zeros included.
struct QStringArg
{
    static void push(lua_State* L, const QString& text);
};
} // namespace Private

} // namespace ZEK

namespace ZEK::Private {
// Logs "Unknown class <name>" for a call that native code made.
void LogUnknownClass(const char* typeName);
} // namespace ZEK::Private
