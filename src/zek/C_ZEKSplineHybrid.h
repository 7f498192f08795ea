#pragma once

#include "zek/C_ZEKBoardHybrid.h"
#include "zek/C_ZEKSpline.h"

// The spline that scripts create, extend and subclass ("Spline").
class C_ZEKSplineHybrid : public C_ZEKBoardHybrid<C_ZEKSplineHybrid, C_ZEKSpline>
{
public:
    using C_ZEKBoardHybrid::C_ZEKBoardHybrid;

    C_ZEKSplineHybrid* ToSpline() override { return this; }
};
