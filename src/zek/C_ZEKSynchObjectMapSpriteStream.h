#pragma once

#include "zek/ZEKInstance.h"

class C_ZEKSpriteStreamHybrid;
class C_ZEKSynchObject;

// The spriteStreams among the members or the references of a scripted object
// ("SynchObjectMapSpriteStream"): reading a key gives the object of that name (nil
// for none or one of another class), assigning stores it, nil removes it. Keys are
// Latin-1 names, as peers and saves hold them. Embedded in its owner; script
// values that outlive it hold no object.
class C_ZEKSynchObjectMapSpriteStream : public ZEK::Tracked
{
public:
    C_ZEKSynchObjectMapSpriteStream(C_ZEKSynchObject* owner, bool reference) : m_reference(reference), m_owner(owner) {}
    C_ZEKSynchObjectMapSpriteStream(const C_ZEKSynchObjectMapSpriteStream&) = delete;
    C_ZEKSynchObjectMapSpriteStream& operator=(const C_ZEKSynchObjectMapSpriteStream&) = delete;

    C_ZEKSpriteStreamHybrid* GetObject(const char* key) const;
    void SetObject(const char* key, C_ZEKSpriteStreamHybrid* value);

    static void RegisterZEKClass();

private:
    bool m_reference;
    C_ZEKSynchObject* m_owner;
};
