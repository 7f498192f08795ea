/*
 * Serves script methods that hand back related objects or a rectangle. Object checks the caller
 * first, then the getter asks it and leaves one value on the Lua stack. Objects pass through
 * PushObject, which tries class after class; the rectangle goes out as a copy.
 */
#include "zek/ZEKSynchObjectBinding.h"

#include "zek/C_ZEKLayerHybrid.h"
#include "zek/C_ZEKLinkLineHybrid.h"
#include "zek/C_ZEKSplineHybrid.h"
#include "zek/C_ZEKSpriteHybrid.h"
#include "zek/C_ZEKSpriteStreamHybrid.h"
#include "zek/C_ZEKStabilineHybrid.h"
#include "zek/C_ZEKSynchObjectHybrid.h"
#include "zek/C_ZEKTextHybrid.h"

#include <QRect>

#include <memory>

namespace ZEKSynchObjectBinding {

C_ZEKSynchObject* Object(lua_State* L, int arguments)
{
    C_ZEKSynchObject* object = ZEK::Private::ClassArg<C_ZEKSynchObject>::get_ptr(L, 1);
    if (object == nullptr)
        luaL_error(L, "Invalid object for this method");
    // The object itself does not count: obj:GetParent() has a stack top of 1, so 0 are given.
    ZEK::Private::CheckCount(L, lua_gettop(L) - 1, arguments);
    return object;
}

namespace {

template <class H>
bool PushAs(lua_State* L, H* object)
{
    ZEK::ClassInfo* classInfo = object != nullptr ? ZEK::Private::ClassArg<H>::find(L) : nullptr;
    if (classInfo == nullptr)
        return false;
    classInfo->push_ptr(L, object);
    return true;
}

} // namespace

void PushObject(lua_State* L, C_ZEKSynchObject* object)
{
    // The first cast that answers with a bound class wins; the hybrid class is the fallback after
    // the seven others.
    if (object == nullptr)
        lua_pushnil(L);
    else if (!PushAs(L, object->ToSprite()) && !PushAs(L, object->ToLayer()) && !PushAs(L, object->ToText())
             && !PushAs(L, object->ToSpline()) && !PushAs(L, object->ToLine()) && !PushAs(L, object->ToLinkLine())
             && !PushAs(L, object->ToSpriteStream()) && !PushAs(L, dynamic_cast<C_ZEKSynchObjectHybrid*>(object)))
        lua_pushnil(L);
}

int GetMemberOf(lua_State* L)
{
    PushObject(L, Object(L, 0)->GetMemberOf());
    return 1;
}

int GetParent(lua_State* L)
{
    PushObject(L, Object(L, 0)->GetParent());
    return 1;
}

int GetBBox(lua_State* L)
{
    C_ZEKSynchObject* object = Object(L, 0);
    // Comes before the rectangle is made, since a Lua error jumps past destructors.
    ZEK::Private::ClassArg<QRect>::require(L);
    const std::unique_ptr<QRect> rect(object->GetBBox());
    ZEK::Private::ClassArg<QRect>::push_copy(L, rect.get());
    return 1;
}

} // namespace ZEKSynchObjectBinding
