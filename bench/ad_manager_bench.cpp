// The ad manager's frame once online with nothing requested: the steady cost every frame pays.
// BM_AdManagerIdleFrameOnline times on_frame() alone; BM_AdManagerWholeIdleFrame adds the
// frame-end commit of the preference it writes, with the in-memory and the file store.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "BenchAllocations.h"
#include "ads/ADMOBFULLSETTING.h"
#include "app/GameRegistry.h"
#include "core/AdRecord.h"
#include "core/Records.h"
#include "engine/Game.h"

namespace kedai {
namespace {

// A scene of one ad manager (rewarded ads on), loaded from `file`, online with consent
// settled and its start-up frames behind it: the idle frame the benchmarks below time.
ADMOBFULLSETTING* online_ad_manager(Game& game, const std::filesystem::path& file) {
    std::ofstream(file) << nlohmann::json{{"name", "bench"},
                                          {"objects",
                                           {{{"name", "AdManager"},
                                             {"components", {{{"type", "ADMOBFULLSETTING"}, {"AKTIFKAN_REWARD", true}}}}}}}}
                               .dump();
    game.load(file.string());
    game.step(2);
    AdRecord& ad = game.context().get<Records>().ADMOBFULLSETTING;
    ad.INTERNETSUDAHAKTIF = true;
    ad.npaValue = 0;
    auto* m = game.world().find("AdManager")->get_component<ADMOBFULLSETTING>();
    game.step(1);
    return m;
}

void BM_AdManagerIdleFrameOnline(benchmark::State& state) {
    GameOptions o;
    o.offline = true;
    Game game(game_registry(), o);
    const auto file = std::filesystem::temp_directory_path() / "kedai-ad-manager-bench.json";
    auto* m = online_ad_manager(game, file);
    AdRecord& ad = game.context().get<Records>().ADMOBFULLSETTING;
    std::uint64_t allocs = 0, frames = 0;
    for (auto _ : state) {
        ad.detik_bermain = 10;  // inside a play minute: one store of the play clock per frame
        const std::uint64_t before = bench_allocations();
        m->on_frame();
        allocs += bench_allocations() - before;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames ? frames : 1);
    std::filesystem::remove(file);
}
BENCHMARK(BM_AdManagerIdleFrameOnline);

// The whole idle frame of the ad manager: its on_frame() (inside a play minute it stores the
// play clock, a changed key every frame) and the frame-end commit of that write, in memory or
// to a file store (kill-safe: the record is in the file when commit() returns); against
// nothing, goal at most 1 us with either store. The time is the loop's real time per frame,
// so the store's writer thread counts too where it shares the core (scripts/bench pins one);
// p50_ns is the median frame alone.
void BM_AdManagerWholeIdleFrame(benchmark::State& state) {
    const bool file_store = state.range(0) != 0;
    const auto dir = std::filesystem::temp_directory_path() / ("kedai-ad-frame-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    GameOptions o;
    o.offline = true;
    o.keep_log = false;
    if (file_store) o.prefs_path = (dir / "prefs.db").string();
    {
        Game game(game_registry(), o);
        std::filesystem::create_directories(dir);
        auto* m = online_ad_manager(game, dir / "scene.json");
        AdRecord& ad = game.context().get<Records>().ADMOBFULLSETTING;
        std::vector<double> ns;
        ns.reserve(1 << 20);
        for (auto _ : state) {
            if (ad.detik_bermain > 50) ad.detik_bermain = 10;  // the clock runs on: a changed key per frame
            const auto t0 = std::chrono::steady_clock::now();
            m->on_frame();
            game.prefs().commit();
            if (ns.size() < ns.capacity())
                ns.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count());
        }
        std::sort(ns.begin(), ns.end());
        if (!ns.empty()) state.counters["p50_ns"] = ns[ns.size() / 2];
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AdManagerWholeIdleFrame)->ArgName("file_store")->Arg(0)->Arg(1)->UseRealTime();

}  // namespace
}  // namespace kedai
