#pragma once

#include "zek/C_ZEKSynchObject.h"
#include "zek/ZEK.h"

// Script methods shared by the scripted-object classes whose results need
// more than the plain wrappers: casts that answer nil for another class (or
// a class scripts cannot use yet) and values the script owns.
namespace ZEKSynchObjectBinding {

// The object at 1, or the "Invalid object for this method" error; then the
// argument count is checked.
C_ZEKSynchObject* Object(lua_State* L, int arguments);

// obj:ToLayer() and the other casts: the object as H when it is one and H
// is bound, else nil.
template <class H, H* (C_ZEKSynchObject::*cast)()>
int Cast(lua_State* L)
{
    C_ZEKSynchObject* object = Object(L, 0);
    H* target = (object->*cast)();
    ZEK::ClassInfo* classInfo = target != nullptr ? ZEK::Private::ClassArg<H>::find(L) : nullptr;
    if (classInfo == nullptr)
        lua_pushnil(L);
    else
        classInfo->push_ptr(L, target);
    return 1;
}

// obj:GetBBox(): a "Rect" the script owns.
int GetBBox(lua_State* L);

// Pushes the object under its own script class (a container or a reference
// may be a sprite, a layer, a text...); nil for null or a class scripts
// cannot use.
void PushObject(lua_State* L, C_ZEKSynchObject* object);

// obj:GetMemberOf(): the container's object under its own class, or nil.
int GetMemberOf(lua_State* L);

} // namespace ZEKSynchObjectBinding
