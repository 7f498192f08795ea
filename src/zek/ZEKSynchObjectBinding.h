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

// A function result that scripts receive under the object's own class.
struct S_TAnyObject
{
    C_ZEKSynchObject* object = nullptr;
};

// Pushes the object under its own script class (a container or a reference
// may be a sprite, a layer, a text...); nil for null or a class scripts
// cannot use.
void PushObject(lua_State* L, C_ZEKSynchObject* object);

// obj:GetMemberOf() and obj:GetParent(): the container's or the parent's
// object under its own class, or nil.
int GetMemberOf(lua_State* L);
int GetParent(lua_State* L);

} // namespace ZEKSynchObjectBinding

namespace ZEK::Private {

template <>
struct Result<ZEKSynchObjectBinding::S_TAnyObject>
{
    static ClassInfo* prepare(lua_State*) { return nullptr; }
    static void push(lua_State* L, ClassInfo*, const ZEKSynchObjectBinding::S_TAnyObject& value)
    {
        ZEKSynchObjectBinding::PushObject(L, value.object);
    }
};

} // namespace ZEK::Private
