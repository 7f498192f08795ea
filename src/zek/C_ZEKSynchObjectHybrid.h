#pragma once

#include "zek/C_ZEKBoardHybrid.h"
#include "zek/C_ZEKSynchObject.h"

// The scripted board object that scripts create, extend and subclass
// ("SynchObject").
class C_ZEKSynchObjectHybrid : public C_ZEKBoardHybrid<C_ZEKSynchObjectHybrid, C_ZEKSynchObject>
{
public:
    using C_ZEKBoardHybrid::C_ZEKBoardHybrid;
};
