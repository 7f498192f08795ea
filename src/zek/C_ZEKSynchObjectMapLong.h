#pragma once

#include "zek/ZEKInstance.h"

class C_ZEKSynchObject;

// The synchronised integers of a scripted object ("SynchObjectMapLong"):
// reading a key gives the member of that name (0 for an unknown
// one), assigning stores it for every participant. Keys are UTF-8 names,
// as peers and saves hold them. Embedded in its owner; script values that
// outlive it hold no object.
class C_ZEKSynchObjectMapLong : public ZEK::Tracked
{
public:
    explicit C_ZEKSynchObjectMapLong(C_ZEKSynchObject* owner)
        : m_owner(owner)
    {
    }
    C_ZEKSynchObjectMapLong(const C_ZEKSynchObjectMapLong&) = delete;
    C_ZEKSynchObjectMapLong& operator=(const C_ZEKSynchObjectMapLong&) = delete;

    long GetObject(const char* key) const;
    void SetObject(const char* key, long value);

    static void RegisterZEKClass();

private:
    C_ZEKSynchObject* m_owner;
};
