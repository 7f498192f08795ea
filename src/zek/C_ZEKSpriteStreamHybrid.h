#pragma once

#include "zek/C_ZEKSpriteStream.h"
#include "zek/ZEKHybrid.h"

// The stream sprite that scripts create, extend and subclass
// ("SpriteStream"). Each event method calls the script method of its name
// with the object; without one it logs "Invalid method " and answers false.
class C_ZEKSpriteStreamHybrid : public C_ZEKSpriteStream,
                                public ZEK::Hybrid<C_ZEKSpriteStreamHybrid, ZEK::ActiveWaitCriticalSection>
{
public:
    C_ZEKSpriteStreamHybrid(int itemId, bool global)
        : C_ZEKSpriteStream(itemId, global)
    {
    }
    ~C_ZEKSpriteStreamHybrid() override { ClearScriptGlobals(this); }

    C_ZEKSpriteStreamHybrid* ToSpriteStream() override { return this; }

    virtual bool OnCreate() { return callMethod("OnCreate"); }
    virtual bool OnDelete() { return callMethod("OnDelete"); }
    virtual bool BeforeRelease() { return callMethod("BeforeRelease"); }
    virtual bool OnUpdate() { return callMethod("OnUpdate"); }
    virtual bool OnReleased() { return callMethod("OnReleased"); }
    virtual bool OnUnlock() { return callMethod("OnUnlock"); }
};
