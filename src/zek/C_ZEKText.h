#pragma once

#include "zek/C_ZEKSynchObject.h"

// The scripted object of a text item. Scripts do not make these objects
// yet: the class is not bound, and casts to it answer nil.
class C_ZEKText : public C_ZEKSynchObject
{
public:
    using C_ZEKSynchObject::C_ZEKSynchObject;
};
