#pragma once

#include "zek/C_ZEKText.h"
#include "zek/ZEKHybrid.h"

// The script-subclassable form of C_ZEKText. Not bound yet: no script
// object is ever one, so member maps and casts of this kind answer nil.
class C_ZEKTextHybrid : public C_ZEKText, public ZEK::Hybrid<C_ZEKTextHybrid, ZEK::ActiveWaitCriticalSection>
{
public:
    C_ZEKTextHybrid(int itemId, bool global) : C_ZEKText(itemId, global) {}
    ~C_ZEKTextHybrid() override { ClearScriptGlobals(this); }

    C_ZEKTextHybrid* ToText() override { return this; }
};
