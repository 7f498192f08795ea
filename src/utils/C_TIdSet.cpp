#include "utils/C_TIdSet.h"

namespace {

// The first table; tables double once half taken, so probes stay short.
constexpr std::size_t kMinSlots = 8;
// The ids of a cache line of slots.
constexpr unsigned int kRun = 16;

} // namespace

std::size_t C_TIdSet::Home(unsigned int id) const
{
    // Consecutive ids, the common case, stay together: a run of kRun ids
    // shares one cache line of slots, its place chosen by Fibonacci hashing
    // of the run's number, so that runs spread evenly and ids of any stride
    // do not pile up. Scattering each id on its own cost a cache miss per id
    // once the table outgrew the caches.
    const unsigned long long mixed = static_cast<unsigned long long>(id / kRun) * 0x9E3779B97F4A7C15ULL;
    const std::size_t run = static_cast<std::size_t>(mixed >> 32U) * kRun;
    return (run + id % kRun) & (m_slots.size() - 1);
}

bool C_TIdSet::SparseContains(unsigned int id) const
{
    if (id == kFree)
        return m_holdsEmptyKey;
    if (m_slots.empty())
        return false;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = Home(id);; slot = (slot + 1) & mask) {
        if (m_slots[slot] == id)
            return true;
        if (m_slots[slot] == kFree)
            return false;
    }
}

bool C_TIdSet::SparseInsert(unsigned int id)
{
    if (id == kFree) {
        const bool added = !m_holdsEmptyKey;
        m_holdsEmptyKey = true;
        return added;
    }
    if ((m_count + 1) * 2 > m_slots.size())
        Grow();
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = Home(id);; slot = (slot + 1) & mask) {
        if (m_slots[slot] == id)
            return false;
        if (m_slots[slot] == kFree) {
            m_slots[slot] = id;
            ++m_count;
            return true;
        }
    }
}

bool C_TIdSet::SparseRemove(unsigned int id)
{
    if (id == kFree) {
        const bool held = m_holdsEmptyKey;
        m_holdsEmptyKey = false;
        return held;
    }
    if (m_slots.empty())
        return false;
    const std::size_t mask = m_slots.size() - 1;
    std::size_t hole = Home(id);
    while (m_slots[hole] != id) {
        if (m_slots[hole] == kFree)
            return false;
        hole = (hole + 1) & mask;
    }
    // Later ids of the same run move back into the hole when their home does
    // not lie between the hole and where they sit: no marker of a removed id
    // is left to lengthen later probes.
    for (std::size_t next = (hole + 1) & mask; m_slots[next] != kFree; next = (next + 1) & mask) {
        const std::size_t home = Home(m_slots[next]);
        const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (!stays) {
            m_slots[hole] = m_slots[next];
            hole = next;
        }
    }
    m_slots[hole] = kFree;
    --m_count;
    return true;
}

bool C_TIdSet::StretchDense(unsigned int id)
{
    // An empty bitmap starts again at id, wherever it lay.
    if (m_denseCount == 0) {
        m_denseBase = id - id % 64U;
        m_dense.assign(1, 0);
        return true;
    }
    if (id < m_denseBase)
        return false;
    const std::size_t words = static_cast<std::size_t>((static_cast<std::uint64_t>(id) - m_denseBase) / 64U) + 1;
    // At least one id per word once grown: never more bits per id than the
    // table would take in slots.
    if (words > m_denseCount + 1)
        return false;
    m_dense.resize(words, 0);
    return true;
}

bool C_TIdSet::contains(unsigned int id) const
{
    std::size_t word = 0;
    std::uint64_t bit = 0;
    if (DenseBit(id, word, bit) && (m_dense[word] & bit) != 0)
        return true;
    return (m_count != 0 || m_holdsEmptyKey) && SparseContains(id);
}

bool C_TIdSet::insert(unsigned int id)
{
    std::size_t word = 0;
    std::uint64_t bit = 0;
    if (DenseBit(id, word, bit) || (StretchDense(id) && DenseBit(id, word, bit))) {
        if ((m_dense[word] & bit) != 0 || ((m_count != 0 || m_holdsEmptyKey) && SparseContains(id)))
            return false;
        m_dense[word] |= bit;
        ++m_denseCount;
        return true;
    }
    return SparseInsert(id);
}

bool C_TIdSet::remove(unsigned int id)
{
    std::size_t word = 0;
    std::uint64_t bit = 0;
    if (DenseBit(id, word, bit) && (m_dense[word] & bit) != 0) {
        m_dense[word] &= ~bit;
        --m_denseCount;
        return true;
    }
    return SparseRemove(id);
}

void C_TIdSet::clear()
{
    m_dense.clear();
    m_dense.shrink_to_fit();
    m_denseBase = 0;
    m_denseCount = 0;
    m_slots.clear();
    m_slots.shrink_to_fit();
    m_count = 0;
    m_holdsEmptyKey = false;
}

void C_TIdSet::Grow()
{
    std::vector<unsigned int> old(m_slots.empty() ? kMinSlots : m_slots.size() * 2, kFree);
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (unsigned int id : old) {
        if (id == kFree)
            continue;
        std::size_t slot = Home(id);
        while (m_slots[slot] != kFree)
            slot = (slot + 1) & mask;
        m_slots[slot] = id;
    }
}
