#pragma once

#include "zek/C_ZEKSynchObjectMapShape.h"

class C_ZEKSpriteHybrid;
class C_ZEKSynchObject;

// The sprites among the members or the references of a scripted object
// ("SynchObjectMapSprite").
class C_ZEKSynchObjectMapSprite
    : public C_ZEKSynchObjectMapShape<C_ZEKSynchObjectMapSprite, C_ZEKSpriteHybrid, C_ZEKSpriteHybrid>
{
public:
    using C_ZEKSynchObjectMapShape::C_ZEKSynchObjectMapShape;

    static C_ZEKSpriteHybrid* Cast(C_ZEKSynchObject* object);
    static C_ZEKSynchObject* AsSynchObject(C_ZEKSpriteHybrid* value);
    static void RegisterZEKClass();
};
