#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "engine/SlotPool.h"

namespace kedai {
namespace {

struct alignas(32) Counted {
    static inline int alive = 0;
    int value;
    explicit Counted(int v) : value(v) { ++alive; }
    ~Counted() { --alive; }
};

// Slots keep their address and alignment, the newest freed is reused first, and once all are
// free the pool hands out its first slots again, in address order.
TEST(SlotPool, ReusesNewestFirstAndStartsOverWhenEmpty) {
    SlotPool<Counted> pool;
    std::vector<Counted*> first;
    for (int i = 0; i < 100; ++i) first.push_back(pool.make(i));  // several chunks
    EXPECT_EQ(Counted::alive, 100);
    std::set<Counted*> distinct(first.begin(), first.end());
    EXPECT_EQ(distinct.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first[static_cast<std::size_t>(i)]) % alignof(Counted), 0u);
        EXPECT_EQ(first[static_cast<std::size_t>(i)]->value, i);  // nothing overlaps
    }

    pool.destroy(first[10]);
    pool.destroy(first[20]);
    EXPECT_EQ(pool.make(1), first[20]);
    EXPECT_EQ(pool.make(2), first[10]);
    EXPECT_EQ(pool.live(), 100u);

    const std::size_t capacity = pool.capacity();
    for (Counted* c : first) pool.destroy(c);
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(pool.live(), 0u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(pool.make(i), first[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(pool.capacity(), capacity);  // no chunk was added
    for (Counted* c : first) pool.destroy(c);
}

TEST(SlotPool, ForgetAllTakesEverySlotBackAtOnce) {
    struct Plain {
        int a, b;
    };
    SlotPool<Plain> pool;
    std::vector<Plain*> made;
    for (int i = 0; i < 40; ++i) made.push_back(pool.make(Plain{i, i}));
    pool.forget_all();
    EXPECT_EQ(pool.live(), 0u);
    EXPECT_EQ(pool.make(Plain{1, 2}), made[0]);
    auto owned = pool.make_unique(Plain{3, 4});
    EXPECT_EQ(owned.get(), made[1]);
    owned.reset();
    EXPECT_EQ(pool.live(), 1u);
}

}  // namespace
}  // namespace kedai
