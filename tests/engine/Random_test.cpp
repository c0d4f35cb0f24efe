/*
 * Pins down how the seeded generator behaves: integer draws are half-open, float draws stay within
 * both ends, and the sequence follows from the seed. The last test also ties a Game to this
 * contract, since g2's draws must match those of a free-standing Random built with the same seed
 * as GameOptions::seed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "EngineTestKit.h"
#include "engine/Random.h"

namespace kedai {
namespace {

TEST(Random, IntegerDrawsIncludeTheLowerAndExcludeTheUpperBound) {
    struct Case {
        int lo, hi;
    };
    for (const Case& c : {Case{1, 20}, Case{0, 2}, Case{-3, 2}, Case{7, 8}}) {
        SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
        // A fixed seed makes the draws repeatable, so the count of distinct values below gives the
        // same result on each run.
        Random r(3);
        std::set<int> seen;
        for (int i = 0; i < 20000; ++i) {
            const int v = r.range(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LT(v, c.hi);
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.hi - c.lo));  // every value comes up
    }
    Random r(3);
    // An empty or reversed range gives back its lower bound.
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(5, 2), 5);
}

TEST(Random, FloatDrawsStayWithinBothBounds) {
    Random r(9);
    // Both start beyond the far end of [-2, 3], so the first w replaces them.
    float lo = 10, hi = -10;
    for (int i = 0; i < 100000; ++i) {
        const float v = r.range(0.1f, 0.3f);
        ASSERT_GE(v, 0.1f);
        ASSERT_LE(v, 0.3f);
        const float w = r.range(-2.0f, 3.0f);
        lo = std::min(lo, w);
        hi = std::max(hi, w);
    }
    EXPECT_LT(lo, -1.99f);
    EXPECT_GT(hi, 2.99f);
    EXPECT_EQ(r.range(4.0f, 4.0f), 4.0f);
}

TEST(Random, SameSeedSameSequenceAndGamesAreIndependent) {
    auto draws = [](Random& r) {
        std::vector<float> out;
        // Even i draws an int, odd i a float, so both overloads feed one compared sequence.
        for (int i = 0; i < 50; ++i) out.push_back(i % 2 ? r.range(0.0f, 1.0f) : static_cast<float>(r.range(0, 1000)));
        return out;
    };
    Random a(42), b(42), c(43);
    EXPECT_EQ(draws(a), draws(b));
    EXPECT_NE(draws(a), draws(c));

    const Registry reg = test::make_test_registry();
    GameOptions opts;
    opts.seed = 42;
    Game g1(reg, opts), g2(reg, opts);
    g1.random().range(0, 10);  // drawing in one Game leaves the other alone
    Random ref(42);
    std::vector<int> r2, rr;
    for (int i = 0; i < 20; ++i) {
        r2.push_back(g2.random().range(0, 1000));
        rr.push_back(ref.range(0, 1000));
    }
    EXPECT_EQ(r2, rr);
}

}  // namespace
}  // namespace kedai
