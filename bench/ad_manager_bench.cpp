// The ad manager's frame once online with nothing requested: the steady cost every frame pays.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "BenchAllocations.h"
#include "ads/ADMOBFULLSETTING.h"
#include "app/GameRegistry.h"
#include "core/AdRecord.h"
#include "core/Records.h"
#include "engine/Game.h"

namespace kedai {
namespace {

void BM_AdManagerIdleFrameOnline(benchmark::State& state) {
    GameOptions o;
    o.offline = true;
    Game game(game_registry(), o);
    const auto file = std::filesystem::temp_directory_path() / "kedai-ad-manager-bench.json";
    std::ofstream(file) << nlohmann::json{
        {"name", "bench"},
        {"objects", {{{"name", "AdManager"}, {"components", {{{"type", "ADMOBFULLSETTING"}, {"AKTIFKAN_REWARD", true}}}}}}}}.dump();
    game.load(file.string());
    game.step(2);
    AdRecord& ad = game.context().get<Records>().ADMOBFULLSETTING;
    ad.INTERNETSUDAHAKTIF = true;
    ad.npaValue = 0;
    auto* m = game.world().find("AdManager")->get_component<ADMOBFULLSETTING>();
    game.step(1);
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

}  // namespace
}  // namespace kedai
