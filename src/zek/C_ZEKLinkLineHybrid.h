#pragma once

#include "zek/C_ZEKLinkLine.h"
#include "zek/ZEKHybrid.h"

// The link line that scripts create, extend and subclass ("Linkline"); its
// event methods are those of every scripted object.
class C_ZEKLinkLineHybrid : public C_ZEKLinkLine,
                            public ZEK::Hybrid<C_ZEKLinkLineHybrid, ZEK::ActiveWaitCriticalSection>
{
public:
    C_ZEKLinkLineHybrid(int itemId, bool global)
        : C_ZEKLinkLine(itemId, global)
    {
    }
    ~C_ZEKLinkLineHybrid() override { ClearScriptGlobals(this); }

    C_ZEKLinkLineHybrid* ToLinkLine() override { return this; }

    virtual bool OnCreate() { return callMethod("OnCreate"); }
    virtual bool OnDelete() { return callMethod("OnDelete"); }
    virtual bool BeforeRelease() { return callMethod("BeforeRelease"); }
    virtual bool OnUpdate() { return callMethod("OnUpdate"); }
    virtual bool OnReleased() { return callMethod("OnReleased"); }
    virtual bool OnUnlock() { return callMethod("OnUnlock"); }
};
