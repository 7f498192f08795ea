#pragma once

#include "zek/C_ZEKSynchObject.h"
#include "zek/ZEKHybrid.h"

// The scripted board object that scripts extend and subclass ("SynchObject");
// the board item owns it, and lists of scripted objects only point to it.
class C_ZEKSynchObjectHybrid : public C_ZEKSynchObject, public ZEK::Hybrid<C_ZEKSynchObjectHybrid>
{
public:
    explicit C_ZEKSynchObjectHybrid(I_TItem* item) : C_ZEKSynchObject(item) {}
};
