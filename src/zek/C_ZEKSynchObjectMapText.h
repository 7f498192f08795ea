#pragma once

#include "zek/C_ZEKSynchObjectMapShape.h"

class C_ZEKSynchObject;
class C_ZEKTextHybrid;

// The texts among the members or the references of a scripted object
// ("SynchObjectMapText").
class C_ZEKSynchObjectMapText
    : public C_ZEKSynchObjectMapShape<C_ZEKSynchObjectMapText, C_ZEKTextHybrid, C_ZEKTextHybrid>
{
public:
    using C_ZEKSynchObjectMapShape::C_ZEKSynchObjectMapShape;

    static C_ZEKTextHybrid* Cast(C_ZEKSynchObject* object);
    static C_ZEKSynchObject* AsSynchObject(C_ZEKTextHybrid* value);
    static void RegisterZEKClass();
};
