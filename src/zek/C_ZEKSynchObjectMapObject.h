#pragma once

#include "zek/ZEKInstance.h"

class C_ZEKSynchObject;

// The objects among the members or the references of a scripted object
// ("SynchObjectMapObject"): reading a key gives the object of that name (nil
// for none), assigning stores it, nil removes it. Keys are
// UTF-8 names, as peers and saves hold them. Embedded in its owner; script
// values that outlive it hold no object.
class C_ZEKSynchObjectMapObject : public ZEK::Tracked
{
public:
    C_ZEKSynchObjectMapObject(C_ZEKSynchObject* owner, bool reference)
        : m_reference(reference)
        , m_owner(owner)
    {
    }
    C_ZEKSynchObjectMapObject(const C_ZEKSynchObjectMapObject&) = delete;
    C_ZEKSynchObjectMapObject& operator=(const C_ZEKSynchObjectMapObject&) = delete;

    // The object of that name, of whatever class; null for none.
    C_ZEKSynchObject* GetObject(const char* key) const;
    void SetObject(const char* key, C_ZEKSynchObject* value);

    static void RegisterZEKClass();

private:
    bool m_reference;
    C_ZEKSynchObject* m_owner;
};
