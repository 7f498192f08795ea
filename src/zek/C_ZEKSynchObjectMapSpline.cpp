#include "zek/C_ZEKSynchObjectMapSpline.h"

#include <QString>

#include "zek/C_ZEKSynchObject.h"
#include "zek/ZEK.h"

namespace {

// A Spline reaches the owner as the scripted object it is; while the class
// has no objects, no value is one.
C_ZEKSynchObject* AsSynchObject(C_ZEKSpline* /*value*/)
{
    return nullptr;
}

}  // namespace

C_ZEKSplineHybrid* C_ZEKSynchObjectMapSpline::GetObject(const char* key) const
{
    if (m_owner == nullptr)
        return nullptr;
    if (key == nullptr)
        key = "";
    C_ZEKSynchObject* found =
        m_reference ? m_owner->GetReferenceObject(QString::fromLatin1(key)) : m_owner->GetSynchMemberObject(QString::fromLatin1(key));
    return found != nullptr ? found->ToSpline() : nullptr;
}

void C_ZEKSynchObjectMapSpline::SetObject(const char* key, C_ZEKSpline* value)
{
    if (m_owner == nullptr)
        return;
    const QString name = QString::fromLatin1(key != nullptr ? key : "");
    if (m_reference)
        m_owner->SetReferenceObject(name, AsSynchObject(value));
    else
        m_owner->SetSynchMemberObject(name, AsSynchObject(value));
}

void C_ZEKSynchObjectMapSpline::RegisterZEKClass()
{
    ZEK::Class<C_ZEKSynchObjectMapSpline, ZEK::Instance::NoCopyNoDestroy> binding("SynchObjectMapSpline");
    binding.classInfo()->setObject__index(
        new ZEK::Private::FC_ConstMethod<C_ZEKSynchObjectMapSpline, C_ZEKSplineHybrid*, const char*>(&C_ZEKSynchObjectMapSpline::GetObject));
    binding.classInfo()->setObject__newindex(
        new ZEK::Private::FC_Method<C_ZEKSynchObjectMapSpline, void, const char*, C_ZEKSpline*>(&C_ZEKSynchObjectMapSpline::SetObject));
}
