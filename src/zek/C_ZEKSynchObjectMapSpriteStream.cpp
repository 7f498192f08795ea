/*
 * Instantiates the shared map template for sprite streams and supplies its two conversions and the
 * script name.
 */
#include "zek/C_ZEKSynchObjectMapSpriteStream.h"

#include "zek/C_ZEKSpriteStreamHybrid.h"
#include "zek/C_ZEKSynchObjectMapShapeImpl.h"

// Emits the template's members here, because the map's header only declares them.
template class C_ZEKSynchObjectMapShape<C_ZEKSynchObjectMapSpriteStream, C_ZEKSpriteStreamHybrid,
                                        C_ZEKSpriteStreamHybrid>;

C_ZEKSpriteStreamHybrid* C_ZEKSynchObjectMapSpriteStream::Cast(C_ZEKSynchObject* object)
{
    return object->ToSpriteStream();
}

// A SpriteStream reaches the owner as the scripted object it is.
C_ZEKSynchObject* C_ZEKSynchObjectMapSpriteStream::AsSynchObject(C_ZEKSpriteStreamHybrid* value)
{
    // The implicit upcast needs the full class definition; null stays null.
    return value;
}

void C_ZEKSynchObjectMapSpriteStream::RegisterZEKClass()
{
    Register("SynchObjectMapSpriteStream");
}
