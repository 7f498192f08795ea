#pragma once

#include "zek/C_ZEKStabiline.h"
#include "zek/ZEKHybrid.h"

// The straight line that scripts create, extend and subclass ("Stabiline").
// Each event method calls the script method of its name with the object;
// without one it logs "Invalid method " and answers false.
class C_ZEKStabilineHybrid : public C_ZEKStabiline,
                             public ZEK::Hybrid<C_ZEKStabilineHybrid, ZEK::ActiveWaitCriticalSection>
{
public:
    C_ZEKStabilineHybrid(int itemId, bool global)
        : C_ZEKStabiline(itemId, global)
    {
    }
    ~C_ZEKStabilineHybrid() override { ClearScriptGlobals(this); }

    C_ZEKStabilineHybrid* ToLine() override { return this; }

    virtual bool OnCreate() { return callMethod("OnCreate"); }
    virtual bool OnDelete() { return callMethod("OnDelete"); }
    virtual bool BeforeRelease() { return callMethod("BeforeRelease"); }
    virtual bool OnUpdate() { return callMethod("OnUpdate"); }
    virtual bool OnReleased() { return callMethod("OnReleased"); }
    virtual bool OnUnlock() { return callMethod("OnUnlock"); }
};
