#pragma once

#include "zek/ZEKInstance.h"

class C_ZEKSynchObject;

// The synchronised booleans of a scripted object ("SynchObjectMapBool"):
// reading a key gives the member of that name (false for an unknown
// one), assigning stores it for every participant. Keys are UTF-8 names,
// as peers and saves hold them. Embedded in its owner; script values that
// outlive it hold no object.
class C_ZEKSynchObjectMapBool : public ZEK::Tracked
{
public:
    explicit C_ZEKSynchObjectMapBool(C_ZEKSynchObject* owner)
        : m_owner(owner)
    {
    }
    C_ZEKSynchObjectMapBool(const C_ZEKSynchObjectMapBool&) = delete;
    C_ZEKSynchObjectMapBool& operator=(const C_ZEKSynchObjectMapBool&) = delete;

    bool GetObject(const char* key) const;
    void SetObject(const char* key, bool value);

    static void RegisterZEKClass();

private:
    C_ZEKSynchObject* m_owner;
};
