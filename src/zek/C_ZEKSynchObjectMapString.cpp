/*
 * Forwards script reads and writes of text keys to the owning object's string members, turning
 * each key from UTF-8 into a QString on the way.
 */
#include "zek/C_ZEKSynchObjectMapString.h"

#include <QString>

#include "zek/C_ZEKSynchObject.h"
#include "zek/ZEK.h"

QString C_ZEKSynchObjectMapString::GetObject(const char* key) const
{
    // To a script, a map without an owner reads like an unknown name: both give an empty text.
    if (m_owner == nullptr)
        return QString();
    if (key == nullptr)
        key = "";
    return m_owner->GetSynchMemberString(QString::fromUtf8(key));
}

void C_ZEKSynchObjectMapString::SetObject(const char* key, QString value)
{
    // Without an owner the assignment is dropped silently.
    if (m_owner != nullptr)
        m_owner->SetSynchMemberString(QString::fromUtf8(key != nullptr ? key : ""), value);
}

void C_ZEKSynchObjectMapString::RegisterZEKClass()
{
    ZEK::Class<C_ZEKSynchObjectMapString, ZEK::Instance::NoCopyNoDestroy> binding("SynchObjectMapString");
    binding.classInfo()->setObject__index(
        new ZEK::Private::FC_ConstMethod<C_ZEKSynchObjectMapString, QString, const char*>(
            &C_ZEKSynchObjectMapString::GetObject));
    binding.classInfo()->setObject__newindex(
        new ZEK::Private::FC_Method<C_ZEKSynchObjectMapString, void, const char*, QString>(
            &C_ZEKSynchObjectMapString::SetObject));
}
