#pragma once

#include "zek/C_ZEKSpriteStream.h"
#include "zek/ZEKHybrid.h"

// The script-subclassable form of C_ZEKSpriteStream. Not bound yet: no script
// object is ever one, so member maps and casts of this kind answer nil.
class C_ZEKSpriteStreamHybrid : public C_ZEKSpriteStream, public ZEK::Hybrid<C_ZEKSpriteStreamHybrid, ZEK::ActiveWaitCriticalSection>
{
public:
    C_ZEKSpriteStreamHybrid(int itemId, bool global) : C_ZEKSpriteStream(itemId, global) {}
    ~C_ZEKSpriteStreamHybrid() override { ClearScriptGlobals(this); }

    C_ZEKSpriteStreamHybrid* ToSpriteStream() override { return this; }
};
