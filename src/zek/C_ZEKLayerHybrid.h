#pragma once

#include "zek/C_ZEKLayer.h"
#include "zek/ZEKHybrid.h"

// The layer that scripts create, extend and subclass ("Layer"); its event
// methods are those of every scripted object.
class C_ZEKLayerHybrid : public C_ZEKLayer, public ZEK::Hybrid<C_ZEKLayerHybrid, ZEK::ActiveWaitCriticalSection>
{
public:
    C_ZEKLayerHybrid(int itemId, bool global)
        : C_ZEKLayer(itemId, global)
    {
    }
    ~C_ZEKLayerHybrid() override { ClearScriptGlobals(this); }

    C_ZEKLayerHybrid* ToLayer() override { return this; }

    virtual bool OnCreate() { return callMethod("OnCreate"); }
    virtual bool OnDelete() { return callMethod("OnDelete"); }
    virtual bool BeforeRelease() { return callMethod("BeforeRelease"); }
    virtual bool OnUpdate() { return callMethod("OnUpdate"); }
    virtual bool OnReleased() { return callMethod("OnReleased"); }
    virtual bool OnUnlock() { return callMethod("OnUnlock"); }
};
