// SDL's allocations through the large-block allocator: installed once for this whole executable,
// as the launcher does before SDL_Init.
#include "runtime/LargeBlocks.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr size_t kMiB = size_t(1) << 20;

// The pattern repeats every 251 bytes, which divides no power of two, so contents that moved by a
// whole page no longer match: 4096 % 251 is 80. The cast keeps the low eight bits, so seeds a
// multiple of 256 apart give the same bytes.
unsigned char patternAt(size_t i, unsigned seed) { return static_cast<unsigned char>((i % 251) ^ seed); }

void fillPattern(void* p, size_t n, unsigned seed)
{
    auto* bytes = static_cast<unsigned char*>(p);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = patternAt(i, seed);
}

bool hasPattern(const void* p, size_t n, unsigned seed)
{
    const auto* bytes = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i)
        if (bytes[i] != patternAt(i, seed))
            return false;
    return true;
}

bool allZero(const void* p, size_t n)
{
    const auto* bytes = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

// Allocated by the C library before the switch, freed and resized after it.
void* g_earlyBlock = nullptr;
void* g_earlyLargeBlock = nullptr;

// googletest runs SetUp before the first test, so the switch is done by the time a test allocates.
class LargeBlocksEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // These two must come before the switch below; taken after it, they would no longer be
        // blocks from the earlier allocator.
        g_earlyBlock = SDL_malloc(1000);
        g_earlyLargeBlock = SDL_malloc(3 * kMiB);
        fillPattern(g_earlyBlock, 1000, 7);
        fillPattern(g_earlyLargeBlock, 3 * kMiB, 8);
        rt::useLargePagesForSdlBlocks();
        rt::useLargePagesForSdlBlocks(); // a second call changes nothing
    }
};

// The variable exists only so that the call runs during static initialisation, before the tests
// start. googletest takes ownership of the environment and deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new LargeBlocksEnvironment);

} // namespace

TEST(LargeBlocks, EverySizeHoldsWhatIsWrittenClearedBlocksReadZeroAndResizingKeepsTheContents)
{
    // Small, around the threshold, a 540x960 surface (just under a large page) and a 1080x1920 one.
    const size_t sizes[] = { 1, 100, kMiB - 1, kMiB, kMiB + 1, 540 * 960 * 4 + 72, 2 * kMiB, 1080 * 1920 * 4 + 72 };
    for (size_t size : sizes) {
        SCOPED_TRACE(size);
        void* p = SDL_malloc(size);
        ASSERT_NE(p, nullptr);
        fillPattern(p, size, unsigned(size));
        EXPECT_TRUE(hasPattern(p, size, unsigned(size)));

        // Earlier rounds have freed blocks full of pattern bytes, so a cleared block that reuses
        // such memory without wiping it would show here.
        void* cleared = SDL_calloc(size, 1);
        ASSERT_NE(cleared, nullptr);
        EXPECT_TRUE(allZero(cleared, size));
        SDL_free(cleared);

        // Grown past the threshold and shrunk below it, what the block held stays.
        size_t held = size;
        // held is the length still known to carry the pattern, and it never grows. For size 100
        // the block goes to 300, 100 + 5 MiB, 51 and 10 bytes, and held goes 100, 100, 51, 10.
        for (size_t resized : { size * 3, size + 5 * kMiB, size / 2 + 1, size_t(10) }) {
            void* q = SDL_realloc(p, resized);
            ASSERT_NE(q, nullptr) << resized;
            EXPECT_TRUE(hasPattern(q, std::min(held, resized), unsigned(size))) << resized;
            // After a successful resize the old pointer may be dead, so the next round has to
            // start from the new one.
            p = q;
            held = std::min(held, resized);
        }
        SDL_free(p);
    }
    // Resizing a null pointer acts as a plain allocation.
    SDL_free(SDL_realloc(nullptr, 3 * kMiB));
    // The product passes 2^64 and would wrap to SIZE_MAX - 3.
    EXPECT_EQ(SDL_calloc(SIZE_MAX / 2, 4), nullptr) << "an overflowing count is refused";
}

TEST(LargeBlocks, LargeBlocksStartOnALargePageBoundary)
{
    for (size_t size : { kMiB, size_t(540 * 960 * 4 + 72), 9 * kMiB }) {
        void* p = SDL_malloc(size);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % (2 * kMiB), 0u) << size;
        SDL_free(p);
    }
}

// Uses up both early blocks: once it has run, the two globals point at freed memory.
TEST(LargeBlocks, BlocksOfTheCLibraryFromBeforeAreFreedAndResizedByIt)
{
    ASSERT_NE(g_earlyBlock, nullptr);
    EXPECT_TRUE(hasPattern(g_earlyBlock, 1000, 7));
    void* grown = SDL_realloc(g_earlyBlock, 4 * kMiB);
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(hasPattern(grown, 999, 7));
    SDL_free(grown);
    void* shrunk = SDL_realloc(g_earlyLargeBlock, 100);
    ASSERT_NE(shrunk, nullptr);
    // At index 0 the pattern is the seed itself, 0 ^ 8 = 8.
    EXPECT_EQ(static_cast<unsigned char*>(shrunk)[0], static_cast<unsigned char>(8));
    SDL_free(shrunk);
}

TEST(LargeBlocks, SurfacesMadeAndFreedOnManyThreadsAtOnceAreClearAndOwnTheirPixels)
{
    std::vector<std::thread> threads;
    // Each thread counts only in its own element, so no lock is needed, and the vector is read
    // after every join.
    std::vector<int> faults(6, 0);
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([t, &faults] {
            for (int i = 0; i < 12; ++i) {
                // At four bytes a pixel the surfaces run from 300x900 (1,080,000 bytes, just over
                // 1 MiB) to 540x1100 (2,376,000 bytes, over 2 MiB).
                const int w = 300 + 60 * ((t + i) % 5), h = 900 + 100 * (i % 3);
                SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
                if (!s) {
                    ++faults[t];
                    continue;
                }
                const size_t bytes = size_t(s->pitch) * size_t(h);
                if (!allZero(s->pixels, bytes))
                    ++faults[t];
                // t + 1 is never zero, so leftovers from any thread's freed surface would fail the
                // clear check, and a pixel block shared by two threads can show the other's value
                // after the yield.
                std::memset(s->pixels, t + 1, bytes);
                std::this_thread::yield();
                const auto* p = static_cast<const unsigned char*>(s->pixels);
                if (p[0] != t + 1 || p[bytes - 1] != t + 1)
                    ++faults[t];
                SDL_FreeSurface(s);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(faults, std::vector<int>(6, 0));
}
