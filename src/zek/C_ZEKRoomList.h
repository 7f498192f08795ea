#pragma once

#include "zek/C_ZEKRoomItem.h"

#include "zek/C_TListCharge.h"

#include <QList>

// The room list of the scripts ("RoomList"). Scripts index it from 1: a
// position outside the list reads as an empty entry and is never written.
class C_ZEKRoomList : public QList<C_ZEKRoomItem>
{
public:
    C_ZEKRoomList() = default;
    C_ZEKRoomList(const QList<C_ZEKRoomItem>& entries)
        : QList<C_ZEKRoomItem>(entries)
    {
    }
    virtual ~C_ZEKRoomList() = default;

    C_ZEKRoomItem get(int position) const;
    void set(int position, const C_ZEKRoomItem& entry);
    // What the script added to the list, counted against its package.
    C_TListCharge& Charge() { return m_charge; }

private:
    C_TListCharge m_charge;
};
