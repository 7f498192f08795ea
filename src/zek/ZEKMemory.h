#pragma once

#include <cstddef>
#include <limits>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

// The binder's memory: every binder object, record, text and container goes
// through ZEK::Malloc and ZEK::Free, so an embedder may route them to its own
// heap with SetMemoryManagement (set once, before the first allocation).
namespace ZEK {

using MallocFunction = void* (*)(std::size_t);
using FreeFunction = void (*)(void*);

void SetMemoryManagement(MallocFunction allocate, FreeFunction release);
void* Malloc(std::size_t size);
void Free(void* block);

namespace Private {
void LogAllocatorOverflow();
void LogAllocatorOutOfMemory();
} // namespace Private

// A standard allocator over Malloc/Free for the binder's texts and containers.
// It never throws: an impossible or failed allocation is logged and answered
// with null.
template <class T>
class Allocator
{
public:
    using value_type = T;

    Allocator() noexcept = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t count)
    {
        if (count == 0)
            return nullptr;
        if constexpr (sizeof(T) > 1) {
            if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) {
                Private::LogAllocatorOverflow();
                return nullptr;
            }
        }
        void* block = Malloc(count * sizeof(T));
        if (block == nullptr)
            Private::LogAllocatorOutOfMemory();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, std::size_t) noexcept { Free(block); }

    template <class U>
    bool operator==(const Allocator<U>&) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const Allocator<U>&) const noexcept
    {
        return false;
    }
};

using String = std::basic_string<char, std::char_traits<char>, Allocator<char>>;

// An ordered map whose key may be searched with any text (std::less<>).
template <class K, class V, class Compare = std::less<>>
using Map = std::map<K, V, Compare, Allocator<std::pair<const K, V>>>;

// Objects of T built in a Malloc block and destroyed back into it. Used for
// the bound objects that scripts construct and copy.
template <class T, class... A>
T* New(A&&... arguments)
{
    void* block = Malloc(sizeof(T));
    if (block == nullptr)
        return nullptr;
    return new (block) T(std::forward<A>(arguments)...);
}

// Destroys an object that New<T> made (T is its exact class).
template <class T>
void Delete(T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    Free(const_cast<std::remove_cv_t<T>*>(object));
}

// Base of the binder's own classes: plain new and delete go through the hooks.
class Allocated
{
public:
    static void* operator new(std::size_t size);
    static void operator delete(void* block) noexcept;
};

} // namespace ZEK
