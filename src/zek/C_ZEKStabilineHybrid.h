#pragma once

#include "zek/C_ZEKBoardHybrid.h"
#include "zek/C_ZEKStabiline.h"

// The straight line that scripts create, extend and subclass ("Stabiline").
class C_ZEKStabilineHybrid : public C_ZEKBoardHybrid<C_ZEKStabilineHybrid, C_ZEKStabiline>
{
public:
    using C_ZEKBoardHybrid::C_ZEKBoardHybrid;

    C_ZEKStabilineHybrid* ToLine() override { return this; }
};
