// The stall: a whole bot-played day headless, the logic cost of one frame with 16 customers, and
// the stall grown to 16 / 64 / 256 seats and customers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/GameRegistry.h"
#include "core/Records.h"
#include "engine/BulletPhysics.h"
#include "engine/Game.h"
#include "engine/Physics.h"
#include "engine/UiSystem.h"
#include "engine/components/Physics.h"
#include "stall/NPCpembeli.h"

#include "StallScene.h"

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
    void destroys_flushed() override { bullet_.destroys_flushed(); }

private:
    BulletPhysics bullet_;
    double& seconds_;
};

void install_timed_physics(Game& game, double& physics_seconds) {
    game.set_physics(std::make_unique<TimedPhysics>(game.world(), physics_seconds));
}

// The mix of the customers just now: how many there are, how many of them are on their way
// (walking, not yet on their waypoint), how many are kinematic (inside the stall's boundary), and
// the most that head for one seat at once (all who have ordered head for the same free seat, so
// when walks to the seats outlast the time between orders they go in a convoy).
struct CustomerMix {
    long long customers = 0, walking = 0, kinematic = 0;
    std::size_t convoy = 0;
    void sample(Game& game) {
        std::vector<const Object*> seats;
        for (Object* o : game.world().find_all_with_tag("NPCpembeli"))
            if (const auto* c = o->get_component<NPCpembeli>()) {
                ++customers;
                walking += c->speed > 0 && o->position() != c->waypoint() ? 1 : 0;
                const auto* rb = o->get_component<Rigidbody>();
                kinematic += rb && rb->is_kinematic ? 1 : 0;
                if (c->mauBELI && c->sudahPESAN && !c->sedangDUDUK) seats.push_back(c->targetkursi.get());
            }
        std::sort(seats.begin(), seats.end());
        for (auto it = seats.begin(); it != seats.end();) {
            const auto next = std::upper_bound(it, seats.end(), *it);
            if (*it) convoy = std::max(convoy, static_cast<std::size_t>(next - it));
            it = next;
        }
    }
    void report(benchmark::State& state) const {
        const double n = customers ? static_cast<double>(customers) : 1;
        state.counters["walking_share"] = static_cast<double>(walking) / n;
        state.counters["kinematic_share"] = static_cast<double>(kinematic) / n;
        state.counters["largest_convoy"] = static_cast<double>(convoy);
    }
};

// The scene's bot plays 1152.8 s of game time at 60 frames/s with real physics; counters give
// the multiple of real time with and without the physics steps' share.
void BM_StallBotDay(benchmark::State& state) {
    double total = 0, physics = 0;
    CustomerMix mix;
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
        state.PauseTiming();
        // The same day again, untimed, for the mix of its customers (the mix that
        // BM_StallCustomers should play too).
        Game again(game_registry(), opts);
        install_physics(again);
        again.load(kStallScene);
        for (double t = 0; t < kDaySeconds; t += 1.0) {
            again.run_for(1.0);
            mix.sample(again);
        }
        state.ResumeTiming();
    }
    const double days = static_cast<double>(state.iterations());
    state.counters["x_real_time"] = kDaySeconds * days / total;
    state.counters["x_real_time_no_physics"] = kDaySeconds * days / (total - physics);
    state.counters["physics_share"] = physics / total;
    mix.report(state);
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
        game.world().instantiate(Prefab(tmpl), {-30.0f + static_cast<float>(i), 0, -12.0f - static_cast<float>(i % 4)},
                                 Quat(1, 0, 0, 0));
    game.run_for(6);
    for (auto _ : state) {
        // Keep the stall open and the 16 in it: the bench measures a steady frame.
        game.context().get<Records>().PlayerInventory.JAM = 10;
        game.frame();
    }
    state.counters["customers"] = game.context().get<Records>().PlayerInventory.jumlahPEMBELI;
}
BENCHMARK(BM_StallFrame16Customers)->Unit(benchmark::kMicrosecond);

// n customers on their way to the stall: four lines of them coming in from the road towards the
// ordering spot (at -54, -18, 18 and 54 degrees from -z), spaced by bench::arrival_distance: no
// crowd forms at the spot (as none does at the sample stall's pace).
void place_customers(Game& game, int n) {
    World& w = game.world();
    const Prefab tmpl(w.find_template("Pembeli1"));
    const Vec3 spot = w.find_with_tag("lokasipesanbakso")->position();
    for (int i = 0; i < n; ++i) {
        const float angle = glm::radians(-54.0f + 36.0f * static_cast<float>(i % 4));
        const float d = bench::arrival_distance(i);
        w.instantiate(tmpl, spot + Vec3(std::sin(angle) * d, 0, -std::cos(angle) * d), Quat(1, 0, 0, 0));
    }
}

constexpr double kStallWindowSeconds = 300;
constexpr int kSampleFrames = 60;  // the mix of customers is sampled once a second

// The stall with n customers as `kedai run` plays it (physics and the UI layer installed, the
// scene's bot serving) in a stall of n seats (bench/StallScene.h; 16: the sample stall): five
// minutes of game from n customers on their way in (place_customers) through queueing, ordering,
// walking to a seat, waiting, being served and leaving, timed whole against the game time played.
// us_per_customer is real time per frame and customer in the stall (the head count jumlahPEMBELI,
// summed over the frames); goals: flat within 1.5x from 16 to 256 customers, and 256 customers at
// least 5x real time (x_real_time: game time over real time). physics:0 is the same without the
// physics layer (no one sits down then, all walk to one seat and stand): the game logic alone.
// physics_us_per_customer is the physics steps' part; walking_share and kinematic_share give the
// mix of customers (sampled untimed once a second; BM_StallBotDay gives the mix of a played day).
// The bigger stall's walks to the seats are longer, so more of its customers walk, and those who
// have ordered go for the same free seat in a convoy (largest_convoy) whose pairs in physics grow
// with its size: these are what still grow per customer from 16 to 256.
void BM_StallCustomers(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bench::StallFile stall(n);
    const float dt = GameOptions{}.dt;
    const int frames = static_cast<int>(std::lround(kStallWindowSeconds / dt));
    double seconds = 0, physics_seconds = 0, customer_frames = 0;
    CustomerMix mix;
    int seated = 0;
    for (auto _ : state) {
        GameOptions opts;
        opts.keep_log = false;
        auto game = std::make_unique<Game>(game_registry(), opts);
        double physics = 0;
        if (state.range(1)) install_timed_physics(*game, physics);
        install_ui(*game);
        game->prefs().set_int("MEJALEVELBERAPA", 4);
        game->load(stall.path());
        game->step(1);
        auto& stall_record = game->context().get<Records>().PlayerInventory;
        place_customers(*game, n);
        physics = 0;
        long long heads = 0;
        double played = 0;
        for (int f = 0; f < frames;) {
            const auto t0 = Clock::now();
            for (const int end = std::min(frames, f + kSampleFrames); f < end; ++f) {
                stall_record.JAM = 10;  // the stall stays open: no night, no clearing at 07:00
                game->frame();
                heads += stall_record.jumlahPEMBELI;
            }
            played += std::chrono::duration<double>(Clock::now() - t0).count();
            mix.sample(*game);  // untimed
        }
        state.SetIterationTime(played);
        seconds += played;
        physics_seconds += physics;
        customer_frames += static_cast<double>(heads);
        seated = 0;
        for (Object* o : game->world().find_all_with_tag("NPCpembeli"))
            if (const auto* c = o->get_component<NPCpembeli>()) seated += c->sedangDUDUK ? 1 : 0;
    }
    const double all_frames = static_cast<double>(frames) * static_cast<double>(state.iterations());
    state.counters["us_per_customer"] = seconds * 1e6 / customer_frames;
    state.counters["physics_us_per_customer"] = physics_seconds * 1e6 / customer_frames;
    state.counters["x_real_time"] = all_frames * dt / seconds;
    state.counters["mean_customers"] = customer_frames / all_frames;
    mix.report(state);
    state.counters["seated_at_end"] = seated;
}
BENCHMARK(BM_StallCustomers)
    ->ArgNames({"customers", "physics"})
    ->ArgsProduct({{16, 64, 256}, {1, 0}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kedai
