/*
 * Moves items between being owned, being referred to and being destroyed, with lookups that prefer
 * the owned one. A shared change count lets lookups made during DestroyItems skip the search for
 * the item that is leaving.
 */
#include "synch/C_TSynchItemStore.h"

I_TSynchItem* C_TSynchItemStore::FindItem(unsigned int id) const
{
    const auto owned = Left(id) ? m_items.end() : m_items.find(id);
    if (owned != m_items.end())
        return owned->second.get();
    const auto referenced = m_refItems.find(id);
    return referenced != m_refItems.end() ? referenced->second : nullptr;
}

bool C_TSynchItemStore::ReferTo(I_TSynchItem* item)
{
    if (!item || m_refItems.count(item->GetID()) != 0)
        return false;
    m_refItems[item->GetID()] = item;
    return true;
}

C_TSynchItemStore::E_Ownership C_TSynchItemStore::GiveUpOwnership(unsigned int id)
{
    const auto found = m_items.find(id);
    if (found == m_items.end())
        return E_Ownership::NotOwned;
    std::unique_ptr<I_TSynchItem> item = std::move(found->second);
    m_items.erase(found);
    if (m_refItems.count(id) != 0)
        return E_Ownership::Duplicate; // the owned copy is destroyed here
    // Released without being destroyed: the container is the owner now, and the table keeps just
    // the pointer.
    m_refItems[id] = item.release();
    return E_Ownership::Referred;
}

void C_TSynchItemStore::DestroyItems()
{
    while (!m_items.empty()) {
        const auto first = m_items.begin();
        std::unique_ptr<I_TSynchItem> item = std::move(first->second);
        m_leaving.id = first->first;
        m_items.erase(first);
        // Read after the erase, which is a change itself; an earlier count would not match in
        // Left.
        m_leaving.changes = m_items.Changes();
        item.reset();
    }
    m_leaving = S_TLeaving();
    m_refItems.clear();
}
