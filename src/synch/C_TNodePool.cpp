#include "synch/C_TNodePool.h"

void C_TNodePool::Grow()
{
    const std::size_t made = BlockSlots(m_blocks.size());
    m_blocks.emplace_back(new char[made * m_slotSize]);
    char* block = m_blocks.back().get();
    // Handed out in address order: nodes made one after another lie
    // side by side.
    for (std::size_t i = made; i-- > 0;) {
        auto* slot = reinterpret_cast<S_TFree*>(block + i * m_slotSize);
        slot->next = m_free;
        CORVALE_POOL_POISON(slot, m_slotSize);
        m_free = slot;
    }
}

void C_TNodePool::ReleaseBlocks()
{
    // The heap's own bookkeeping is what guards the blocks from here on.
    for (std::size_t i = 0; i < m_blocks.size(); ++i)
        CORVALE_POOL_UNPOISON(m_blocks[i].get(), BlockSlots(i) * m_slotSize);
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_free = nullptr;
}
