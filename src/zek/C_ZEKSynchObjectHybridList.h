#pragma once

#include "zek/C_TListCharge.h"

#include <QList>

class C_ZEKSynchObjectHybrid;

// The list of scripted objects of the scripts ("SynchObjectList"). It points
// to objects and never owns them. Scripts index it from 1: a position outside
// the list reads as nil and is never written.
class C_ZEKSynchObjectHybridList : public QList<C_ZEKSynchObjectHybrid*>
{
public:
    C_ZEKSynchObjectHybridList() = default;
    C_ZEKSynchObjectHybridList(const QList<C_ZEKSynchObjectHybrid*>& objects)
        : QList<C_ZEKSynchObjectHybrid*>(objects)
    {
    }
    virtual ~C_ZEKSynchObjectHybridList() = default;

    C_ZEKSynchObjectHybrid* get(int position) const;
    void set(int position, C_ZEKSynchObjectHybrid* object);
    // What the script added to the list, counted against its package.
    C_TListCharge& Charge() { return m_charge; }

    // Scripts count this list with "lenght" or "size"; it has no "length"
    // and no "contains".
    static void RegisterZEKClass();

private:
    C_TListCharge m_charge;
};
