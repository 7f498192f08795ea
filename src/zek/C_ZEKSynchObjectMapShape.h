#pragma once

#include "zek/ZEKInstance.h"

class C_ZEKSynchObject;

// The shapes of one class among the members or the references of a scripted
// object: reading a key gives the object of that name (nil for none or one of
// another class), assigning stores it, nil removes it. Keys are UTF-8 names,
// as peers and saves hold them. Embedded in its owner; script values that
// outlive it hold no object.
//
// Derived names the class: its static Cast picks the shape out of a scripted
// object, AsSynchObject gives the scripted object a stored value is. Shown is
// what reading hands the script, Stored what assigning takes.
template <typename Derived, typename Shown, typename Stored>
class C_ZEKSynchObjectMapShape : public ZEK::Tracked
{
public:
    C_ZEKSynchObjectMapShape(C_ZEKSynchObject* owner, bool reference)
        : m_reference(reference)
        , m_owner(owner)
    {
    }
    C_ZEKSynchObjectMapShape(const C_ZEKSynchObjectMapShape&) = delete;
    C_ZEKSynchObjectMapShape& operator=(const C_ZEKSynchObjectMapShape&) = delete;

    Shown* GetObject(const char* key) const;
    void SetObject(const char* key, Stored* value);

protected:
    // Binds the class under its script name: reading and assigning keys.
    static void Register(const char* name);

private:
    bool m_reference;
    C_ZEKSynchObject* m_owner;
};
