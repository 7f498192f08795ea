#include "zek/ZEKMemory.h"

#include <cstdlib>
#include <new>

#include "utils/LogMacros.h"

namespace ZEK {

namespace {
MallocFunction g_malloc = nullptr;
FreeFunction g_free = nullptr;
} // namespace

void SetMemoryManagement(MallocFunction allocate, FreeFunction release)
{
    g_malloc = allocate;
    g_free = release;
}

// Without hooks the C++ allocator serves, so an object that a script
// constructed may be deleted with plain delete by the native side that takes it.
void* Malloc(std::size_t size)
{
    return g_malloc != nullptr ? g_malloc(size) : ::operator new(size, std::nothrow);
}

void Free(void* block)
{
    if (g_free != nullptr)
        g_free(block);
    else
        ::operator delete(block);
}

namespace Private {
void LogAllocatorOverflow()
{
    LOG_ERROR(QStringLiteral("Allocator<T>::allocate() - Integer overflow."));
}

void LogAllocatorOutOfMemory()
{
    LOG_ERROR(QStringLiteral("Allocator<T>::allocate() - Out of memory."));
}
} // namespace Private

void* Allocated::operator new(std::size_t size)
{
    void* block = Malloc(size);
    if (block == nullptr)
        std::abort(); // binder bookkeeping cannot go on without its objects
    return block;
}

void Allocated::operator delete(void* block) noexcept
{
    Free(block);
}

} // namespace ZEK
