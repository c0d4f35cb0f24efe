// A level of the sample levels' own pieces (bench/LevelPieces.h), run as `kedai run` runs it
// (the game's registry, physics and the UI layer): load with its first frame, a steady frame,
// and the teardown of a scene change, at 1k, 10k and 100k objects. Real time throughout; each
// counter is per object, so flat growth shows as equal counters across sizes.
#include <benchmark/benchmark.h>

#include <chrono>

#include "LevelPieces.h"
#include "engine/World.h"

namespace kedai {
namespace {

using Clock = std::chrono::steady_clock;

void per_object(benchmark::State& state, double seconds, int objects) {
    state.counters["ns_per_object"] = seconds * 1e9 / (static_cast<double>(state.iterations()) * objects);
}

// Load and first frame of the level against nothing: the goal is flat per-object cost
// (the 100k figure within 1.5x of the 1k one) and a first frame at 100k within 1 s.
void BM_PiecesLoad(benchmark::State& state) {
    const bench::LevelFile level(static_cast<int>(state.range(0)));
    double total = 0;
    for (auto _ : state) {
        auto game = bench::run_like_game();
        const auto t0 = Clock::now();
        game->load(level.path());
        game->frame();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        total += s;
        game.reset();
    }
    per_object(state, total, level.objects());
}
BENCHMARK(BM_PiecesLoad)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The teardown a scene change does (every root destroyed, then the flush), physics on, after
// the level has run 10 frames; the goal is at most 300 ns per object, flat from 1k to 100k.
void BM_PiecesDestroy(benchmark::State& state) {
    const bench::LevelFile level(static_cast<int>(state.range(0)));
    double total = 0;
    for (auto _ : state) {
        auto game = bench::run_like_game();
        game->load(level.path());
        game->step(10);
        World& w = game->world();
        const auto t0 = Clock::now();
        for (Object* r : w.roots()) w.destroy(*r);
        w.flush_destroys();
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        total += s;
        game.reset();
    }
    per_object(state, total, level.objects());
}
BENCHMARK(BM_PiecesDestroy)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);

// One steady frame (logic, physics steps, contacts) of the level after it has settled for half a second;
// goals: 2 ms at 10k objects, 25 ms at 100k, per-object cost flat within 1.5x.
void BM_PiecesFrame(benchmark::State& state) {
    const bench::LevelFile level(static_cast<int>(state.range(0)));
    auto game = bench::run_like_game();
    game->load(level.path());
    game->step(30);
    for (auto _ : state) game->frame();
    state.counters["ns_per_object"] = benchmark::Counter(static_cast<double>(state.iterations()) * level.objects(),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PiecesFrame)->Arg(1000)->Arg(10000)->Arg(100000)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kedai
