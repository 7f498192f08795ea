#include "zek/C_ZEKSynchObjectMapText.h"

#include "zek/C_ZEKSynchObjectMapShapeImpl.h"

template class C_ZEKSynchObjectMapShape<C_ZEKSynchObjectMapText, C_ZEKTextHybrid, C_ZEKTextHybrid>;

C_ZEKTextHybrid* C_ZEKSynchObjectMapText::Cast(C_ZEKSynchObject* object)
{
    return object->ToText();
}

// A Text reaches the owner as the scripted object it is; while the class has no
// objects, no value is one.
C_ZEKSynchObject* C_ZEKSynchObjectMapText::AsSynchObject(C_ZEKTextHybrid* /*value*/)
{
    return nullptr;
}

void C_ZEKSynchObjectMapText::RegisterZEKClass()
{
    Register("SynchObjectMapText");
}
