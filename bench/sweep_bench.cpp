// A sweep's costs: throughput of stall days on 1, 2 and 4 processes at once, the overhead a run
// adds to its frames (start, load, teardown, the row), and the memory of each run and of the sweep.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/GameRegistry.h"
#include "app/sweep/SweepFile.h"
#include "app/sweep/SweepRunner.h"
#include "engine/Game.h"
#include "engine/Physics.h"
#include "engine/UiSystem.h"

namespace kedai {
namespace {

namespace fs = std::filesystem;
const std::string kStall = std::string(KEDAI_SOURCE_DIR) + "/scenes/stall.json";

// The sweeps' files and rows, gone when the benchmarks end (a run's worker leaves by _exit).
struct BenchFolder {
    const fs::path path = fs::temp_directory_path() / ("kedai_sweep_bench_" + std::to_string(getpid()));
    ~BenchFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

std::string sweep_file(const std::string& name, const std::string& length, int seeds) {
    static const BenchFolder folder;
    const fs::path& dir = folder.path;
    fs::create_directories(dir);
    const fs::path f = dir / (name + ".json");
    std::ofstream(f) << R"({"game": ")" << kStall << R"(", )" << length << R"(, "seeds": {"from": 1, "to": )" << seeds
                     << R"(}, "metrics": {"served": "served"}})";
    return f.string();
}

SweepOutcome sweep(const std::string& file, int jobs) {
    SweepRunOptions o;
    o.out = fs::path(file).replace_extension(".jsonl").string();
    o.jobs = jobs;
    o.force = true;
    std::ostringstream log;
    return run_sweep(Sweep::load(file), o, log);
}

// 4N stall days (540 s of game time each, one business day) on N processes at once. Compare
// days_per_s across N taken in one sitting: the goal is N at >= 0.85 N times N = 1.
void BM_SweepStallDays(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string file = sweep_file("days" + std::to_string(n), R"("seconds": 540)", 4 * n);
    SweepOutcome last;
    // The children's CPU time per day: flat across N means the runs share nothing that slows
    // them, and the wall-time scaling is what the free cores allow (the machine is shared).
    auto children_cpu = [] {
        rusage u{};
        getrusage(RUSAGE_CHILDREN, &u);
        return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    };
    const double cpu0 = children_cpu();
    for (auto _ : state) last = sweep(file, n);
    state.counters["cpu_s_per_day"] = (children_cpu() - cpu0) / (4.0 * n * static_cast<double>(state.iterations()));
    state.counters["days_per_s"] =
        benchmark::Counter(static_cast<double>(4 * n) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["run_rss_MB"] = last.largest_run_kb / 1024.0;
    state.counters["sweep_peak_MB"] = last.peak_rss_kb / 1024.0;
}
BENCHMARK(BM_SweepStallDays)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// Per-run overhead: what a sweep's run costs beyond its game's frames (the worker starting the
// run, the store, the load, the end state, the teardown, the row sent, read and written, the
// runner handing the next run over), per run of a one-process sweep of 20 stall runs of 60 s:
// from the first run handed over to the last row written, less the frames' own wall time as
// the workers timed them. Goal: overhead_ms at most 5 % of a 60 s game run, the 3600 frames of
// BM_Stall60sFrames below, in this binary (overhead_pct: the same share of these runs' own
// frames). sweep_fixed_ms is the sweep's once-only start and end (workers forked, the game
// file parsed, the rows' file rewritten), not a run's. seconds:0: runs of no frames.
void BM_SweepRunOverhead(benchmark::State& state) {
    const int seconds = static_cast<int>(state.range(0));
    constexpr int kRuns = 20;
    const std::string file = sweep_file("overhead" + std::to_string(seconds), R"("seconds": )" + std::to_string(seconds), kRuns);
    const Sweep s = Sweep::load(file);  // checked once, outside the timing
    SweepRunOptions o;
    o.out = fs::path(file).replace_extension(".jsonl").string();
    o.jobs = 1;
    o.force = true;
    double wall = 0, runs = 0, frames = 0;
    for (auto _ : state) {
        std::ostringstream log;
        const auto t0 = std::chrono::steady_clock::now();
        const SweepOutcome done = run_sweep(s, o, log);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        runs += done.runs_seconds;
        frames += done.frames_seconds;
    }
    const double n = kRuns * static_cast<double>(state.iterations());
    state.counters["ms_per_run"] = runs * 1000 / n;
    state.counters["frames_ms_per_run"] = frames * 1000 / n;
    state.counters["overhead_ms"] = (runs - frames) * 1000 / n;
    if (seconds > 0) state.counters["overhead_pct"] = 100 * (runs - frames) / frames;
    state.counters["sweep_fixed_ms"] = (wall - runs) * 1000 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SweepRunOverhead)->ArgName("seconds")->Arg(60)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The frames of a 60 s stall run alone (3600 frames), the game made and loaded outside the timing:
// the anchor of the per-run overhead above.
void BM_Stall60sFrames(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        GameOptions opts;
        opts.offline = true;
        auto game = std::make_unique<Game>(game_registry(), opts);
        install_physics(*game);
        install_ui(*game);
        game->load(kStall);
        state.ResumeTiming();
        for (int i = 0; i < 3600; ++i) game->frame();
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Stall60sFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace kedai

namespace kedai {
namespace {
// The set-up alone, in one process (warm allocator): what a run's load costs without the fork.
void BM_StallMakeAndLoad(benchmark::State& state) {
    for (auto _ : state) {
        GameOptions opts;
        opts.offline = true;
        auto game = std::make_unique<Game>(game_registry(), opts);
        install_physics(*game);
        install_ui(*game);
        game->load(kStall);
    }
}
BENCHMARK(BM_StallMakeAndLoad)->Unit(benchmark::kMillisecond);
}  // namespace
}  // namespace kedai
