#pragma once

#include "zek/C_ZEKBoardHybrid.h"
#include "zek/C_ZEKLinkLine.h"

// The link line that scripts create, extend and subclass ("Linkline").
class C_ZEKLinkLineHybrid : public C_ZEKBoardHybrid<C_ZEKLinkLineHybrid, C_ZEKLinkLine>
{
public:
    using C_ZEKBoardHybrid::C_ZEKBoardHybrid;

    C_ZEKLinkLineHybrid* ToLinkLine() override { return this; }
};
