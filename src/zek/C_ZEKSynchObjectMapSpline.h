#pragma once

#include "zek/ZEKInstance.h"

class C_ZEKSpline;
class C_ZEKSplineHybrid;
class C_ZEKSynchObject;

// The splines among the members or the references of a scripted object
// ("SynchObjectMapSpline"): reading a key gives the object of that name (nil
// for none or one of another class), assigning stores it, nil removes it. Keys are
// Latin-1 names, as peers and saves hold them. Embedded in its owner; script
// values that outlive it hold no object.
class C_ZEKSynchObjectMapSpline : public ZEK::Tracked
{
public:
    C_ZEKSynchObjectMapSpline(C_ZEKSynchObject* owner, bool reference) : m_reference(reference), m_owner(owner) {}
    C_ZEKSynchObjectMapSpline(const C_ZEKSynchObjectMapSpline&) = delete;
    C_ZEKSynchObjectMapSpline& operator=(const C_ZEKSynchObjectMapSpline&) = delete;

    C_ZEKSplineHybrid* GetObject(const char* key) const;
    void SetObject(const char* key, C_ZEKSpline* value);

    static void RegisterZEKClass();

private:
    bool m_reference;
    C_ZEKSynchObject* m_owner;
};
