#include "zek/C_ZEKSynchObjectMapText.h"

#include <QString>

#include "zek/C_ZEKSynchObject.h"
#include "zek/ZEK.h"

namespace {

// A Text reaches the owner as the scripted object it is; while the class
// has no objects, no value is one.
C_ZEKSynchObject* AsSynchObject(C_ZEKTextHybrid* /*value*/)
{
    return nullptr;
}

}  // namespace

C_ZEKTextHybrid* C_ZEKSynchObjectMapText::GetObject(const char* key) const
{
    if (m_owner == nullptr)
        return nullptr;
    if (key == nullptr)
        key = "";
    C_ZEKSynchObject* found =
        m_reference ? m_owner->GetReferenceObject(QString::fromLatin1(key)) : m_owner->GetSynchMemberObject(QString::fromLatin1(key));
    return found != nullptr ? found->ToText() : nullptr;
}

void C_ZEKSynchObjectMapText::SetObject(const char* key, C_ZEKTextHybrid* value)
{
    if (m_owner == nullptr)
        return;
    const QString name = QString::fromLatin1(key != nullptr ? key : "");
    if (m_reference)
        m_owner->SetReferenceObject(name, AsSynchObject(value));
    else
        m_owner->SetSynchMemberObject(name, AsSynchObject(value));
}

void C_ZEKSynchObjectMapText::RegisterZEKClass()
{
    ZEK::Class<C_ZEKSynchObjectMapText, ZEK::Instance::NoCopyNoDestroy> binding("SynchObjectMapText");
    binding.classInfo()->setObject__index(
        new ZEK::Private::FC_ConstMethod<C_ZEKSynchObjectMapText, C_ZEKTextHybrid*, const char*>(&C_ZEKSynchObjectMapText::GetObject));
    binding.classInfo()->setObject__newindex(
        new ZEK::Private::FC_Method<C_ZEKSynchObjectMapText, void, const char*, C_ZEKTextHybrid*>(&C_ZEKSynchObjectMapText::SetObject));
}
