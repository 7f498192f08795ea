#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A set of 32-bit ids. A parent on a large board lists tens of thousands of
// children, and children made one after the other get consecutive ids: those
// go into a bitmap of one bit per id from the first one on, grown while it
// keeps at least one id per 64 bits (a 100k-item board's children then take
// 12 KB, where a table of slots took 1 MB and a cache miss per run of ids).
// Every other id goes into one flat array (open addressing, linear probing).
// Every id is accepted, the largest too. Iteration is not offered: the order
// of a hash set is no order callers could rely on.
class C_TIdSet
{
public:
    bool contains(unsigned int id) const;
    // False when id was already held.
    bool insert(unsigned int id);
    // False when id was not held.
    bool remove(unsigned int id);
    std::size_t size() const { return m_denseCount + m_count + (m_holdsEmptyKey ? 1 : 0); }
    bool isEmpty() const { return size() == 0; }
    void clear();

private:
    // The largest id marks a free slot; it is held aside when it is a member.
    static constexpr unsigned int kFree = ~0U;

    // The bitmap's word and bit of id; false when id lies outside it.
    bool DenseBit(unsigned int id, std::size_t& word, std::uint64_t& bit) const
    {
        const std::uint64_t offset = static_cast<std::uint64_t>(id) - m_denseBase;
        if (id < m_denseBase || offset >= static_cast<std::uint64_t>(m_dense.size()) * 64U)
            return false;
        word = static_cast<std::size_t>(offset / 64U);
        bit = std::uint64_t{1} << (offset % 64U);
        return true;
    }
    // Grows the bitmap up to id when it stays dense enough; false otherwise.
    bool StretchDense(unsigned int id);

    std::size_t Home(unsigned int id) const;
    void Grow();
    bool SparseContains(unsigned int id) const;
    bool SparseInsert(unsigned int id);
    bool SparseRemove(unsigned int id);

    // Ids from m_denseBase on, one bit each. An id inside the bitmap's range
    // may also sit in the table (taken before the bitmap reached it).
    std::vector<std::uint64_t> m_dense;
    unsigned int m_denseBase = 0;
    std::size_t m_denseCount = 0;

    std::vector<unsigned int> m_slots;
    std::size_t m_count = 0;
    bool m_holdsEmptyKey = false;
};
