/*
 * Supplies the shared bodies of the shape maps. The reference flag picks whether the owner's
 * references or its members are used, and Derived converts between scripted object and shape.
 * Register ties both accessors to script indexing.
 */
#pragma once

// The definitions of C_ZEKSynchObjectMapShape, for the source file of each
// map class (the owner's header includes the maps, so they cannot include it).

#include <QString>

#include "zek/C_ZEKSynchObject.h"
#include "zek/C_ZEKSynchObjectMapShape.h"
#include "zek/C_ZEKSynchObjectMapWrite.h"
#include "zek/ZEK.h"

template <typename Derived, typename Shown, typename Stored>
Shown* C_ZEKSynchObjectMapShape<Derived, Shown, Stored>::GetObject(const char* key) const
{
    if (m_owner == nullptr)
        return nullptr;
    const QString name = QString::fromUtf8(key != nullptr ? key : "");
    C_ZEKSynchObject* found = m_reference ? m_owner->GetReferenceObject(name) : m_owner->GetSynchMemberObject(name);
    // Cast may call a method on its argument, as the sprite stream map's does, so null must not
    // reach it.
    return found != nullptr ? Derived::Cast(found) : nullptr;
}

template <typename Derived, typename Shown, typename Stored>
void C_ZEKSynchObjectMapShape<Derived, Shown, Stored>::SetObject(const char* key, Stored* value)
{
    if (m_owner == nullptr)
        return;
    const QString name = QString::fromUtf8(key != nullptr ? key : "");
    // A null value has to come out of AsSynchObject as null, since that is what the owner takes as
    // removal.
    if (m_reference)
        m_owner->SetReferenceObject(name, Derived::AsSynchObject(value));
    else
        m_owner->SetSynchMemberObject(name, Derived::AsSynchObject(value));
}

template <typename Derived, typename Shown, typename Stored>
void C_ZEKSynchObjectMapShape<Derived, Shown, Stored>::Register(const char* name)
{
    ZEK::Class<Derived, ZEK::Instance::NoCopyNoDestroy> binding(name);
    // Plain &Derived::GetObject has the base template's member type; the typed pointers convert it
    // to Derived's.
    Shown* (Derived::*get)(const char*) const = &Derived::GetObject;
    void (Derived::*set)(const char*, Stored*) = &Derived::SetObject;
    binding.classInfo()->setObject__index(new ZEK::Private::FC_ConstMethod<Derived, Shown*, const char*>(get));
    binding.classInfo()->setObject__newindex(new C_ZEKSynchObjectMapWrite<Derived, Stored>(set));
}
