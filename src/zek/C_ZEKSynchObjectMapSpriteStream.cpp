#include "zek/C_ZEKSynchObjectMapSpriteStream.h"

#include <QString>

#include "zek/C_ZEKSynchObject.h"
#include "zek/ZEK.h"

namespace {

// A SpriteStream reaches the owner as the scripted object it is; while the class
// has no objects, no value is one.
C_ZEKSynchObject* AsSynchObject(C_ZEKSpriteStreamHybrid* /*value*/)
{
    return nullptr;
}

}  // namespace

C_ZEKSpriteStreamHybrid* C_ZEKSynchObjectMapSpriteStream::GetObject(const char* key) const
{
    if (m_owner == nullptr)
        return nullptr;
    if (key == nullptr)
        key = "";
    C_ZEKSynchObject* found =
        m_reference ? m_owner->GetReferenceObject(QString::fromLatin1(key)) : m_owner->GetSynchMemberObject(QString::fromLatin1(key));
    return found != nullptr ? found->ToSpriteStream() : nullptr;
}

void C_ZEKSynchObjectMapSpriteStream::SetObject(const char* key, C_ZEKSpriteStreamHybrid* value)
{
    if (m_owner == nullptr)
        return;
    const QString name = QString::fromLatin1(key != nullptr ? key : "");
    if (m_reference)
        m_owner->SetReferenceObject(name, AsSynchObject(value));
    else
        m_owner->SetSynchMemberObject(name, AsSynchObject(value));
}

void C_ZEKSynchObjectMapSpriteStream::RegisterZEKClass()
{
    ZEK::Class<C_ZEKSynchObjectMapSpriteStream, ZEK::Instance::NoCopyNoDestroy> binding("SynchObjectMapSpriteStream");
    binding.classInfo()->setObject__index(
        new ZEK::Private::FC_ConstMethod<C_ZEKSynchObjectMapSpriteStream, C_ZEKSpriteStreamHybrid*, const char*>(&C_ZEKSynchObjectMapSpriteStream::GetObject));
    binding.classInfo()->setObject__newindex(
        new ZEK::Private::FC_Method<C_ZEKSynchObjectMapSpriteStream, void, const char*, C_ZEKSpriteStreamHybrid*>(&C_ZEKSynchObjectMapSpriteStream::SetObject));
}
