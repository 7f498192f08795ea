#pragma once

#include <QList>

#include "zek/C_TListCharge.h"
#include "zek/C_TPackageMade.h"
#include "zek/C_TScriptLimits.h"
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

// The methods that grow or shrink a script list D (a QList<E> with a
// C_TListCharge, reached by Charge()): what the script adds counts against
// its package's bound (C_TListCharge), an addition past the bound raises a
// Lua error naming the method before the list changes, and what leaves the
// list is given back.
template <class D, class E>
struct S_TListGrowth
{
    // What an element holds in the list.
    static long long ElementBytes(const E& element)
    {
        if constexpr (IsText<E>)
            return C_TPackageMade::kListSlotBytes + C_TPackageMade::StringBytes(element.size());
        else
            return SlotBytes();
    }
    // An element held in the list's own slot, or beside it.
    static constexpr long long SlotBytes()
    {
        return C_TPackageMade::kListSlotBytes + (sizeof(E) > sizeof(void*) ? static_cast<long long>(sizeof(E)) : 0);
    }
    // At most what the Lua value at index will hold as an element, read
    // before it is converted: a text has no more UTF-16 units than bytes.
    static long long IncomingBytes(lua_State* L, int index)
    {
        if constexpr (IsText<E>) {
            const long long length = lua_type(L, index) == LUA_TSTRING   ? static_cast<long long>(lua_rawlen(L, index))
                                     : lua_type(L, index) == LUA_TNUMBER ? LUAI_MAXNUMBER2STR
                                                                         : 0;
            return C_TPackageMade::kListSlotBytes + C_TPackageMade::StringBytes(length);
        } else {
            return SlotBytes();
        }
    }

    static int append(lua_State* L)
    {
        D* list = object(L);
        CheckCount(L, lua_gettop(L) - 1, 1);
        if (!C_TListCharge::Fits(L, IncomingBytes(L, 2)))
            return C_TScriptLimits::RefuseMade(L, "append");
        long long bytes = 0;
        CallWithArguments<void, const E&>(
            L, 2,
            [list, &bytes](const E& element) {
                list->push_back(element);
                bytes = ElementBytes(element);
            },
            std::index_sequence<0>{});
        list->Charge().Charge(L, bytes);
        return 0;
    }

    static int clear(lua_State* L)
    {
        D* list = object(L);
        CheckCount(L, lua_gettop(L) - 1, 0);
        list->clear();
        list->Charge().GiveBackAll();
        return 0;
    }

    static int takeFirst(lua_State* L) { return take(L, "takefirst", true); }
    static int takeLast(lua_State* L) { return take(L, "takelast", false); }

    // The list at 1; a Lua error for any other value.
    static D* object(lua_State* L)
    {
        D* list = static_cast<D*>(ClassArg<D>::require(L)->get_ptr(L, 1));
        if (list == nullptr)
            luaL_error(L, "Invalid object for this method");
        return list;
    }

private:
    static int take(lua_State* L, const char* method, bool first)
    {
        D* list = object(L);
        CheckCount(L, lua_gettop(L) - 1, 0);
        if (list->isEmpty())
            luaL_error(L, "%s: the list is empty", method);
        ClassInfo* resultClass = Result<E>::prepare(L);
        E element = first ? list->takeFirst() : list->takeLast();
        list->Charge().GiveBack(ElementBytes(element));
        Result<E>::push(L, resultClass, element);
        return 1;
    }
};

} // namespace ZEK::Private
