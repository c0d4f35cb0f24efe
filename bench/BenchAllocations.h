#pragma once
#include <cstdint>

// Global allocations so far in the benchmark binary (counted in engine_bench.cpp).
std::uint64_t bench_allocations();
