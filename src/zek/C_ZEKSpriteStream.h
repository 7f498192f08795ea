#pragma once

#include "zek/C_ZEKSynchObject.h"

// The scripted object of a sprite stream item. Scripts do not make these objects
// yet: the class is not bound, and casts to it answer nil.
class C_ZEKSpriteStream : public C_ZEKSynchObject
{
public:
    using C_ZEKSynchObject::C_ZEKSynchObject;
};
