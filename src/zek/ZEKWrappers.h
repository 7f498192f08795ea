#pragma once

#include <tuple>
#include <utility>

#include "zek/ZEKArgs.h"
#include "zek/ZEKFuncCall.h"

// The wrappers of member functions, free functions and constructors. Each
// checks, in this order, the class, the object (argument 1 of a method), the
// number of arguments, then converts every argument before the function runs.
namespace ZEK::Private {

// Pushes value as Result<R>::push does, in a protected call: the status,
// and on an error its value on the stack. Lua raises by a long jump that
// runs no destructor, and pushing a result may raise (an allocation the
// state's bound refuses, or one past the call's time): the caller destroys
// its own objects (the arguments' texts, the result) before it raises the
// error again. A 64 MiB text refused at its push kept some 320 MB for good.
template <class R, class V>
int ProtectedPush(lua_State* L, ClassInfo* resultClass, V& value)
{
    struct S_TPush
    {
        ClassInfo* resultClass;
        V* value;
    };
    S_TPush push{resultClass, &value};
    lua_pushcfunction(L, [](lua_State* S) -> int {
        const auto* job = static_cast<const S_TPush*>(lua_touserdata(S, 1));
        Result<R>::push(S, job->resultClass, *job->value);
        return 1;
    });
    lua_pushlightuserdata(L, &push);
    return lua_pcall(L, 1, 1, 0);
}

// Converts the arguments from position first, calls f with them and pushes
// its result; answers the number of results.
template <class R, class... A, class F, std::size_t... I>
int CallWithArguments(lua_State* L, [[maybe_unused]] int first, F&& f, std::index_sequence<I...>)
{
    [[maybe_unused]] ClassInfo* resultClass = nullptr;
    if constexpr (!std::is_void_v<R>)
        resultClass = Result<R>::prepare(L);
    std::tuple<typename Param<A>::Raw...> raws{Param<A>::fetch(L, first + static_cast<int>(I))...};
    if constexpr (std::is_void_v<R>) {
        std::tuple<typename Param<A>::Holder...> holders{Param<A>::make(std::get<I>(raws))...};
        f(Param<A>::pass(std::get<I>(holders))...);
        return 0;
    } else if constexpr (std::is_arithmetic_v<Bare<R>>) {
        // A number or a boolean takes no memory of the state.
        std::tuple<typename Param<A>::Holder...> holders{Param<A>::make(std::get<I>(raws))...};
        Result<R>::push(L, resultClass, f(Param<A>::pass(std::get<I>(holders))...));
        return 1;
    } else {
        int status = LUA_OK;
        {
            std::tuple<typename Param<A>::Holder...> holders{Param<A>::make(std::get<I>(raws))...};
            decltype(auto) result = f(Param<A>::pass(std::get<I>(holders))...);
            status = ProtectedPush<R>(L, resultClass, result);
        }
        if (status != LUA_OK)
            return lua_error(L);
        return 1;
    }
}

inline void CheckCount(lua_State* L, int given, int expected)
{
    if (given != expected)
        luaL_error(L, "Error number of arguments (given %d -> expected %d)", given, expected);
}

// A member function of C (the class that declares it), const or not.
template <class C, bool isConst, class R, class... A>
class FC_MethodBase : public FuncCall
{
public:
    using Pointer = std::conditional_t<isConst, R (C::*)(A...) const, R (C::*)(A...)>;

    explicit FC_MethodBase(Pointer method)
        : m_method(method)
    {
        setResult(TypeID<R>::Info());
        addParameters<A...>();
    }

    int invoke(lua_State* L) override
    {
        C* object = objectAt(L);
        if (object == nullptr)
            luaL_error(L, "Invalid object for this method");
        CheckCount(L, lua_gettop(L) - 1, static_cast<int>(sizeof...(A)));
        const Pointer method = m_method;
        return CallWithArguments<R, A...>(
            L, 2,
            [object, method](auto&&... arguments) -> R {
                return (object->*method)(std::forward<decltype(arguments)>(arguments)...);
            },
            std::index_sequence_for<A...>{});
    }

private:
    // The object at 1 as C, or null.
    C* objectAt(lua_State* L)
    {
        InstanceBase* record = ClassInfo::instanceAt(L, 1);
        ClassInfo* from = record != nullptr ? record->classInfo() : nullptr;
        if (from != nullptr) {
            // Pushed as C itself, or as the class whose cast up to C is kept:
            // no lookup of the class nor of the conversion.
            const TypeHash type = from->typeId().id;
            const bool same = type == TypeID<C>::Hash();
            if (same || (type == m_castFrom && from->manager() == m_castManager)) {
                void* raw = isConst ? record->constObjectPtr() : record->objectPtr();
                return static_cast<C*>(same || raw == nullptr ? raw : m_cast(raw));
            }
        }
        ClassInfo* classInfo = ClassArg<C>::require(L);
        void* object = nullptr;
        if constexpr (isConst)
            object = const_cast<void*>(classInfo->get_const_ptr(L, 1));
        else
            object = classInfo->get_ptr(L, 1);
        if (from != nullptr && from->manager() == classInfo->manager()) {
            Manager* manager = classInfo->manager();
            if (Manager::ConversionFunction cast = manager->upConversion(from->typeId().id, TypeID<C>::Hash())) {
                m_castFrom = from->typeId().id;
                m_castManager = manager;
                m_cast = cast;
            }
        }
        return static_cast<C*>(object);
    }

    Pointer m_method;
    // The last class other than C an object came as, in its manager, and
    // its plain cast up to C.
    TypeHash m_castFrom = 0;
    const Manager* m_castManager = nullptr;
    Manager::ConversionFunction m_cast = nullptr;
};

template <class C, class R, class... A>
using FC_Method = FC_MethodBase<C, false, R, A...>;
template <class C, class R, class... A>
using FC_ConstMethod = FC_MethodBase<C, true, R, A...>;

// A free or static function.
template <class R, class... A>
class FC_Function : public FuncCall
{
public:
    using Pointer = R (*)(A...);

    explicit FC_Function(Pointer function)
        : m_function(function)
    {
        setResult(TypeID<R>::Info());
        addParameters<A...>();
    }

    int invoke(lua_State* L) override
    {
        CheckCount(L, lua_gettop(L), static_cast<int>(sizeof...(A)));
        const Pointer function = m_function;
        return CallWithArguments<R, A...>(
            L, 1,
            [function](auto&&... arguments) -> R { return function(std::forward<decltype(arguments)>(arguments)...); },
            std::index_sequence_for<A...>{});
    }

private:
    Pointer m_function;
};

// Construction of T from the given parameter types; the object is made in a
// ZEK::Malloc block and pushed as a pointer, which the class call then owns.
template <class T, class... A>
class FC_DefaultClassConstructor : public FuncCall
{
public:
    FC_DefaultClassConstructor()
    {
        setResult(TypeID<T*>::Info());
        addParameters<A...>();
    }

    bool constructsNew() const override { return true; }

    int invoke(lua_State* L) override
    {
        ClassInfo* classInfo = ClassArg<T>::find(L);
        if (classInfo == nullptr)
            luaL_error(L, "Class %s is not avaliable! ", TypeID<T>::Name());
        if constexpr (sizeof...(A) > 0)
            CheckCount(L, lua_gettop(L), static_cast<int>(sizeof...(A)));
        return CallWithArguments<T*, A...>(
            L, 1, [](auto&&... arguments) -> T* { return New<T>(std::forward<decltype(arguments)>(arguments)...); },
            std::index_sequence_for<A...>{});
    }
};

} // namespace ZEK::Private
