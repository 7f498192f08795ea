#include "zek/C_ZEKSynchObjectMapSprite.h"

#include "zek/C_ZEKSynchObjectMapShapeImpl.h"

template class C_ZEKSynchObjectMapShape<C_ZEKSynchObjectMapSprite, C_ZEKSpriteHybrid, C_ZEKSpriteHybrid>;

C_ZEKSpriteHybrid* C_ZEKSynchObjectMapSprite::Cast(C_ZEKSynchObject* object)
{
    return object->ToSprite();
}

// A Sprite reaches the owner as the scripted object it is; while the class has no
// objects, no value is one.
C_ZEKSynchObject* C_ZEKSynchObjectMapSprite::AsSynchObject(C_ZEKSpriteHybrid* /*value*/)
{
    return nullptr;
}

void C_ZEKSynchObjectMapSprite::RegisterZEKClass()
{
    Register("SynchObjectMapSprite");
}
