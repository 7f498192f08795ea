#pragma once

#include "zek/C_ZEKSprite.h"
#include "zek/ZEKHybrid.h"

// The sprite that scripts create, extend and subclass ("Sprite"). Each event
// method calls the script method of its name with the object; without one it
// logs "Invalid method " and answers false.
class C_ZEKSpriteHybrid : public C_ZEKSprite, public ZEK::Hybrid<C_ZEKSpriteHybrid, ZEK::ActiveWaitCriticalSection>
{
public:
    C_ZEKSpriteHybrid(int itemId, bool global)
        : C_ZEKSprite(itemId, global)
    {
    }
    ~C_ZEKSpriteHybrid() override { ClearScriptGlobals(this); }

    C_ZEKSpriteHybrid* ToSprite() override { return this; }

    virtual bool OnCreate() { return callMethod("OnCreate"); }
    virtual bool OnDelete() { return callMethod("OnDelete"); }
    virtual bool BeforeRelease() { return callMethod("BeforeRelease"); }
    virtual bool OnUpdate() { return callMethod("OnUpdate"); }
    virtual bool OnReleased() { return callMethod("OnReleased"); }
    virtual bool OnUnlock() { return callMethod("OnUnlock"); }
};
