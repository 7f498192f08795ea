#pragma once

#include "zek/C_ZEKBoardHybrid.h"
#include "zek/C_ZEKSprite.h"

// The sprite that scripts create, extend and subclass ("Sprite").
class C_ZEKSpriteHybrid : public C_ZEKBoardHybrid<C_ZEKSpriteHybrid, C_ZEKSprite>
{
public:
    using C_ZEKBoardHybrid::C_ZEKBoardHybrid;

    C_ZEKSpriteHybrid* ToSprite() override { return this; }
};
