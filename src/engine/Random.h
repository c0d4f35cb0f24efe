#pragma once
#include <cstdint>
#include <random>

namespace kedai {

// The Game's one seeded generator. Integer draws exclude the upper bound, float draws
// include both. The distributions are our own so results match on every standard library.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) : gen_(static_cast<std::uint32_t>(seed ^ (seed >> 32))) {}
    void seed(std::uint64_t s) { gen_.seed(static_cast<std::uint32_t>(s ^ (s >> 32))); }
    // lo..hi-1; lo when hi <= lo.
    int range(int lo, int hi) {
        if (hi <= lo) return lo;
        const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
        return static_cast<int>(lo + static_cast<std::int64_t>((static_cast<std::uint64_t>(gen_()) * span) >> 32));
    }
    // lo..hi, both included.
    float range(float lo, float hi) { return lo + (hi - lo) * value(); }
    float value() { return static_cast<float>(static_cast<double>(gen_()) / 4294967295.0); }

private:
    std::mt19937 gen_;
};

}  // namespace kedai
