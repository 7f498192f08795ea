#pragma once

#include "zek/C_ZEKBoardHybrid.h"
#include "zek/C_ZEKSpriteStream.h"

// The stream sprite that scripts create, extend and subclass
// ("SpriteStream").
class C_ZEKSpriteStreamHybrid : public C_ZEKBoardHybrid<C_ZEKSpriteStreamHybrid, C_ZEKSpriteStream>
{
public:
    using C_ZEKBoardHybrid::C_ZEKBoardHybrid;

    C_ZEKSpriteStreamHybrid* ToSpriteStream() override { return this; }
};
