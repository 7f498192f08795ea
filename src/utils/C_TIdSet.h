#pragma once

#include <cstddef>
#include <vector>

// A set of 32-bit ids in one flat array (open addressing, linear probing).
// A parent on a large board lists tens of thousands of children: a node per
// id made building and leaving it cost one allocation and one scattered free
// per child. Every id is accepted, the largest too. Iteration is not offered:
// the order of a hash set is no order callers could rely on.
class C_TIdSet
{
public:
    bool contains(unsigned int id) const;
    // False when id was already held.
    bool insert(unsigned int id);
    // False when id was not held.
    bool remove(unsigned int id);
    std::size_t size() const { return m_count + (m_holdsEmptyKey ? 1 : 0); }
    bool isEmpty() const { return size() == 0; }
    void clear();

private:
    // The largest id marks a free slot; it is held aside when it is a member.
    static constexpr unsigned int kFree = ~0U;

    std::size_t Home(unsigned int id) const;
    void Grow();

    std::vector<unsigned int> m_slots;
    std::size_t m_count = 0;
    bool m_holdsEmptyKey = false;
};
