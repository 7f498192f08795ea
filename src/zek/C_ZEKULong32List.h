#pragma once

#include <QList>

// The list of unsigned 32-bit numbers of the scripts ("ULong32List"): item
// ids and the number lists stored as item properties. Scripts count positions
// from 1 for indexing, "removeAt" and "insert"; a position outside the list
// reads as 0 and changes nothing.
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

    static void RegisterZEKClass();
};
