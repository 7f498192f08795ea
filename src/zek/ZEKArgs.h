#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

#include <QByteArray>
#include <QString>

#include "zek/ZEKClassInfo.h"
#include "zek/ZEKLuaCall.h"
#include "zek/ZEKManager.h"

// Conversions between Lua values and the parameter and result types of bound
// functions. A parameter is read in two steps: fetch (which may raise a Lua
// error and keeps only plain values) for every argument first, then make (the
// owning value, never raising), so an error leaves no half-built text behind.
namespace ZEK::Private {

// Typed access to the class of T in a state's manager.
template <class T>
struct ClassArg
{
    static ClassCache& cache()
    {
        static ClassCache classCache;
        return classCache;
    }
    static ClassInfo* find(lua_State* L)
    {
        Manager* manager = Manager::getInstance(L);
        return manager != nullptr ? manager->classFor(TypeID<T>::Hash(), cache()) : nullptr;
    }
    static ClassInfo* require(lua_State* L)
    {
        ClassInfo* classInfo = find(L);
        if (classInfo == nullptr)
            luaL_error(L, "Unknown class %s", TypeID<T>::Name());
        return classInfo;
    }
    static T* get_ptr(lua_State* L, int index) { return static_cast<T*>(require(L)->get_ptr(L, index)); }
    static const T* get_const_ptr(lua_State* L, int index)
    {
        return static_cast<const T*>(require(L)->get_const_ptr(L, index));
    }
    static void push_ptr(lua_State* L, T* object) { require(L)->push_ptr(L, object); }
    static void push_ref(lua_State* L, T* object) { require(L)->push_ref(L, object); }
    static void push_const_ptr(lua_State* L, const T* object) { require(L)->push_const_ptr(L, object); }
    static void push_copy(lua_State* L, const T* object) { require(L)->push_copy(L, object); }
};

template <class T>
using Bare = std::remove_cv_t<std::remove_reference_t<T>>;

template <class T>
inline constexpr bool IsText = std::is_same_v<Bare<T>, QString>;

template <class T>
inline constexpr bool IsBoundClass = std::is_class_v<Bare<T>> && !IsText<T>;

template <class V>
inline constexpr bool IsLongLong = std::is_same_v<V, long long> || std::is_same_v<V, unsigned long long>;

// A number as an integer type: NaN and values out of range are clamped.
template <class V>
V ClampedInteger(lua_Number number)
{
    if (std::isnan(number))
        return 0;
    if (number <= static_cast<lua_Number>(std::numeric_limits<V>::min()))
        return std::numeric_limits<V>::min();
    if (number >= static_cast<lua_Number>(std::numeric_limits<V>::max()))
        return std::numeric_limits<V>::max();
    return static_cast<V>(number);
}

template <class V>
V ToNumber(lua_State* L, int index)
{
    if constexpr (std::is_same_v<V, bool>) {
        return lua_toboolean(L, index) != 0;
    } else if constexpr (std::is_floating_point_v<V>) {
        return static_cast<V>(lua_tonumberx(L, index, nullptr));
    } else if constexpr (IsLongLong<V>) {
        return ClampedInteger<V>(lua_tonumberx(L, index, nullptr));
    } else {
        // Cut to the parameter's width.
        return static_cast<V>(lua_tointegerx(L, index, nullptr));
    }
}

template <class P, class Enable = void>
struct Param;

// Numbers and booleans, by value or by reference (a reference gets a
// temporary; what the function stores there does not reach the script).
template <class P>
struct Param<P, std::enable_if_t<std::is_arithmetic_v<Bare<P>>>>
{
    using Raw = Bare<P>;
    using Holder = Bare<P>;
    static Raw fetch(lua_State* L, int index) { return ToNumber<Raw>(L, index); }
    static Holder make(Raw raw) { return raw; }
    static P pass(Holder& holder) { return holder; }
};

// Texts: UTF-8 with their length; anything but a text or a number is empty.
template <class P>
struct Param<P, std::enable_if_t<IsText<P>>>
{
    struct Raw
    {
        const char* data;
        std::size_t size;
    };
    using Holder = QString;
    static Raw fetch(lua_State* L, int index)
    {
        const int type = lua_type(L, index);
        if (type != LUA_TSTRING && type != LUA_TNUMBER)
            return Raw{nullptr, 0};
        std::size_t size = 0;
        const char* data = lua_tolstring(L, index, &size);
        return Raw{data, size};
    }
    static Holder make(Raw raw)
    {
        if (raw.data == nullptr)
            return QString();
        const int size = raw.size > static_cast<std::size_t>(std::numeric_limits<int>::max())
                             ? std::numeric_limits<int>::max()
                             : static_cast<int>(raw.size);
        return QString::fromUtf8(raw.data, size);
    }
    static P pass(Holder& holder) { return holder; }
};

// The Lua text's bytes for the duration of the call, or null.
template <>
struct Param<const char*, void>
{
    using Raw = const char*;
    using Holder = const char*;
    static Raw fetch(lua_State* L, int index) { return lua_tolstring(L, index, nullptr); }
    static Holder make(Raw raw) { return raw; }
    static const char* pass(Holder& holder) { return holder; }
};

// Pointer to a bound class: null when the value is nil or no such object.
template <class K>
struct Param<K*, std::enable_if_t<IsBoundClass<K>>>
{
    using Raw = K*;
    using Holder = K*;
    static Raw fetch(lua_State* L, int index)
    {
        if constexpr (std::is_const_v<K>)
            return ClassArg<std::remove_const_t<K>>::get_const_ptr(L, index);
        else
            return ClassArg<K>::get_ptr(L, index);
    }
    static Holder make(Raw raw) { return raw; }
    static K* pass(Holder& holder) { return holder; }
};

// Reference to a bound class: an object is required.
template <class K>
struct Param<K&, std::enable_if_t<IsBoundClass<K>>>
{
    using Raw = K*;
    using Holder = K*;
    static Raw fetch(lua_State* L, int index)
    {
        K* object = nullptr;
        if constexpr (std::is_const_v<K>)
            object = ClassArg<std::remove_const_t<K>>::get_const_ptr(L, index);
        else
            object = ClassArg<K>::get_ptr(L, index);
        if (object == nullptr)
            luaL_error(L, "Can not get a reference of class %s", TypeID<std::remove_const_t<K>>::Name());
        return object;
    }
    static Holder make(Raw raw) { return raw; }
    static K& pass(Holder& holder) { return *holder; }
};

// Const reference to a pointer of a bound class: an object is required.
template <class K>
struct Param<K* const&, std::enable_if_t<IsBoundClass<K>>>
{
    using Raw = K*;
    using Holder = K*;
    static Raw fetch(lua_State* L, int index)
    {
        K* object = ClassArg<K>::get_ptr(L, index);
        if (object == nullptr)
            luaL_error(L, "Can not get a reference of class %s", TypeID<K*>::Name());
        return object;
    }
    static Holder make(Raw raw) { return raw; }
    static K* const& pass(Holder& holder) { return holder; }
};

// A bound class by value: copied from the script's object, which is required.
template <class P>
struct Param<P, std::enable_if_t<IsBoundClass<P> && !std::is_reference_v<P>>>
{
    using K = Bare<P>;
    using Raw = K*;
    using Holder = K*;
    static Raw fetch(lua_State* L, int index)
    {
        K* object = ClassArg<K>::get_ptr(L, index);
        if (object == nullptr)
            luaL_error(L, "Can not get a reference of class %s", TypeID<K>::Name());
        return object;
    }
    static Holder make(Raw raw) { return raw; }
    static K pass(Holder& holder) { return *holder; }
};

// Results. prepare() runs before the function, so a missing class raises
// before anything happened; push() then never raises (but for memory).
template <class R, class Enable = void>
struct Result;

template <class R>
struct Result<R, std::enable_if_t<std::is_arithmetic_v<Bare<R>>>>
{
    static ClassInfo* prepare(lua_State*) { return nullptr; }
    static void push(lua_State* L, ClassInfo*, Bare<R> value)
    {
        using V = Bare<R>;
        if constexpr (std::is_same_v<V, bool>)
            lua_pushboolean(L, value ? 1 : 0);
        else if constexpr (std::is_floating_point_v<V> || IsLongLong<V>)
            lua_pushnumber(L, static_cast<lua_Number>(value));
        else
            lua_pushinteger(L, static_cast<lua_Integer>(value));
    }
};

template <class R>
struct Result<R, std::enable_if_t<IsText<R>>>
{
    static ClassInfo* prepare(lua_State*) { return nullptr; }
    static void push(lua_State* L, ClassInfo*, const QString& value) { QStringArg::push(L, value); }
};

template <>
struct Result<const char*, void>
{
    static ClassInfo* prepare(lua_State*) { return nullptr; }
    static void push(lua_State* L, ClassInfo*, const char* value)
    {
        if (value == nullptr)
            lua_pushnil(L);
        else
            lua_pushstring(L, value);
    }
};

template <class K>
struct Result<K*, std::enable_if_t<IsBoundClass<K>>>
{
    static ClassInfo* prepare(lua_State* L) { return ClassArg<std::remove_const_t<K>>::require(L); }
    static void push(lua_State* L, ClassInfo* classInfo, K* value)
    {
        if (value == nullptr)
            lua_pushnil(L);
        else if constexpr (std::is_const_v<K>)
            classInfo->push_const_ptr(L, value);
        else
            classInfo->push_ptr(L, value);
    }
};

template <class K>
struct Result<K* const&, std::enable_if_t<IsBoundClass<K>>> : Result<K*>
{
};

template <class K>
struct Result<K&, std::enable_if_t<IsBoundClass<K>>>
{
    static ClassInfo* prepare(lua_State* L) { return ClassArg<std::remove_const_t<K>>::require(L); }
    static void push(lua_State* L, ClassInfo* classInfo, K& value)
    {
        if constexpr (std::is_const_v<K>)
            classInfo->push_const_ptr(L, &value);
        else
            classInfo->push_ref(L, &value);
    }
};

template <class R>
struct Result<R, std::enable_if_t<IsBoundClass<R> && !std::is_reference_v<R>>>
{
    static ClassInfo* prepare(lua_State* L) { return ClassArg<Bare<R>>::require(L); }
    static void push(lua_State* L, ClassInfo* classInfo, const Bare<R>& value) { classInfo->push_copy(L, &value); }
};

} // namespace ZEK::Private
