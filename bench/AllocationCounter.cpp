/*
 * Replaces global operator new and delete so that requests made through the forms defined here add
 * to one process-wide atomic counter. The new operators go through two helpers, for ordinary and
 * for over-aligned sizes, which count and then take memory from the C heap. Memory from either
 * helper is released with free, so each delete is a plain free.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<size_t> g_allocations { 0 };

void* countedAlloc(size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like running out of memory here, so an empty
    // request asks for one byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* countedAlignedAlloc(size_t size, std::align_val_t alignment)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    size_t align = size_t(alignment);
    // Rounds up to a multiple of the alignment: 40 bytes at 32 become 64.
    size_t rounded = (size + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, rounded ? rounded : align))
        return p;
    throw std::bad_alloc();
}
} // namespace

namespace bench {
size_t heapAllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
} // namespace bench

void* operator new(size_t size) { return countedAlloc(size); }
void* operator new[](size_t size) { return countedAlloc(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    // An exception leaving a noexcept function would terminate the program, so failure becomes
    // null.
    try {
        return countedAlloc(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(size_t size, std::align_val_t a) { return countedAlignedAlloc(size, a); }
void* operator new[](size_t size, std::align_val_t a) { return countedAlignedAlloc(size, a); }

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }
