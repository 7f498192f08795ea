#pragma once

#include <map>

class I_TProperty;

// What a package made outside its Lua state that stays in memory on every
// participant's machine: the values of item properties (their strings
// above all), the properties' cells and the items it created. Counted per
// item property, so that a rewrite replaces what the property held and a
// deleted property or item gives its bytes back; C_TScriptLimits keeps the
// sum, with what the state itself holds, within the package's bound.
// GUI thread only, as the state.
class C_TPackageMade
{
public:
    // Rough costs in memory: an item with its scene object, a property, one
    // cell of a property, a string's own header.
    static constexpr long long kItemBytes = 4096;
    static constexpr long long kPropertyBytes = 128;
    static constexpr long long kCellBytes = 16;
    static constexpr long long kStringBytes = 32;

    // What a string value of that many UTF-16 units holds.
    static long long StringBytes(long long length) { return length > 0 ? kStringBytes + 2 * length : 0; }
    // What the strings at [from, to) of the property hold (0 for another type).
    static long long StringsHeld(const I_TProperty& property, int from, int to);

    long long Bytes() const { return m_total; }
    // Adds bytes (negative: gives back) to what that property of the item
    // holds; property 0 is the item itself. Never below 0.
    void Add(unsigned int item, unsigned short property, long long bytes);
    void ForgetProperty(unsigned int item, unsigned short property);
    void ForgetItem(unsigned int item);

private:
    static unsigned long long Key(unsigned int item, unsigned short property)
    {
        return (static_cast<unsigned long long>(item) << 16) | property;
    }

    std::map<unsigned long long, long long> m_bytes;
    long long m_total = 0;
};
