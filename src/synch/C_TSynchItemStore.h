#pragma once

#include <memory>
#include <vector>

#include "synch/C_TCountedMap.h"
#include "synch/I_TSynchItem.h"

// How the item tables keep their items: the items a table owns and the items
// it only refers to (members, which their containers own), one object per id,
// and the removed items waiting to be destroyed. The tables differ in what
// they do around these steps (id counters, hooks for derived tables, their log
// lines), not in how the items are kept.
class C_TSynchItemStore
{
public:
    C_TSynchItemStore(const C_TSynchItemStore&) = delete;
    C_TSynchItemStore& operator=(const C_TSynchItemStore&) = delete;

protected:
    enum class E_Ownership
    {
        NotOwned,  // the table owns no item of that id: nothing changed
        Referred,  // the owned item is now only referred to
        Duplicate, // another item of that id was referred to: the owned one is destroyed
    };

    C_TSynchItemStore() = default;
    ~C_TSynchItemStore() = default;

    // The owned item of id or, failing that, the one referred to; null for neither.
    I_TSynchItem* FindItem(unsigned int id) const;
    // Whether an item of id is owned or referred to.
    bool HoldsItem(unsigned int id) const { return Owns(id) || m_refItems.count(id) != 0; }
    // Refers to item under its id; false (nothing changes) for null or an id
    // referred to already.
    bool ReferTo(I_TSynchItem* item);
    // The owned item of id is handed to its container: the table refers to it
    // from then on.
    E_Ownership GiveUpOwnership(unsigned int id);
    // Destroys the owned items one by one, each taken out of the map first, so
    // that an item being destroyed never finds itself (or a destroyed
    // neighbour) in the table; then forgets the items referred to.
    void DestroyItems();
    // Changes whenever an item may have been added, removed or replaced in
    // either map (see C_TCountedMap): what was found at one count is still so
    // while the count stays.
    unsigned long long MembershipVersion() const { return m_items.Changes() + m_refItems.Changes(); }

    C_TCountedMap<unsigned int, std::unique_ptr<I_TSynchItem>> m_items;
    C_TCountedMap<unsigned int, I_TSynchItem*> m_refItems;
    std::vector<std::unique_ptr<I_TSynchItem>> m_removedItems;

private:
    // Whether an item of id is owned.
    bool Owns(unsigned int id) const { return !Left(id) && m_items.count(id) != 0; }
    // Whether id is that of the item DestroyItems is destroying, which has
    // left the owned items with nothing added since. Its destructor asks
    // whether its id is still held: on a table of many thousand items that
    // search, once per item, would walk a tree far beyond the caches.
    bool Left(unsigned int id) const { return id == m_leaving.id && m_items.Changes() == m_leaving.changes; }

    struct S_TLeaving
    {
        unsigned int id = 0;
        // m_items' count of changes right after the item left.
        unsigned long long changes = ~0ULL;
    };
    S_TLeaving m_leaving;
};
