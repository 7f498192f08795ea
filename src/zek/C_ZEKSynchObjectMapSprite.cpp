#include "zek/C_ZEKSynchObjectMapSprite.h"

#include <QString>

#include "zek/C_ZEKSynchObject.h"
#include "zek/ZEK.h"

namespace {

// A Sprite reaches the owner as the scripted object it is; while the class
// has no objects, no value is one.
C_ZEKSynchObject* AsSynchObject(C_ZEKSpriteHybrid* /*value*/)
{
    return nullptr;
}

}  // namespace

C_ZEKSpriteHybrid* C_ZEKSynchObjectMapSprite::GetObject(const char* key) const
{
    if (m_owner == nullptr)
        return nullptr;
    if (key == nullptr)
        key = "";
    C_ZEKSynchObject* found =
        m_reference ? m_owner->GetReferenceObject(QString::fromLatin1(key)) : m_owner->GetSynchMemberObject(QString::fromLatin1(key));
    return found != nullptr ? found->ToSprite() : nullptr;
}

void C_ZEKSynchObjectMapSprite::SetObject(const char* key, C_ZEKSpriteHybrid* value)
{
    if (m_owner == nullptr)
        return;
    const QString name = QString::fromLatin1(key != nullptr ? key : "");
    if (m_reference)
        m_owner->SetReferenceObject(name, AsSynchObject(value));
    else
        m_owner->SetSynchMemberObject(name, AsSynchObject(value));
}

void C_ZEKSynchObjectMapSprite::RegisterZEKClass()
{
    ZEK::Class<C_ZEKSynchObjectMapSprite, ZEK::Instance::NoCopyNoDestroy> binding("SynchObjectMapSprite");
    binding.classInfo()->setObject__index(
        new ZEK::Private::FC_ConstMethod<C_ZEKSynchObjectMapSprite, C_ZEKSpriteHybrid*, const char*>(&C_ZEKSynchObjectMapSprite::GetObject));
    binding.classInfo()->setObject__newindex(
        new ZEK::Private::FC_Method<C_ZEKSynchObjectMapSprite, void, const char*, C_ZEKSpriteHybrid*>(&C_ZEKSynchObjectMapSprite::SetObject));
}
