#pragma once

#include <functional>
#include <map>
#include <utility>

#include "synch/C_TPoolAllocator.h"

// An ordered map that counts the calls able to add, remove or replace an
// entry (insertions, erasures, operator[], clear, swap). A reader that keeps
// something derived from the map (an ordered list of its values, or where it
// last found a key) compares Changes() with the count it saw instead of
// searching again. A value replaced in place through an iterator is not
// counted: code that does so bumps the count itself (Touch()).
//
// Replacements() counts only the calls able to remove or replace an entry
// (all of the above but the insertions that never overwrite: emplace,
// emplace_hint, insert, try_emplace): what a key was found to hold stays so
// while it stays, however many other keys come in.
//
// The nodes come from a pool of the map's own (C_TNodePool): a table of many
// thousand items empties without handing each node back to the heap.
template <class Key, class Value>
class C_TCountedMap : public std::map<Key, Value, std::less<Key>, C_TPoolAllocator<std::pair<const Key, Value>>>
{
    using Base = std::map<Key, Value, std::less<Key>, C_TPoolAllocator<std::pair<const Key, Value>>>;

public:
    unsigned long long Changes() const { return m_changes; }
    unsigned long long Replacements() const { return m_replacements; }
    void Touch()
    {
        ++m_changes;
        ++m_replacements;
    }

    template <class... Args>
    auto erase(Args&&... args)
    {
        ++m_changes;
        ++m_replacements;
        return Base::erase(std::forward<Args>(args)...);
    }
    template <class... Args>
    auto emplace(Args&&... args)
    {
        ++m_changes;
        return Base::emplace(std::forward<Args>(args)...);
    }
    template <class... Args>
    auto emplace_hint(Args&&... args)
    {
        ++m_changes;
        return Base::emplace_hint(std::forward<Args>(args)...);
    }
    template <class... Args>
    auto insert(Args&&... args)
    {
        ++m_changes;
        return Base::insert(std::forward<Args>(args)...);
    }
    template <class... Args>
    auto try_emplace(Args&&... args)
    {
        ++m_changes;
        return Base::try_emplace(std::forward<Args>(args)...);
    }
    template <class... Args>
    auto insert_or_assign(Args&&... args)
    {
        ++m_changes;
        ++m_replacements;
        return Base::insert_or_assign(std::forward<Args>(args)...);
    }
    Value& operator[](const Key& key)
    {
        ++m_changes;
        ++m_replacements;
        return Base::operator[](key);
    }
    void clear() noexcept
    {
        ++m_changes;
        ++m_replacements;
        Base::clear();
    }
    void swap(C_TCountedMap& other) noexcept
    {
        ++m_changes;
        ++other.m_changes;
        ++m_replacements;
        ++other.m_replacements;
        Base::swap(other);
    }
    auto extract(const Key& key)
    {
        ++m_changes;
        ++m_replacements;
        return Base::extract(key);
    }

private:
    unsigned long long m_changes = 0;
    unsigned long long m_replacements = 0;
};
