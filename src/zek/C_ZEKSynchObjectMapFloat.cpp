/*
 * Passes a script's keyed reads and writes of floats on to the owning object, so nothing is cached
 * here, and without an owner reads give 0 and writes are dropped.
 */
#include "zek/C_ZEKSynchObjectMapFloat.h"

#include <QString>

#include "zek/C_ZEKSynchObject.h"
#include "zek/ZEK.h"

float C_ZEKSynchObjectMapFloat::GetObject(const char* key) const
{
    if (m_owner == nullptr)
        return 0.0f;
    return m_owner->GetSynchMemberFloat(key);
}

void C_ZEKSynchObjectMapFloat::SetObject(const char* key, float value)
{
    // The setter takes a QString, so the key is converted here, while GetObject hands its bytes on
    // as they are.
    if (m_owner != nullptr)
        m_owner->SetSynchMemberFloat(QString::fromUtf8(key != nullptr ? key : ""), value);
}

void C_ZEKSynchObjectMapFloat::RegisterZEKClass()
{
    ZEK::Class<C_ZEKSynchObjectMapFloat, ZEK::Instance::NoCopyNoDestroy> binding("SynchObjectMapFloat");
    binding.classInfo()->setObject__index(
        new ZEK::Private::FC_ConstMethod<C_ZEKSynchObjectMapFloat, float, const char*>(
            &C_ZEKSynchObjectMapFloat::GetObject));
    binding.classInfo()->setObject__newindex(
        new ZEK::Private::FC_Method<C_ZEKSynchObjectMapFloat, void, const char*, float>(
            &C_ZEKSynchObjectMapFloat::SetObject));
}
