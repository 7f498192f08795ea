#pragma once

#include "zek/ZEKInstance.h"

class C_ZEKSynchObject;
class C_ZEKTextHybrid;

// The texts among the members or the references of a scripted object
// ("SynchObjectMapText"): reading a key gives the object of that name (nil
// for none or one of another class), assigning stores it, nil removes it. Keys are
// Latin-1 names, as peers and saves hold them. Embedded in its owner; script
// values that outlive it hold no object.
class C_ZEKSynchObjectMapText : public ZEK::Tracked
{
public:
    C_ZEKSynchObjectMapText(C_ZEKSynchObject* owner, bool reference) : m_reference(reference), m_owner(owner) {}
    C_ZEKSynchObjectMapText(const C_ZEKSynchObjectMapText&) = delete;
    C_ZEKSynchObjectMapText& operator=(const C_ZEKSynchObjectMapText&) = delete;

    C_ZEKTextHybrid* GetObject(const char* key) const;
    void SetObject(const char* key, C_ZEKTextHybrid* value);

    static void RegisterZEKClass();

private:
    bool m_reference;
    C_ZEKSynchObject* m_owner;
};
