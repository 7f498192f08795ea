#pragma once

#include "zek/ZEKInstance.h"

class C_ZEKSpriteHybrid;
class C_ZEKSynchObject;

// The sprites among the members or the references of a scripted object
// ("SynchObjectMapSprite"): reading a key gives the object of that name (nil
// for none or one of another class), assigning stores it, nil removes it. Keys are
// Latin-1 names, as peers and saves hold them. Embedded in its owner; script
// values that outlive it hold no object.
class C_ZEKSynchObjectMapSprite : public ZEK::Tracked
{
public:
    C_ZEKSynchObjectMapSprite(C_ZEKSynchObject* owner, bool reference) : m_reference(reference), m_owner(owner) {}
    C_ZEKSynchObjectMapSprite(const C_ZEKSynchObjectMapSprite&) = delete;
    C_ZEKSynchObjectMapSprite& operator=(const C_ZEKSynchObjectMapSprite&) = delete;

    C_ZEKSpriteHybrid* GetObject(const char* key) const;
    void SetObject(const char* key, C_ZEKSpriteHybrid* value);

    static void RegisterZEKClass();

private:
    bool m_reference;
    C_ZEKSynchObject* m_owner;
};
