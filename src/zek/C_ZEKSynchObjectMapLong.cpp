/*
 * Passes script reads and writes of integer keys through to the owning object, which holds the
 * values under the same names.
 */
#include "zek/C_ZEKSynchObjectMapLong.h"

#include <QString>

#include "zek/C_ZEKSynchObject.h"
#include "zek/ZEK.h"

long C_ZEKSynchObjectMapLong::GetObject(const char* key) const
{
    if (m_owner == nullptr)
        return 0;
    // Picks the const char* overload, where a current name index answers a hit without building a
    // QString.
    return static_cast<long>(m_owner->GetSynchMemberLong(key));
}

// Where long has 64 bits, assigning 4294967297 stores 1.
void C_ZEKSynchObjectMapLong::SetObject(const char* key, long value)
{
    // Members are 32-bit: the low bits are stored, the sign widens back.
    if (m_owner != nullptr)
        m_owner->SetSynchMemberLong(QString::fromUtf8(key != nullptr ? key : ""), static_cast<int>(value));
}

void C_ZEKSynchObjectMapLong::RegisterZEKClass()
{
    ZEK::Class<C_ZEKSynchObjectMapLong, ZEK::Instance::NoCopyNoDestroy> binding("SynchObjectMapLong");
    binding.classInfo()->setObject__index(new ZEK::Private::FC_ConstMethod<C_ZEKSynchObjectMapLong, long, const char*>(
        &C_ZEKSynchObjectMapLong::GetObject));
    binding.classInfo()->setObject__newindex(
        new ZEK::Private::FC_Method<C_ZEKSynchObjectMapLong, void, const char*, long>(
            &C_ZEKSynchObjectMapLong::SetObject));
}
