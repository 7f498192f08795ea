#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

#include "synch/C_TNodePool.h"

// The allocator of a container whose nodes come from its own C_TNodePool.
// Copies share the pool; a copied container gets a pool of its own, and the
// pool travels with the nodes when containers are swapped or move-assigned,
// so that nodes always go back to the pool they came from.
template <class T>
class C_TPoolAllocator
{
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;
    static_assert(alignof(T) <= alignof(std::max_align_t), "the pool's slots keep the heap's alignment");

    C_TPoolAllocator()
        : m_pool(std::make_shared<C_TNodePool>())
    {
    }
    // Moves copy: a container left behind by a move keeps a pool to work with.
    C_TPoolAllocator(const C_TPoolAllocator&) noexcept = default;
    C_TPoolAllocator& operator=(const C_TPoolAllocator&) noexcept = default;
    template <class U>
    C_TPoolAllocator(const C_TPoolAllocator<U>& other) noexcept
        : m_pool(other.Pool())
    {
    }

    T* allocate(std::size_t count)
    {
        if (count == 1 && m_pool->Serves(sizeof(T)))
            return static_cast<T*>(m_pool->Allocate());
        return static_cast<T*>(::operator new(count * sizeof(T)));
    }
    void deallocate(T* pointer, std::size_t count) noexcept
    {
        if (count == 1 && m_pool->Serves(sizeof(T)))
            m_pool->Release(pointer);
        else
            ::operator delete(pointer);
    }
    C_TPoolAllocator select_on_container_copy_construction() const { return C_TPoolAllocator(); }

    const std::shared_ptr<C_TNodePool>& Pool() const noexcept { return m_pool; }

private:
    std::shared_ptr<C_TNodePool> m_pool;
};

template <class T, class U>
bool operator==(const C_TPoolAllocator<T>& left, const C_TPoolAllocator<U>& right) noexcept
{
    return left.Pool() == right.Pool();
}
template <class T, class U>
bool operator!=(const C_TPoolAllocator<T>& left, const C_TPoolAllocator<U>& right) noexcept
{
    return !(left == right);
}
