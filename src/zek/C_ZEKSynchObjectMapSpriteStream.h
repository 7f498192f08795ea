#pragma once

#include "zek/C_ZEKSynchObjectMapShape.h"

class C_ZEKSpriteStreamHybrid;
class C_ZEKSynchObject;

// The sprite streams among the members or the references of a scripted object
// ("SynchObjectMapSpriteStream").
class C_ZEKSynchObjectMapSpriteStream
    : public C_ZEKSynchObjectMapShape<C_ZEKSynchObjectMapSpriteStream, C_ZEKSpriteStreamHybrid, C_ZEKSpriteStreamHybrid>
{
public:
    using C_ZEKSynchObjectMapShape::C_ZEKSynchObjectMapShape;

    static C_ZEKSpriteStreamHybrid* Cast(C_ZEKSynchObject* object);
    static C_ZEKSynchObject* AsSynchObject(C_ZEKSpriteStreamHybrid* value);
    static void RegisterZEKClass();
};
