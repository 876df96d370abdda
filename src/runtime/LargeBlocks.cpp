#include "LargeBlocks.h"

#include <SDL.h>

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <malloc.h>
#include <mutex>
#include <unordered_map>

namespace rt {

namespace {

constexpr size_t kLargePage = size_t(2) << 20;
constexpr size_t kSmallPage = 4096;
// From here on a block gets its own mapping (the C library's own threshold starts at 128 KiB).
constexpr size_t kLargeBlock = size_t(1) << 20;

size_t roundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

struct Blocks {
    std::mutex mutex;
    std::unordered_map<void*, size_t> lengths; // mapping start -> length
    SDL_malloc_func malloc = nullptr;
    SDL_calloc_func calloc = nullptr;
    SDL_realloc_func realloc = nullptr;
    SDL_free_func free = nullptr;
};

// Never destroyed: SDL may free blocks while the process exits.
Blocks& blocks()
{
    static Blocks* b = new Blocks;
    return *b;
}

// A mapping aligned to a large page, so that the kernel can back it with large pages. A block
// just under a whole number of large pages (a 540x960 surface is 99 % of one) gets them all;
// otherwise its tail is small pages, so a block never takes more than 1/16 extra.
void* mapBlock(size_t size)
{
    size_t length = roundUp(size, kSmallPage);
    const size_t whole = roundUp(size, kLargePage);
    if (whole - size <= size / 16)
        length = whole;
    void* raw = mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const uintptr_t rawStart = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t start = roundUp(rawStart, kLargePage);
    if (start > rawStart)
        munmap(raw, start - rawStart);
    if (const uintptr_t end = rawStart + length + kLargePage; end > start + length)
        munmap(reinterpret_cast<void*>(start + length), end - (start + length));
    void* block = reinterpret_cast<void*>(start);
    madvise(block, length, MADV_HUGEPAGE);
    Blocks& b = blocks();
    std::lock_guard lock(b.mutex);
    b.lengths.emplace(block, length);
    return block;
}

// The length of a block mapped here, or 0 for one of the C library's.
size_t mappedLength(void* p)
{
    Blocks& b = blocks();
    std::lock_guard lock(b.mutex);
    auto it = b.lengths.find(p);
    return it == b.lengths.end() ? 0 : it->second;
}

bool unmapBlock(void* p)
{
    size_t length = 0;
    {
        Blocks& b = blocks();
        std::lock_guard lock(b.mutex);
        auto it = b.lengths.find(p);
        if (it == b.lengths.end())
            return false;
        length = it->second;
        b.lengths.erase(it);
    }
    munmap(p, length);
    return true;
}

void* SDLCALL allocate(size_t size) { return size >= kLargeBlock ? mapBlock(size) : blocks().malloc(size); }

void* SDLCALL allocateCleared(size_t count, size_t size)
{
    if (size != 0 && count > SIZE_MAX / size)
        return nullptr;
    // A fresh mapping reads as zeros already.
    return count * size >= kLargeBlock ? mapBlock(count * size) : blocks().calloc(count, size);
}

void SDLCALL release(void* p)
{
    if (p && !unmapBlock(p))
        blocks().free(p);
}

void* SDLCALL reallocate(void* p, size_t size)
{
    if (!p)
        return allocate(size);
    const size_t mapped = mappedLength(p);
    if (mapped == 0 && size < kLargeBlock)
        return blocks().realloc(p, size);
    if (mapped >= size && size >= kLargeBlock)
        return p;
    void* moved = allocate(size);
    if (!moved)
        return nullptr;
    const size_t held = mapped ? mapped : malloc_usable_size(p);
    std::memcpy(moved, p, held < size ? held : size);
    release(p);
    return moved;
}

} // namespace

void useLargePagesForSdlBlocks()
{
    Blocks& b = blocks();
    if (b.malloc)
        return;
    SDL_GetMemoryFunctions(&b.malloc, &b.calloc, &b.realloc, &b.free);
    SDL_SetMemoryFunctions(allocate, allocateCleared, reallocate, release);
}

} // namespace rt
