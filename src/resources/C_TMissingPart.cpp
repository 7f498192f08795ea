/*
 * Tracks the missing packets of a transfer by cutting each received index out of a sorted list of
 * ranges that starts as one range over everything.
 */
#include "resources/C_TMissingPart.h"

C_TMissingPart::C_TMissingPart(unsigned int total)
    : m_total(total)
{
    // An empty content misses nothing, so it completes at once.
    if (total > 0)
        m_ranges.emplace_back(0u, total);
}

std::vector<std::pair<unsigned int, unsigned int>>::const_iterator C_TMissingPart::Find(unsigned int index) const
{
    // Ranges ascend, so the search can stop at the first one starting past index. Subtracting
    // first, rather than adding first and count, cannot overflow.
    for (auto it = m_ranges.begin(); it != m_ranges.end(); ++it) {
        if (it->first > index)
            break;
        if (index - it->first < it->second)
            return it;
    }
    return m_ranges.end();
}

bool C_TMissingPart::AddPacket(unsigned int index)
{
    const auto found = Find(index);
    if (found == m_ranges.end())
        return false;
    const auto it = m_ranges.begin() + (found - m_ranges.cbegin());
    const unsigned int start = it->first;
    const unsigned int count = it->second;
    if (index == start) {
        if (count == 1)
            m_ranges.erase(it);
        else
            *it = {start + 1, count - 1};
        return true;
    }
    // An index inside the range splits it: taking 4 from (0, 10) leaves (0, 4) and inserts (5, 5).
    // Taking 9 leaves just (0, 9). The shortening comes first because insert may invalidate the
    // iterator.
    it->second = index - start;
    if (index < start + count - 1)
        m_ranges.insert(it + 1, {index + 1, start + count - index - 1});
    return true;
}

bool C_TMissingPart::getMissingPart(unsigned int& first, unsigned int& count) const
{
    if (m_ranges.empty())
        return false;
    first = m_ranges.front().first;
    count = m_ranges.front().second;
    return true;
}

bool C_TMissingPart::isMissing(long long index) const
{
    if (index < 0 || index >= static_cast<long long>(m_total))
        return true;
    return Find(static_cast<unsigned int>(index)) != m_ranges.end();
}

bool C_TMissingPart::gotPacket(long long index) const
{
    if (index < 0 || index >= static_cast<long long>(m_total))
        return false;
    return Find(static_cast<unsigned int>(index)) == m_ranges.end();
}
