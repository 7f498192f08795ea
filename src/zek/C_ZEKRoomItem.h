#pragma once

#include "network/S_TRooms.h"

#include <QString>

// A room directory entry as scripts and the room keep it: the backend's room
// description plus the package key chosen with it (or, inside the join, the
// invitation link). A plain value, copied in and out.
class C_ZEKRoomItem
{
public:
    C_ZEKRoomItem() = default;
    explicit C_ZEKRoomItem(const S_TRooms& room)
        : m_room(room)
    {
    }

    S_TRooms m_room;
    QString m_text;
};
