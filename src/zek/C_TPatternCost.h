#pragma once

#include <QByteArray>

#include <vector>

// An upper bound of the work Lua's pattern matcher may do for one subject
// and one pattern (string.find, match, gmatch, gsub), counted in match
// steps. The matcher backtracks: each repeated item ("*", "+", "-") may be
// tried at every length of its run in the subject, and everything after it
// again for each (a back-reference compares its capture's text again at
// each try), so a few repeated items over a long text cost more than
// any script call may run, in native code where no instruction count
// reaches. The bound multiplies, item by item, the lengths a repetition may
// take (measured on the subject: the longest run of characters the item
// matches), and counts the rest of the pattern again only where its first
// character can follow; a repetition that ends the pattern backtracks
// nowhere. Computed in time linear in the subject per pattern item.
class C_TPatternCost
{
public:
    // The bound for a match tried at every start (anchored: only at the
    // first); a malformed pattern costs nothing (the matcher refuses it).
    static double Estimate(const QByteArray& subject, const QByteArray& pattern, bool anchored);

private:
    struct S_TItem
    {
        int start = 0;   // the item's class in the pattern
        int end = 0;     // one past the class
        char repeat = 0; // '*', '+', '-', '?', 0, 'b' a balance, 'r' a back-reference
        bool literal = false;
        bool matchesAll = false;
    };

    C_TPatternCost(const QByteArray& subject, const QByteArray& pattern);
    bool Parse();
    // One past the "]" of the set that starts at start; -1 for none.
    int SetEnd(int start) const;
    bool Matches(const S_TItem& item, unsigned char c) const;
    bool ClassMatches(int at, unsigned char c) const;
    bool SetMatches(int start, int end, unsigned char c) const;
    // The longest run of subject characters the item matches.
    int LongestRun(const S_TItem& item) const;
    // The longest stretch of the subject without the character.
    int LongestGap(unsigned char c) const;
    int Count(unsigned char c) const;
    double CostFrom(std::size_t index) const;

    const QByteArray& m_subject;
    const QByteArray& m_pattern;
    std::vector<S_TItem> m_items;
};
