#pragma once

#include "zek/C_ZEKSprite.h"
#include "zek/ZEKHybrid.h"

// The script-subclassable form of C_ZEKSprite. Not bound yet: no script
// object is ever one, so member maps and casts of this kind answer nil.
class C_ZEKSpriteHybrid : public C_ZEKSprite, public ZEK::Hybrid<C_ZEKSpriteHybrid, ZEK::ActiveWaitCriticalSection>
{
public:
    C_ZEKSpriteHybrid(int itemId, bool global) : C_ZEKSprite(itemId, global) {}
    ~C_ZEKSpriteHybrid() override { ClearScriptGlobals(this); }

    C_ZEKSpriteHybrid* ToSprite() override { return this; }
};
