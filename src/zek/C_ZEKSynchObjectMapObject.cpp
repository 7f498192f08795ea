#include "zek/C_ZEKSynchObjectMapObject.h"

#include <QString>

#include "zek/C_ZEKSynchObject.h"
#include "zek/C_ZEKSynchObjectHybrid.h"
#include "zek/C_ZEKSynchObjectMapWrite.h"
#include "zek/ZEK.h"

C_ZEKSynchObjectHybrid* C_ZEKSynchObjectMapObject::GetObject(const char* key) const
{
    if (m_owner == nullptr)
        return nullptr;
    if (key == nullptr)
        key = "";
    C_ZEKSynchObject* found =
        m_reference ? m_owner->GetReferenceObject(QString::fromLatin1(key)) : m_owner->GetSynchMemberObject(QString::fromLatin1(key));
    return dynamic_cast<C_ZEKSynchObjectHybrid*>(found);
}

void C_ZEKSynchObjectMapObject::SetObject(const char* key, C_ZEKSynchObject* value)
{
    if (m_owner == nullptr)
        return;
    const QString name = QString::fromLatin1(key != nullptr ? key : "");
    if (m_reference)
        m_owner->SetReferenceObject(name, value);
    else
        m_owner->SetSynchMemberObject(name, value);
}

void C_ZEKSynchObjectMapObject::RegisterZEKClass()
{
    ZEK::Class<C_ZEKSynchObjectMapObject, ZEK::Instance::NoCopyNoDestroy> binding("SynchObjectMapObject");
    binding.classInfo()->setObject__index(
        new ZEK::Private::FC_ConstMethod<C_ZEKSynchObjectMapObject, C_ZEKSynchObjectHybrid*, const char*>(&C_ZEKSynchObjectMapObject::GetObject));
    binding.classInfo()->setObject__newindex(
        new C_ZEKSynchObjectMapWrite<C_ZEKSynchObjectMapObject, C_ZEKSynchObject>(&C_ZEKSynchObjectMapObject::SetObject));
}
