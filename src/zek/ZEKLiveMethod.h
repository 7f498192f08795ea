#pragma once

#include <functional>

#include "zek/ZEKWrappers.h"

// Wrappers for objects the binder cannot track (scenes and cameras belong to
// the renderer): before each call the object is checked against what its
// owner holds now, so a script keeping a replaced camera or a closed scene
// gets "Invalid object for this method" and never the freed memory. The
// function is a member of C or a free function taking C* first.
namespace ZEK::Private {

template <class C, bool isConst, class F, class R, class... A>
class FC_LiveMethod : public FuncCall
{
public:
    using Alive = bool (*)(const C*);

    FC_LiveMethod(F function, Alive alive)
        : m_function(function)
        , m_alive(alive)
    {
        setResult(TypeID<R>::Info());
        addParameters<A...>();
    }

    int invoke(lua_State* L) override
    {
        C* object = nullptr;
        if constexpr (isConst)
            object = const_cast<C*>(static_cast<const C*>(ClassArg<C>::get_const_ptr(L, 1)));
        else
            object = ClassArg<C>::get_ptr(L, 1);
        if (object == nullptr || !m_alive(object))
            luaL_error(L, "Invalid object for this method");
        CheckCount(L, lua_gettop(L) - 1, static_cast<int>(sizeof...(A)));
        const F function = m_function;
        return CallWithArguments<R, A...>(
            L, 2,
            [object, function](auto&&... arguments) -> R {
                return std::invoke(function, object, std::forward<decltype(arguments)>(arguments)...);
            },
            std::index_sequence_for<A...>{});
    }

private:
    F m_function;
    Alive m_alive;
};

// Binds the methods of T, each checked by alive before it runs.
template <class T>
class LiveBinding
{
public:
    LiveBinding(ClassInfo* classInfo, bool (*alive)(const T*))
        : m_class(classInfo)
        , m_alive(alive)
    {
    }

    template <class R, class... A>
    LiveBinding& set(const char* name, R (T::*method)(A...))
    {
        m_class->set(name, new FC_LiveMethod<T, false, decltype(method), R, A...>(method, m_alive));
        return *this;
    }
    template <class R, class... A>
    LiveBinding& set(const char* name, R (T::*method)(A...) const)
    {
        m_class->set(name, new FC_LiveMethod<T, true, decltype(method), R, A...>(method, m_alive));
        return *this;
    }
    template <class R, class... A>
    LiveBinding& set(const char* name, R (*function)(T*, A...))
    {
        m_class->set(name, new FC_LiveMethod<T, false, decltype(function), R, A...>(function, m_alive));
        return *this;
    }
    template <class R, class... A>
    LiveBinding& set(const char* name, R (*function)(const T*, A...))
    {
        m_class->set(name, new FC_LiveMethod<T, true, decltype(function), R, A...>(function, m_alive));
        return *this;
    }

private:
    ClassInfo* m_class;
    bool (*m_alive)(const T*);
};

} // namespace ZEK::Private
