#pragma once

#include "zek/C_ZEKStabiline.h"
#include "zek/ZEKHybrid.h"

// The script-subclassable form of C_ZEKStabiline. Not bound yet: no script
// object is ever one, so member maps and casts of this kind answer nil.
class C_ZEKStabilineHybrid : public C_ZEKStabiline, public ZEK::Hybrid<C_ZEKStabilineHybrid, ZEK::ActiveWaitCriticalSection>
{
public:
    C_ZEKStabilineHybrid(int itemId, bool global) : C_ZEKStabiline(itemId, global) {}
    ~C_ZEKStabilineHybrid() override { ClearScriptGlobals(this); }

    C_ZEKStabilineHybrid* ToLine() override { return this; }
};
