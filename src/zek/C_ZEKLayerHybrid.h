#pragma once

#include "zek/C_ZEKBoardHybrid.h"
#include "zek/C_ZEKLayer.h"

// The layer that scripts create, extend and subclass ("Layer").
class C_ZEKLayerHybrid : public C_ZEKBoardHybrid<C_ZEKLayerHybrid, C_ZEKLayer>
{
public:
    using C_ZEKBoardHybrid::C_ZEKBoardHybrid;

    C_ZEKLayerHybrid* ToLayer() override { return this; }
};
