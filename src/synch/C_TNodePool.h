#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

// Under AddressSanitizer a free slot is poisoned, so that a node used after
// its erasure is reported as the heap's would be.
#if defined(__SANITIZE_ADDRESS__)
#define CORVALE_POOL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVALE_POOL_SANITIZED 1
#endif
#endif
#ifdef CORVALE_POOL_SANITIZED
#include <sanitizer/asan_interface.h>
#define CORVALE_POOL_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define CORVALE_POOL_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define CORVALE_POOL_POISON(address, size) ((void)(address), (void)(size))
#define CORVALE_POOL_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

// Slots of one size carved out of large blocks, for the nodes of a node-based
// container that holds a table's worth of entries. A node given back goes to
// the pool's own free list, not to the heap: emptying a large table does not
// feed the allocator's small-block lists one node at a time, nor make it merge
// them while the table empties. The blocks go back to the heap together once
// the last node has been given back, or with the pool.
//
// Not thread-safe: a pool is used under the same rule as the container it
// serves.
class C_TNodePool
{
public:
    C_TNodePool() = default;
    C_TNodePool(const C_TNodePool&) = delete;
    C_TNodePool& operator=(const C_TNodePool&) = delete;
    ~C_TNodePool() { ReleaseBlocks(); }

    // A slot of size bytes; the first request fixes the slot size, a request of
    // any other size is not the pool's (false: the caller allocates it itself).
    bool Serves(std::size_t size)
    {
        if (m_slotSize == 0)
            m_slotSize = std::max(RoundUp(size), sizeof(S_TFree));
        return size != 0 && RoundUp(size) == m_slotSize;
    }
    void* Allocate()
    {
        if (!m_free)
            Grow();
        S_TFree* slot = m_free;
        CORVALE_POOL_UNPOISON(slot, m_slotSize);
        m_free = slot->next;
        ++m_live;
        return slot;
    }
    void Release(void* slot)
    {
        auto* freed = static_cast<S_TFree*>(slot);
        freed->next = m_free;
        CORVALE_POOL_POISON(freed, m_slotSize);
        m_free = freed;
        if (--m_live == 0)
            ReleaseBlocks();
    }
    std::size_t LiveSlots() const { return m_live; }
    std::size_t Blocks() const { return m_blocks.size(); }

private:
    struct S_TFree
    {
        S_TFree* next;
    };
    // The first block holds a small table's nodes; each next one doubles, up
    // to a size that keeps the slack of a large table small.
    static constexpr std::size_t kFirstSlots = 32;
    static constexpr std::size_t kMostSlots = 8192;

    // The slots of the index-th block.
    static std::size_t BlockSlots(std::size_t index)
    {
        return index >= 8 ? kMostSlots : std::min(kFirstSlots << index, kMostSlots);
    }
    static std::size_t RoundUp(std::size_t size)
    {
        constexpr std::size_t align = alignof(std::max_align_t);
        return (size + align - 1) / align * align;
    }
    void Grow();
    void ReleaseBlocks();

    std::vector<std::unique_ptr<char[]>> m_blocks;
    S_TFree* m_free = nullptr;
    std::size_t m_slotSize = 0;
    std::size_t m_live = 0;
};
