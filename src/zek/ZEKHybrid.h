#pragma once

#include "zek/ZEKArgs.h"
#include "zek/ZEKHybridBase.h"
#include "zek/ZEKLuaCall.h"

// ZEK::Hybrid<T>: the part of a hybrid class T through which native code
// calls the script methods of its objects by name ("OnClick", "OnLock", ...).
// A call answers the truth of the method's first result; a missing method,
// one that raised and a value that is no function answer false. The Lua stack
// is as before after every call.
namespace ZEK {

// The lock policy of hybrids: scripts run on one thread, nothing is locked.
struct ActiveWaitCriticalSection
{
    void lock() {}
    void unlock() {}
};

namespace Private {

inline void PushArgument(lua_State* L, int value)
{
    lua_pushinteger(L, value);
}
inline void PushArgument(lua_State* L, float value)
{
    lua_pushnumber(L, static_cast<lua_Number>(value));
}
inline void PushArgument(lua_State* L, double value)
{
    lua_pushnumber(L, value);
}
inline void PushArgument(lua_State* L, bool value)
{
    lua_pushboolean(L, value ? 1 : 0);
}
inline void PushArgument(lua_State* L, const QString& value)
{
    QStringArg::push(L, value);
}

} // namespace Private

// The typed call of a script function for bool (T*, A...).
template <class T, class... A>
struct LuaCall
{
    static bool call(LuaCallBase* function, T* object, const A&... arguments)
    {
        lua_State* L = function->state();
        if (!function->valid() || !lua_checkstack(L, static_cast<int>(sizeof...(A)) + 8))
            return false;
        ClassInfo* classInfo = nullptr;
        if (object != nullptr) {
            classInfo = static_cast<ClassInfo*>(function->cachedClass(TypeID<T>::Hash()));
            if (classInfo == nullptr) {
                classInfo = Private::ClassArg<T>::find(L);
                // Raising here would leave native code without a protected call.
                if (classInfo == nullptr || classInfo->instanceFactory() == nullptr) {
                    Private::LogUnknownClass(TypeID<T>::Name());
                    return false;
                }
                function->setCachedClass(TypeID<T>::Hash(), classInfo);
            }
        }
        const int top = lua_gettop(L);
        LuaCallBase::pushMessageHandler(L);
        function->pushFunction();
        if (object == nullptr)
            lua_pushnil(L);
        else if constexpr (std::is_base_of_v<HybridBase, T>)
            static_cast<HybridBase*>(object)->pushSelf(L, classInfo, object);
        else
            classInfo->push_ptr(L, object);
        (Private::PushArgument(L, arguments), ...);
        const int status = function->executeWithHandler(top + 1, static_cast<int>(sizeof...(A)) + 1, 1);
        const bool answer = status == LUA_OK && lua_toboolean(L, -1) != 0;
        lua_settop(L, top);
        return answer;
    }
};

template <class T, class CS = ActiveWaitCriticalSection>
class Hybrid : public virtual HybridBase
{
public:
    Hybrid()
        : m_manager(Manager::defaultManager())
    {
    }

    ClassInfo* classDescription() const override { return m_manager->getClass(TypeID<T>::Hash()); }

    // Calls the script method name with the object and arguments.
    template <class... A>
    bool callMethod(const char* name, A... arguments)
    {
        LuaCallBase* function = methodCall(name);
        if (function == nullptr)
            return false;
        // The handler may destroy this object and with it the method cache.
        function->ref();
        const bool answer = LuaCall<T, A...>::call(function, static_cast<T*>(this), arguments...);
        function->unref();
        return answer;
    }

private:
    Manager* m_manager;
};

} // namespace ZEK
