#pragma once

#include "zek/ZEKInstance.h"

class C_ZEKSynchObject;

// The synchronised floats of a scripted object ("SynchObjectMapFloat"):
// reading a key gives the member of that name (0.0 for an unknown
// one), assigning stores it for every participant. Keys are UTF-8 names,
// as peers and saves hold them. Embedded in its owner; script values that
// outlive it hold no object.
class C_ZEKSynchObjectMapFloat : public ZEK::Tracked
{
public:
    explicit C_ZEKSynchObjectMapFloat(C_ZEKSynchObject* owner)
        : m_owner(owner)
    {
    }
    C_ZEKSynchObjectMapFloat(const C_ZEKSynchObjectMapFloat&) = delete;
    C_ZEKSynchObjectMapFloat& operator=(const C_ZEKSynchObjectMapFloat&) = delete;

    float GetObject(const char* key) const;
    void SetObject(const char* key, float value);

    static void RegisterZEKClass();

private:
    C_ZEKSynchObject* m_owner;
};
