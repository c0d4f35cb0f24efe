// Frame time of drawing in a window (run under xvfb-run for Mesa's software renderer):
// the stall scene with its canvas, and a generated level of 5,000 objects. Each iteration
// is one full render (world, canvas, finished on the GPU), without presenting.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/GameRegistry.h"
#include "app/window/WindowPlayer.h"
#include "engine/Game.h"
#include "engine/Physics.h"
#include "engine/UiSystem.h"

namespace {

std::string generated_level(int count) {
    nlohmann::json objects = nlohmann::json::array();
    objects.push_back({{"name", "Camera"}, {"position", {0, 12, -30}}, {"rotation", {20, 0, 0}},
                       {"components", {{{"type", "Camera"}, {"is_main", true}}}}});
    objects.push_back({{"name", "Sun"}, {"rotation", {50, 30, 0}}, {"components", {{{"type", "Light"}, {"shadows", "hard"}}}}});
    objects.push_back({{"name", "Ground"}, {"tag", "TANAH"}, {"scale", {200, 1, 200}},
                       {"components", {{{"type", "BoxCollider"}}}}});
    const char* shapes[] = {"box", "sphere", "capsule"};
    for (int i = 0; i < count; ++i) {
        const float x = float(i % 100) * 1.5f - 75, z = float(i / 100) * 1.5f;
        objects.push_back({{"name", "O" + std::to_string(i)},
                           {"position", {x, 1, z}},
                           {"components", {{{"type", "Renderer"}, {"mesh", shapes[i % 3]}, {"color", {0.8, 0.4, 0.2, 1}}}}}});
    }
    const auto path = std::filesystem::temp_directory_path() / "kedai-bench-5000.json";
    std::ofstream(path) << nlohmann::json{{"name", "generated"}, {"objects", objects}}.dump();
    return path.string();
}

void render_scene(benchmark::State& state, const std::string& file) {
    kedai::Game game(kedai::game_registry(), {});
    kedai::install_physics(game);
    kedai::install_ui(game);
    game.load(file);
    game.step(2);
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

void BM_RenderStall(benchmark::State& state) { render_scene(state, KEDAI_SOURCE_DIR "/scenes/stall.json"); }
BENCHMARK(BM_RenderStall)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_RenderGenerated5000(benchmark::State& state) { render_scene(state, generated_level(5000)); }
BENCHMARK(BM_RenderGenerated5000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
