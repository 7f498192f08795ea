#include "synch/C_TNodePool.h"

void C_TNodePool::Grow()
{
    const std::size_t made = m_blocks.empty() ? kFirstSlots : std::min(m_lastSlots * 2, kMostSlots);
    m_lastSlots = made;
    m_blocks.emplace_back(new char[made * m_slotSize]);
    char* block = m_blocks.back().get();
    // Handed out in address order: nodes made one after another lie
    // side by side.
    for (std::size_t i = made; i-- > 0;) {
        auto* slot = reinterpret_cast<S_TFree*>(block + i * m_slotSize);
        slot->next = m_free;
        m_free = slot;
    }
}

void C_TNodePool::ReleaseBlocks()
{
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_free = nullptr;
    m_lastSlots = 0;
}
