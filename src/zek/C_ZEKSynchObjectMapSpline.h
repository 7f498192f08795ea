#pragma once

#include "zek/C_ZEKSynchObjectMapShape.h"

class C_ZEKSpline;
class C_ZEKSplineHybrid;
class C_ZEKSynchObject;

// The splines among the members or the references of a scripted object
// ("SynchObjectMapSpline").
class C_ZEKSynchObjectMapSpline
    : public C_ZEKSynchObjectMapShape<C_ZEKSynchObjectMapSpline, C_ZEKSplineHybrid, C_ZEKSpline>
{
public:
    using C_ZEKSynchObjectMapShape::C_ZEKSynchObjectMapShape;

    static C_ZEKSplineHybrid* Cast(C_ZEKSynchObject* object);
    static C_ZEKSynchObject* AsSynchObject(C_ZEKSpline* value);
    static void RegisterZEKClass();
};
