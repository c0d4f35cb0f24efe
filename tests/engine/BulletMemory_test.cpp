#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <LinearMath/btAlignedAllocator.h>

#include "engine/BulletMemory.h"

namespace kedai {
namespace {

// Bullet's blocks come from the arena in use when made, go back to their own owner wherever
// they are freed, and keep the alignment asked for; large or over-aligned ones use the heap.
TEST(BulletArena, BlocksGoBackToWhereTheyCameFrom) {
    BulletArena a, b;
    std::vector<void*> from_a;
    {
        const BulletArena::Use use(a);
        for (std::size_t size : {1, 16, 17, 48, 200, 512}) from_a.push_back(btAlignedAlloc(size, 16));
        void* large = btAlignedAlloc(BulletArena::kLargest + 1, 16);
        void* wide = btAlignedAlloc(64, 64);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide) % 64, 0u);
        EXPECT_EQ(a.live_blocks(), from_a.size());
        btAlignedFree(large);
        btAlignedFree(wide);
    }
    for (void* p : from_a) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
    void* outside = btAlignedAlloc(48, 16);  // no arena in use: the heap
    {
        const BulletArena::Use use(b);
        for (void* p : from_a) btAlignedFree(p);  // back to a, though b is in use
        btAlignedFree(outside);
        EXPECT_EQ(a.live_blocks(), 0u);
        EXPECT_EQ(b.live_blocks(), 0u);
        void* again = nullptr;
        {
            const BulletArena::Use inner(a);
            again = btAlignedAlloc(48, 16);
        }
        EXPECT_EQ(again, from_a[3]);  // the freed block of its size is reused
        EXPECT_EQ(a.live_blocks(), 1u);
        btAlignedFree(again);
    }
    EXPECT_EQ(a.live_blocks(), 0u);
}

}  // namespace
}  // namespace kedai
