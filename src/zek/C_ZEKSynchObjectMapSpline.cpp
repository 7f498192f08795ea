#include "zek/C_ZEKSynchObjectMapSpline.h"

#include "zek/C_ZEKSpline.h"
#include "zek/C_ZEKSynchObjectMapShapeImpl.h"

template class C_ZEKSynchObjectMapShape<C_ZEKSynchObjectMapSpline, C_ZEKSplineHybrid, C_ZEKSpline>;

C_ZEKSplineHybrid* C_ZEKSynchObjectMapSpline::Cast(C_ZEKSynchObject* object)
{
    return object->ToSpline();
}

// A Spline reaches the owner as the scripted object it is.
C_ZEKSynchObject* C_ZEKSynchObjectMapSpline::AsSynchObject(C_ZEKSpline* value)
{
    return value;
}

void C_ZEKSynchObjectMapSpline::RegisterZEKClass()
{
    Register("SynchObjectMapSpline");
}
