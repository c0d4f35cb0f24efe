// Frame time of drawing in a window (run under xvfb-run for Mesa's software renderer):
// the stall scene at noon with its canvas, and a generated level of 5,000 objects. Each iteration
// is one full render (world, canvas, finished on the GPU), without presenting.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/GameRegistry.h"
#include "app/window/WindowPlayer.h"
#include "core/Records.h"
#include "engine/Game.h"
#include "engine/Physics.h"
#include "engine/UiSystem.h"

namespace {

// A long course seen by its runner: rows of 20 lanes running ahead, half platform pieces,
// the rest coins and ghosts, under a sun.
std::string generated_level(int count, bool shadows) {
    nlohmann::json objects = nlohmann::json::array();
    objects.push_back({{"name", "Camera"},
                       {"position", {0, 3, -6}},
                       {"rotation", {10, 0, 0}},
                       {"components", {{{"type", "Camera"}, {"is_main", true}}}}});
    objects.push_back({{"name", "Sun"},
                       {"rotation", {50, -30, 0}},
                       {"components", {{{"type", "Light"}, {"shadows", shadows ? "hard" : "none"}}}}});
    for (int i = 0; i < count - 2; ++i) {
        const float x = float(i % 20) * 2.0f - 19.0f, z = float(i / 20) * 4.0f;
        const int kind = i % 20 < 10 ? 0 : i % 20 < 17 ? 1 : 2;
        nlohmann::json o = {{"name", "O" + std::to_string(i)}, {"position", {x, kind == 0 ? 0.0f : 1.2f, z}}};
        if (kind == 0) o["tag"] = "TANAH", o["components"] = {{{"type", "BoxCollider"}, {"size", {1.9, 0.5, 3.8}}}};
        else if (kind == 1) o["components"] = {{{"type", "Renderer"}, {"mesh", "sphere"}, {"color", {0.95, 0.8, 0.1, 1}}}};
        else o["tag"] = "ENEMY", o["components"] = {{{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 1.8}}};
        objects.push_back(std::move(o));
    }
    const auto path =
        std::filesystem::temp_directory_path() / ("kedai-bench-" + std::to_string(count) + (shadows ? "-shadows" : "") + ".json");
    std::ofstream(path) << nlohmann::json{{"name", "generated"}, {"objects", objects}}.dump();
    return path.string();
}

// `noon`: the stall's clock is set to 12:00 and the day runs a minute, so customers sit and
// passers-by walk as a player sees it.
void render_scene(benchmark::State& state, const std::string& file, bool noon = false) {
    kedai::Game game(kedai::game_registry(), {});
    kedai::install_physics(game);
    kedai::install_ui(game);
    game.load(file);
    game.step(2);
    if (noon) {
        game.context().get<kedai::Records>().PlayerInventory.JAM = 12;
        game.context().get<kedai::Records>().PlayerInventory.MENIT = 0;
        game.run_for(60);
    }
    std::unique_ptr<kedai::WindowPlayer> player;
    try {
        player = std::make_unique<kedai::WindowPlayer>(game, kedai::WindowOptions{960, 540, true, false});
    } catch (const kedai::WindowError& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) {
        player->render();
        glFinish();
    }
    state.counters["draw_calls"] = player->stats().draw_calls;
    state.counters["primitives"] = player->stats().instances;
    state.counters["objects"] = static_cast<double>(game.world().object_count());
}

void BM_RenderStall(benchmark::State& state) { render_scene(state, KEDAI_SOURCE_DIR "/scenes/stall.json", true); }
void BM_RenderStallMorning(benchmark::State& state) { render_scene(state, KEDAI_SOURCE_DIR "/scenes/stall.json"); }
BENCHMARK(BM_RenderStallMorning)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RenderStall)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_RenderGenerated5000(benchmark::State& state) { render_scene(state, generated_level(5000, false)); }
BENCHMARK(BM_RenderGenerated5000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_RenderGenerated5000Shadows(benchmark::State& state) { render_scene(state, generated_level(5000, true)); }
BENCHMARK(BM_RenderGenerated5000Shadows)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
