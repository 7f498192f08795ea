#include "synch/C_TSynchItemStore.h"

I_TSynchItem* C_TSynchItemStore::FindItem(unsigned int id) const
{
    const auto owned = m_items.find(id);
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
    m_refItems[id] = item.release();
    return E_Ownership::Referred;
}

void C_TSynchItemStore::DestroyItems()
{
    while (!m_items.empty()) {
        std::unique_ptr<I_TSynchItem> item = std::move(m_items.begin()->second);
        m_items.erase(m_items.begin());
        item.reset();
    }
    m_refItems.clear();
}
