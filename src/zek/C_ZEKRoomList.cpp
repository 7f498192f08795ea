#include "zek/C_ZEKRoomList.h"

C_ZEKRoomItem C_ZEKRoomList::get(int position) const
{
    return position >= 1 && position <= size() ? at(position - 1) : C_ZEKRoomItem();
}

void C_ZEKRoomList::set(int position, const C_ZEKRoomItem& entry)
{
    if (position >= 1 && position <= size())
        (*this)[position - 1] = entry;
}
