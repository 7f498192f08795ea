#include "zek/C_ZEKSynchObjectMapSprite.h"

#include "zek/C_ZEKSpriteHybrid.h"
#include "zek/C_ZEKSynchObjectMapShapeImpl.h"

template class C_ZEKSynchObjectMapShape<C_ZEKSynchObjectMapSprite, C_ZEKSpriteHybrid, C_ZEKSpriteHybrid>;

C_ZEKSpriteHybrid* C_ZEKSynchObjectMapSprite::Cast(C_ZEKSynchObject* object)
{
    return object->ToSprite();
}

// A Sprite reaches the owner as the scripted object it is.
C_ZEKSynchObject* C_ZEKSynchObjectMapSprite::AsSynchObject(C_ZEKSpriteHybrid* value)
{
    return value;
}

void C_ZEKSynchObjectMapSprite::RegisterZEKClass()
{
    Register("SynchObjectMapSprite");
}
