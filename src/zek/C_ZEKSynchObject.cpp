#include "zek/C_ZEKSynchObject.h"

#include <QString>

#include "utils/InstanceCounters.h"
#include "zek/C_ZEKSynchObjectHybrid.h"
#include "zek/ZEK.h"

C_ZEKSynchObject::C_ZEKSynchObject(I_TItem* item) : m_item(item)
{
    CountNew(QStringLiteral("C_ZEKSynchObject"));
}

C_ZEKSynchObject::~C_ZEKSynchObject()
{
    CountDelete(QStringLiteral("C_ZEKSynchObject"));
}

C_ZEKSynchObject* C_ZEKSynchObject::CreateSynchObject(I_TItem* /*item*/)
{
    return nullptr;
}

void C_ZEKSynchObject::RegisterZEKClass()
{
    ZEK::Class<C_ZEKSynchObjectHybrid, ZEK::Instance::NoCopyNoDestroy>("SynchObject")
        .inherits<C_ZEKSynchObject>()
        .hybrid();
}
