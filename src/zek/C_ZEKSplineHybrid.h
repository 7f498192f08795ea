#pragma once

#include "zek/C_ZEKSpline.h"
#include "zek/ZEKHybrid.h"

// The spline that scripts create, extend and subclass ("Spline"). Each event
// method calls the script method of its name with the object; without one it
// logs "Invalid method " and answers false.
class C_ZEKSplineHybrid : public C_ZEKSpline, public ZEK::Hybrid<C_ZEKSplineHybrid, ZEK::ActiveWaitCriticalSection>
{
public:
    C_ZEKSplineHybrid(int itemId, bool global)
        : C_ZEKSpline(itemId, global)
    {
    }
    ~C_ZEKSplineHybrid() override { ClearScriptGlobals(this); }

    C_ZEKSplineHybrid* ToSpline() override { return this; }

    virtual bool OnCreate() { return callMethod("OnCreate"); }
    virtual bool OnDelete() { return callMethod("OnDelete"); }
    virtual bool BeforeRelease() { return callMethod("BeforeRelease"); }
    virtual bool OnUpdate() { return callMethod("OnUpdate"); }
    virtual bool OnReleased() { return callMethod("OnReleased"); }
    virtual bool OnUnlock() { return callMethod("OnUnlock"); }
};
