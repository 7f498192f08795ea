#pragma once

#include <utility>
#include <vector>

// The packets of a transfer still missing, as disjoint ranges (first index,
// count) in ascending order. A transfer that arrives in order (or in reverse)
// keeps one range that shrinks from one end.
class C_TMissingPart
{
public:
    explicit C_TMissingPart(unsigned int total);

    // Removes the packet from the ranges; false when it was not missing.
    bool AddPacket(unsigned int index);
    // The lowest range; false when nothing is missing.
    bool getMissingPart(unsigned int& first, unsigned int& count) const;
    // An index outside the transfer counts as missing.
    bool isMissing(long long index) const;
    // An index outside the transfer was never received.
    bool gotPacket(long long index) const;
    bool isComplete() const { return m_ranges.empty(); }

    unsigned int Total() const { return m_total; }
    const std::vector<std::pair<unsigned int, unsigned int>>& Ranges() const { return m_ranges; }

private:
    // The range holding index, or m_ranges.end().
    std::vector<std::pair<unsigned int, unsigned int>>::const_iterator Find(unsigned int index) const;

    unsigned int m_total;
    std::vector<std::pair<unsigned int, unsigned int>> m_ranges;
};
