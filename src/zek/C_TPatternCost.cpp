/*
 * Bounds the steps of a Lua pattern match on one subject without running the match. The static
 * entry drops a leading caret, has a short-lived object split the pattern into items, folds their
 * costs from the last item to the first, and multiplies the result by the number of starting
 * positions. Items keep offsets into the pattern, not text, so the helpers that test characters
 * rely on a successful parse for their ranges.
 */
#include "zek/C_TPatternCost.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr char kEscape = '%';

// Lua's character classes ("%a", "%D", ...); any other letter is itself.
bool ClassOf(unsigned char c, unsigned char name)
{
    bool result = false;
    // Both arguments are unsigned because the cctype functions are undefined for negative values
    // other than EOF, which bytes above 127 could give as plain char.
    switch (std::tolower(name)) {
    case 'a': result = std::isalpha(c) != 0; break;
    case 'c': result = std::iscntrl(c) != 0; break;
    case 'd': result = std::isdigit(c) != 0; break;
    case 'g': result = std::isgraph(c) != 0; break;
    case 'l': result = std::islower(c) != 0; break;
    case 'p': result = std::ispunct(c) != 0; break;
    case 's': result = std::isspace(c) != 0; break;
    case 'u': result = std::isupper(c) != 0; break;
    case 'w': result = std::isalnum(c) != 0; break;
    case 'x': result = std::isxdigit(c) != 0; break;
    // Returns at once, so the negation below applies to class letters only: "%." matches just a
    // dot.
    default: return name == c;
    }
    // An upper-case letter is the complement: for "%D", '7' gives true and is turned into false.
    return std::isupper(name) != 0 ? !result : result;
}

} // namespace

C_TPatternCost::C_TPatternCost(const QByteArray& subject, const QByteArray& pattern)
    : m_subject(subject)
    , m_pattern(pattern)
{
}

double C_TPatternCost::Estimate(const QByteArray& subject, const QByteArray& pattern, bool anchored)
{
    const bool caret = pattern.startsWith('^');
    // The object keeps references, so body must stay a named local that outlives it; all item
    // offsets count from after the caret.
    const QByteArray body = caret ? pattern.mid(1) : pattern;
    C_TPatternCost cost(subject, body);
    if (!cost.Parse())
        return 0;
    // The extra start is the position after the last byte, where an empty match can still be
    // tried.
    const double starts = anchored || caret ? 1.0 : static_cast<double>(subject.size()) + 1.0;
    return starts * cost.CostFrom(0);
}

bool C_TPatternCost::Parse()
{
    const int end = m_pattern.size();
    int p = 0;
    while (p < end) {
        const char c = m_pattern.at(p);
        if (c == '(' || c == ')' || (c == '$' && p + 1 == end)) {
            ++p; // captures and the end anchor take no step of their own
            continue;
        }
        S_TItem item;
        item.start = p;
        // Tested before the general escape, which would otherwise take "%b" or "%f" for a plain
        // class and read their arguments as separate items.
        if (c == kEscape && p + 1 < end && (m_pattern.at(p + 1) == 'b' || m_pattern.at(p + 1) == 'f')) {
            // A balance "%bxy" scans the subject once; a frontier "%f[set]"
            // and the rest are one step at a time.
            const bool balance = m_pattern.at(p + 1) == 'b';
            if (balance) {
                if (p + 3 >= end)
                    return false;
                // Jumping over both delimiters keeps the parentheses of "%b()" from being skipped
                // as captures.
                item.end = p + 4;
                item.repeat = 'b';
            } else {
                if (p + 2 >= end || m_pattern.at(p + 2) != '[')
                    return false;
                item.end = SetEnd(p + 2);
                if (item.end < 0)
                    return false;
            }
            m_items.push_back(item);
            p = item.end;
            continue;
        }
        int q = p + 1;
        if (c == kEscape && q < end && m_pattern.at(q) >= '1' && m_pattern.at(q) <= '9') {
            // A back-reference compares the capture's text again, byte by
            // byte, at each try: as long as the subject at worst. No
            // repetition applies to it.
            item.end = q + 1;
            item.repeat = 'r';
            m_items.push_back(item);
            p = item.end;
            continue;
        }
        if (c == kEscape) {
            if (q >= end)
                return false;
            // Escaped punctuation stands for one known character; letters and digits do not count
            // as literal, which leaves them to the general bound.
            item.literal = !std::isalnum(static_cast<unsigned char>(m_pattern.at(q)));
            ++q;
        } else if (c == '[') {
            q = SetEnd(p);
            if (q < 0)
                return false;
        } else {
            item.matchesAll = c == '.';
            item.literal = !item.matchesAll;
        }
        item.end = q;
        // The suffix stays outside item.end, so end - 1 is still the literal itself, or a set's
        // closing bracket.
        if (q < end
            && (m_pattern.at(q) == '*' || m_pattern.at(q) == '+' || m_pattern.at(q) == '-' || m_pattern.at(q) == '?')) {
            item.repeat = m_pattern.at(q);
            ++q;
        }
        m_items.push_back(item);
        p = q;
    }
    return true;
}

int C_TPatternCost::SetEnd(int start) const
{
    // As Lua reads a set: at least one character, "%" escapes the next.
    const int end = m_pattern.size();
    int q = start + 1;
    if (q < end && m_pattern.at(q) == '^')
        ++q;
    // The body runs before the bracket test, so a "]" in first place is a member: "[]]" from 0
    // returns 3.
    do {
        if (q >= end)
            return -1;
        if (m_pattern.at(q++) == kEscape)
            ++q;
    } while (q < end && m_pattern.at(q) != ']');
    return q < end ? q + 1 : -1;
}

bool C_TPatternCost::SetMatches(int start, int end, unsigned char c) const
{
    // start at "[", end at "]", read as Lua reads a set.
    bool inside = true;
    int p = start;
    if (m_pattern.at(p + 1) == '^') {
        inside = false;
        ++p;
    }
    while (++p < end) {
        const auto at = static_cast<unsigned char>(m_pattern.at(p));
        if (at == kEscape) {
            ++p;
            // Parse passes only closed sets, whose "]" bounds this walk.
            if (p < end && ClassOf(c, static_cast<unsigned char>(m_pattern.at(p))))
                return inside;
        } else if (p + 2 < end && m_pattern.at(p + 1) == '-') {
            p += 2;
            if (at <= c && c <= static_cast<unsigned char>(m_pattern.at(p)))
                return inside;
        } else if (at == c) {
            return inside;
        }
    }
    return !inside;
}

bool C_TPatternCost::Matches(const S_TItem& item, unsigned char c) const
{
    const char first = m_pattern.at(item.start);
    if (item.matchesAll)
        return true;
    if (first == kEscape)
        return ClassOf(c, static_cast<unsigned char>(m_pattern.at(item.start + 1)));
    if (first == '[')
        return SetMatches(item.start, item.end - 1, c);
    return static_cast<unsigned char>(first) == c;
}

int C_TPatternCost::LongestRun(const S_TItem& item) const
{
    if (item.matchesAll)
        return m_subject.size();
    int longest = 0;
    int run = 0;
    for (const char c : m_subject) {
        // A mismatch restarts the count: "%d" over "a12b345" reaches 2, then 3, and 3 is returned.
        run = Matches(item, static_cast<unsigned char>(c)) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

int C_TPatternCost::LongestGap(unsigned char c) const
{
    int longest = 0;
    int gap = 0;
    for (const char at : m_subject) {
        gap = static_cast<unsigned char>(at) == c ? 0 : gap + 1;
        longest = std::max(longest, gap);
    }
    return longest;
}

int C_TPatternCost::Count(unsigned char c) const
{
    // The cast goes back to the array's own char type, so that bytes above 127 compare equal.
    return static_cast<int>(std::count(m_subject.cbegin(), m_subject.cend(), static_cast<char>(c)));
}

double C_TPatternCost::CostFrom(std::size_t index) const
{
    if (index >= m_items.size())
        return 1;
    const S_TItem& item = m_items[index];
    // Computed once and reused in each formula below, so the recursion visits an item once, and
    // its depth is the item count.
    const double rest = CostFrom(index + 1);
    const auto subject = static_cast<double>(m_subject.size());
    if (item.repeat == 'b')
        return 1 + (Count(static_cast<unsigned char>(m_pattern.at(item.start + 2))) > 0 ? subject : 0) + rest;
    if (item.repeat == 'r')
        return 1 + subject + rest;
    if (item.repeat == 0)
        return 1 + rest;
    // The rest may run twice, once with the optional character taken and once without.
    if (item.repeat == '?')
        return 1 + 2 * rest;
    const double run = LongestRun(item);
    if (index + 1 == m_items.size())
        return 1 + (item.repeat == '-' ? 0 : run);
    // The rest begins with one character: only where it stands is the rest
    // tried further. When that character also ends the pattern, a shortest
    // repetition stops at its first occurrence.
    const S_TItem& next = m_items[index + 1];
    // An item with "*", "-" or "?" may match nothing, so its character need not stand there and
    // cannot narrow the tries.
    if (next.literal && (next.repeat == 0 || next.repeat == '+')) {
        const auto c = static_cast<unsigned char>(m_pattern.at(next.end - 1));
        // With ".-b" over "xxbxxxb" the run is 7 but the longest gap without 'b' is 3, giving 2 +
        // 3 = 5.
        if (item.repeat == '-' && next.repeat == 0 && index + 2 == m_items.size())
            return 2 + std::min(run, static_cast<double>(LongestGap(c)));
        // For "a*b" on "aaab", rest is 2, run 3 and 'b' occurs once: 1 + 3 + min(4, 2) * 2 = 8,
        // and five starts make 40.
        return 1 + run + std::min(1 + run, static_cast<double>(Count(c)) + 1) * rest;
    }
    // Nothing narrows the tries here, so each length from zero to run pays for the rest: ".*%d" on
    // 9 bytes gives 10 * 2 = 20.
    return (1 + run) * rest;
}
