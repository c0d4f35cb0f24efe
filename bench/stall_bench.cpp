// The stall: a whole bot-played day headless, and the logic cost of one frame with 16 customers.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/GameRegistry.h"
#include "core/Records.h"
#include "engine/BulletPhysics.h"
#include "engine/Game.h"
#include "engine/Physics.h"
#include "engine/UiSystem.h"

namespace kedai {
namespace {

const std::string kStallScene = std::string(KEDAI_SOURCE_DIR) + "/scenes/stall.json";
constexpr double kDaySeconds = 1152.8;

using Clock = std::chrono::steady_clock;

// Bullet installed as install_physics does, with the time spent in its steps measured.
class TimedPhysics final : public PhysicsHooks {
public:
    TimedPhysics(World& world, double& seconds) : bullet_(world), seconds_(seconds) { bullet_.adopt_existing(); }
    void step(float dt) override {
        const auto t0 = Clock::now();
        bullet_.step(dt);
        seconds_ += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    void component_added(Component& c) override { bullet_.component_added(c); }
    void component_removed(Component& c) override { bullet_.component_removed(c); }
    void object_active_changed(Object& o) override { bullet_.object_active_changed(o); }
    void pose_changed(Object& o) override { bullet_.pose_changed(o); }

private:
    BulletPhysics bullet_;
    double& seconds_;
};

void install_timed_physics(Game& game, double& physics_seconds) {
    game.set_physics(std::make_unique<TimedPhysics>(game.world(), physics_seconds));
}

// The scene's bot plays 1152.8 s of game time at 60 frames/s with real physics; counters give
// the multiple of real time with and without the physics steps' share.
void BM_StallBotDay(benchmark::State& state) {
    double total = 0, physics = 0;
    for (auto _ : state) {
        GameOptions opts;
        opts.keep_log = false;
        Game game(game_registry(), opts);
        double phys = 0;
        install_timed_physics(game, phys);
        game.load(kStallScene);
        const auto t0 = Clock::now();
        game.run_for(kDaySeconds);
        total += std::chrono::duration<double>(Clock::now() - t0).count();
        physics += phys;
    }
    const double days = static_cast<double>(state.iterations());
    state.counters["x_real_time"] = kDaySeconds * days / total;
    state.counters["x_real_time_no_physics"] = kDaySeconds * days / (total - physics);
    state.counters["physics_share"] = physics / total;
}
BENCHMARK(BM_StallBotDay)->Unit(benchmark::kMillisecond)->Iterations(3);

// One frame of the stall scene's logic (no physics world) with 16 customers walking in,
// ordering and heading for seats, at table level 4.
void BM_StallFrame16Customers(benchmark::State& state) {
    GameOptions opts;
    opts.keep_log = false;
    Game game(game_registry(), opts);
    game.prefs().set_int("MEJALEVELBERAPA", 4);
    game.load(kStallScene);
    game.step(1);
    game.context().get<Records>().PlayerInventory.JAM = 10;
    auto tmpl = game.world().find_template("Pembeli1");
    for (int i = 0; i < 16; ++i)
        game.world().instantiate(Prefab(tmpl), {-30.0f + static_cast<float>(i), 0, -12.0f - static_cast<float>(i % 4)}, Quat(1, 0, 0, 0));
    game.run_for(6);
    for (auto _ : state) {
        // Keep the stall open and the 16 in it: the bench measures a steady frame.
        game.context().get<Records>().PlayerInventory.JAM = 10;
        game.frame();
    }
    state.counters["customers"] = game.context().get<Records>().PlayerInventory.jumlahPEMBELI;
}
BENCHMARK(BM_StallFrame16Customers)->Unit(benchmark::kMicrosecond);

// A steady frame of the stall as `kedai run` plays it (physics and the UI layer installed)
// with n customers walking in, ordering and heading for seats, against real time: the goals
// are a cost per customer flat within 1.5x from 16 to 256 customers and 256 customers at
// least 5x real time (x_real_time: the frame's game time over its real time). physics:0 is the
// same frame without the physics layer: the game logic's share.
void BM_StallCustomers(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    GameOptions opts;
    opts.keep_log = false;
    Game game(game_registry(), opts);
    if (state.range(1)) install_physics(game);
    install_ui(game);
    game.prefs().set_int("MEJALEVELBERAPA", 4);
    game.load(kStallScene);
    game.step(1);
    game.context().get<Records>().PlayerInventory.JAM = 10;
    auto tmpl = game.world().find_template("Pembeli1");
    for (int i = 0; i < n; ++i)
        game.world().instantiate(Prefab(tmpl), {-30.0f + 0.75f * static_cast<float>(i % 48), 0, -12.0f - 1.5f * static_cast<float>(i / 48)},
                                 Quat(1, 0, 0, 0));
    game.run_for(6);
    for (auto _ : state) {
        game.context().get<Records>().PlayerInventory.JAM = 10;
        game.frame();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["us_per_customer"] =
        benchmark::Counter(frames * n * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x_real_time"] = benchmark::Counter(frames * game.options().dt, benchmark::Counter::kIsRate);
    state.counters["customers"] = game.context().get<Records>().PlayerInventory.jumlahPEMBELI;
}
BENCHMARK(BM_StallCustomers)
    ->ArgNames({"customers", "physics"})
    ->ArgsProduct({{16, 64, 256}, {1, 0}})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kedai
