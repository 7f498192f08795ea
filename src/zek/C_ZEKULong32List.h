#pragma once

#include "zek/C_TListCharge.h"

#include <QList>

struct lua_State;

// The list of unsigned 32-bit numbers of the scripts ("ULong32List"): item
// ids and the number lists stored as item properties. Scripts count positions
// from 1 for indexing, "removeAt" and "insert"; a position outside the list
// reads as 0 and changes nothing. The numbers a script adds count against
// its package's bound (C_TListCharge).
class C_ZEKULong32List : public QList<unsigned int>
{
public:
    C_ZEKULong32List() = default;
    C_ZEKULong32List(const QList<unsigned int>& numbers)
        : QList<unsigned int>(numbers)
    {
    }
    virtual ~C_ZEKULong32List() = default;

    unsigned int get(int position) const;
    void set(int position, unsigned int number);
    // Removes the element at position; nothing outside 1 to size.
    void removeAt(int position);
    // Inserts before the element at position, which must exist (1 to size):
    // adding at the end is "append".
    void insert(int position, unsigned int number);
    C_TListCharge& Charge() { return m_charge; }

    static void RegisterZEKClass();

private:
    // "insert" and "removeAt" from a script, charged.
    static int LuaInsert(lua_State* L);
    static int LuaRemoveAt(lua_State* L);

    C_TListCharge m_charge;
};
