#pragma once

#include "zek/C_ZEKSpline.h"
#include "zek/ZEKHybrid.h"

// The script-subclassable form of C_ZEKSpline. Not bound yet: no script
// object is ever one, so member maps and casts of this kind answer nil.
class C_ZEKSplineHybrid : public C_ZEKSpline, public ZEK::Hybrid<C_ZEKSplineHybrid, ZEK::ActiveWaitCriticalSection>
{
public:
    C_ZEKSplineHybrid(int itemId, bool global) : C_ZEKSpline(itemId, global) {}
    ~C_ZEKSplineHybrid() override { ClearScriptGlobals(this); }

    C_ZEKSplineHybrid* ToSpline() override { return this; }
};
