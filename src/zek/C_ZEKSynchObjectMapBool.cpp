/*
 * Passes a script's keyed reads and writes of booleans on to the owning object, so the map stores
 * no values, and without an owner reads give false and writes do nothing.
 */
#include "zek/C_ZEKSynchObjectMapBool.h"

#include <QString>

#include "zek/C_ZEKSynchObject.h"
#include "zek/ZEK.h"

bool C_ZEKSynchObjectMapBool::GetObject(const char* key) const
{
    if (m_owner == nullptr)
        return false;
    return m_owner->GetSynchMemberBool(key);
}

void C_ZEKSynchObjectMapBool::SetObject(const char* key, bool value)
{
    if (m_owner != nullptr)
        m_owner->SetSynchMemberBool(QString::fromUtf8(key != nullptr ? key : ""), value);
}

void C_ZEKSynchObjectMapBool::RegisterZEKClass()
{
    // The map is a member of its owner, so Lua must neither copy nor delete it.
    ZEK::Class<C_ZEKSynchObjectMapBool, ZEK::Instance::NoCopyNoDestroy> binding("SynchObjectMapBool");
    binding.classInfo()->setObject__index(new ZEK::Private::FC_ConstMethod<C_ZEKSynchObjectMapBool, bool, const char*>(
        &C_ZEKSynchObjectMapBool::GetObject));
    binding.classInfo()->setObject__newindex(
        new ZEK::Private::FC_Method<C_ZEKSynchObjectMapBool, void, const char*, bool>(
            &C_ZEKSynchObjectMapBool::SetObject));
}
