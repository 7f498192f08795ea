#include "zek/C_ZEKSynchObjectMapText.h"

#include "zek/C_ZEKSynchObjectMapShapeImpl.h"
#include "zek/C_ZEKTextHybrid.h"

template class C_ZEKSynchObjectMapShape<C_ZEKSynchObjectMapText, C_ZEKTextHybrid, C_ZEKTextHybrid>;

C_ZEKTextHybrid* C_ZEKSynchObjectMapText::Cast(C_ZEKSynchObject* object)
{
    return object->ToText();
}

// A Text reaches the owner as the scripted object it is.
C_ZEKSynchObject* C_ZEKSynchObjectMapText::AsSynchObject(C_ZEKTextHybrid* value)
{
    return value;
}

void C_ZEKSynchObjectMapText::RegisterZEKClass()
{
    Register("SynchObjectMapText");
}
