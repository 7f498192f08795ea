#pragma once

#include <QList>

#include "zek/ZEKWrappers.h"

// The element access of the script lists that takes a position the script
// chose: "at" (counted from 0), "takefirst" and "takelast". A position outside
// the list, or an empty list, raises a Lua error naming the method rather than
// reading or removing outside the list. Object and count checks are those of
// the binder's wrappers, in the same order.
namespace ZEK::Private {

template <class E>
struct ListAccess
{
    using List = QList<E>;

    static int at(lua_State* L)
    {
        const List* list = static_cast<const List*>(ClassArg<List>::require(L)->get_const_ptr(L, 1));
        if (list == nullptr)
            luaL_error(L, "Invalid object for this method");
        CheckCount(L, lua_gettop(L) - 1, 1);
        const int index = static_cast<int>(lua_tointegerx(L, 2, nullptr));
        if (index < 0 || index >= list->size())
            luaL_error(L, "at: index %d outside the list of %d elements", index, list->size());
        return push(L, list->at(index));
    }

    // "at" for lists of bound values: the element inside the list as a
    // read-only view, not a copy, valid while the list lives.
    static int view(lua_State* L)
    {
        const List* list = static_cast<const List*>(ClassArg<List>::require(L)->get_const_ptr(L, 1));
        if (list == nullptr)
            luaL_error(L, "Invalid object for this method");
        CheckCount(L, lua_gettop(L) - 1, 1);
        const int index = static_cast<int>(lua_tointegerx(L, 2, nullptr));
        if (index < 0 || index >= list->size())
            luaL_error(L, "at: index %d outside the list of %d elements", index, list->size());
        ClassInfo* resultClass = Result<const E*>::prepare(L);
        Result<const E*>::push(L, resultClass, &list->at(index));
        return 1;
    }

    static int takeFirst(lua_State* L) { return take(L, "takefirst", true); }
    static int takeLast(lua_State* L) { return take(L, "takelast", false); }

private:
    static int take(lua_State* L, const char* method, bool first)
    {
        List* list = static_cast<List*>(ClassArg<List>::require(L)->get_ptr(L, 1));
        if (list == nullptr)
            luaL_error(L, "Invalid object for this method");
        CheckCount(L, lua_gettop(L) - 1, 0);
        if (list->isEmpty())
            luaL_error(L, "%s: the list is empty", method);
        // The element's class is looked up before the list changes.
        ClassInfo* resultClass = Result<E>::prepare(L);
        E element = first ? list->takeFirst() : list->takeLast();
        Result<E>::push(L, resultClass, element);
        return 1;
    }

    static int push(lua_State* L, const E& element)
    {
        ClassInfo* resultClass = Result<E>::prepare(L);
        Result<E>::push(L, resultClass, element);
        return 1;
    }
};

} // namespace ZEK::Private
