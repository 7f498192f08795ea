#pragma once

#include "zek/ZEK.h"

// The assignment through an object map (map.name = value): nil removes the
// member or reference; an object of the map's kind stores it; any other
// value is the script's mistake and raises "Invalid object for this method",
// keeping what the name held.
template <typename Map, typename Stored>
class C_ZEKSynchObjectMapWrite : public ZEK::Private::FC_Method<Map, void, const char*, Stored*>
{
public:
    using Base = ZEK::Private::FC_Method<Map, void, const char*, Stored*>;
    using Base::Base;

    int invoke(lua_State* L) override
    {
        if (lua_gettop(L) == 3 && !lua_isnil(L, 3) && ZEK::Private::ClassArg<Stored>::get_ptr(L, 3) == nullptr)
            luaL_error(L, "Invalid object for this method");
        return Base::invoke(L);
    }
};
