/*
 * Lets scripts read and assign objects by key, among either the owner's members or its references,
 * as the flag given at construction decides. Reads enter through Index and writes through
 * C_ZEKSynchObjectMapWrite; both end in the owner's calls by name.
 */
#include "zek/C_ZEKSynchObjectMapObject.h"

#include <QString>

#include "zek/C_ZEKSynchObject.h"
#include "zek/C_ZEKSynchObjectMapWrite.h"
#include "zek/ZEK.h"
#include "zek/ZEKSynchObjectBinding.h"

C_ZEKSynchObject* C_ZEKSynchObjectMapObject::GetObject(const char* key) const
{
    if (m_owner == nullptr)
        return nullptr;
    if (key == nullptr)
        key = "";
    return m_reference ? m_owner->GetReferenceObject(QString::fromUtf8(key))
                       : m_owner->GetSynchMemberObject(QString::fromUtf8(key));
}

namespace {

// map[key]: the object under its own script class, nil for none.
int Index(lua_State* L)
{
    const auto* map = ZEK::Private::ClassArg<C_ZEKSynchObjectMapObject>::get_ptr(L, 1);
    if (map == nullptr)
        luaL_error(L, "Invalid object for this method");
    // lua_tostring gives null for a key that is neither string nor number; GetObject treats that
    // as the empty name.
    ZEKSynchObjectBinding::PushObject(L, map->GetObject(lua_tostring(L, 2)));
    return 1;
}

} // namespace

void C_ZEKSynchObjectMapObject::SetObject(const char* key, C_ZEKSynchObject* value)
{
    if (m_owner == nullptr)
        return;
    const QString name = QString::fromUtf8(key != nullptr ? key : "");
    // Null clears the stored id of a reference, but deletes the item of a member.
    if (m_reference)
        m_owner->SetReferenceObject(name, value);
    else
        m_owner->SetSynchMemberObject(name, value);
}

void C_ZEKSynchObjectMapObject::RegisterZEKClass()
{
    ZEK::Class<C_ZEKSynchObjectMapObject, ZEK::Instance::NoCopyNoDestroy> binding("SynchObjectMapObject");
    binding.classInfo()->setObject__index(ZEK::FuncCall::create(&Index));
    binding.classInfo()->setObject__newindex(new C_ZEKSynchObjectMapWrite<C_ZEKSynchObjectMapObject, C_ZEKSynchObject>(
        &C_ZEKSynchObjectMapObject::SetObject));
}
