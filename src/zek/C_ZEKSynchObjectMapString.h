#pragma once

#include <QString>

#include "zek/ZEKInstance.h"

class C_ZEKSynchObject;

// The synchronised texts of a scripted object ("SynchObjectMapString"):
// reading a key gives the member of that name (the empty text for an unknown
// one), assigning stores it for every participant. Keys are UTF-8 names,
// as peers and saves hold them. Embedded in its owner; script values that
// outlive it hold no object.
class C_ZEKSynchObjectMapString : public ZEK::Tracked
{
public:
    explicit C_ZEKSynchObjectMapString(C_ZEKSynchObject* owner)
        : m_owner(owner)
    {
    }
    C_ZEKSynchObjectMapString(const C_ZEKSynchObjectMapString&) = delete;
    C_ZEKSynchObjectMapString& operator=(const C_ZEKSynchObjectMapString&) = delete;

    QString GetObject(const char* key) const;
    void SetObject(const char* key, QString value);

    static void RegisterZEKClass();

private:
    C_ZEKSynchObject* m_owner;
};
