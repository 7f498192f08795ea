#include "zek/ZEKSynchObjectBinding.h"

#include <QRect>

#include <memory>

namespace ZEKSynchObjectBinding {

C_ZEKSynchObject* Object(lua_State* L, int arguments)
{
    C_ZEKSynchObject* object = ZEK::Private::ClassArg<C_ZEKSynchObject>::get_ptr(L, 1);
    if (object == nullptr)
        luaL_error(L, "Invalid object for this method");
    ZEK::Private::CheckCount(L, lua_gettop(L) - 1, arguments);
    return object;
}

int GetBBox(lua_State* L)
{
    C_ZEKSynchObject* object = Object(L, 0);
    ZEK::Private::ClassArg<QRect>::require(L);
    const std::unique_ptr<QRect> rect(object->GetBBox());
    ZEK::Private::ClassArg<QRect>::push_copy(L, rect.get());
    return 1;
}

}  // namespace ZEKSynchObjectBinding
