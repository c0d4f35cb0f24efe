// Host runtime costs: frame dispatch, routine resumes and starts, scene loading.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/Game.h"
#include "engine/Physics.h"
#include "engine/Registry.h"
#include "engine/SceneBuilder.h"

// Counts every global allocation in this binary, so a benchmark can report allocations per
// iteration. Counting only: the allocation itself is the usual malloc (GCC cannot see that
// the replaced pair matches, hence the pragma).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<std::uint64_t> g_news{0};
}
// Other benchmark files of this binary read the count through this (bench/BenchAllocations.h).
std::uint64_t bench_allocations() { return g_news.load(std::memory_order_relaxed); }
void* operator new(std::size_t n) {
    g_news.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace kedai {
namespace {

class Tick : public Component {
public:
    int frames = 0;
    void on_frame() override { ++frames; }
    static void describe(TypeBuilder<Tick>&) {}
};

class Waiter : public Component {
public:
    int resumes = 0;
    int finished = 0;
    Routine loop() {
        for (;;) {
            co_await next_frame();
            ++resumes;
        }
    }
    Routine short_one() {
        co_await next_frame();
        ++finished;
    }
    static void describe(TypeBuilder<Waiter>&) {}
};

// A scene component with a few fields and a reference, like most game components.
class Holder : public Component {
public:
    float speed = 1;
    int count = 0;
    std::string label;
    Vec3 offset{0};
    ObjectRef target;
    static void describe(TypeBuilder<Holder>& t) {
        t.field("speed", &Holder::speed)
            .field("count", &Holder::count)
            .field("label", &Holder::label)
            .field("offset", &Holder::offset)
            .field("target", &Holder::target);
    }
};

const Registry& bench_registry() {
    static const Registry r = [] {
        Registry reg;
        register_platform_components(reg);
        reg.add<Tick>("Tick");
        reg.add<Waiter>("Waiter");
        reg.add<Holder>("Holder");
        return reg;
    }();
    return r;
}

GameOptions quiet() {
    GameOptions o;
    o.keep_log = false;
    return o;
}

// n ticking objects; with `scene_like` each also holds a second component and a child, as
// scene objects do, so other allocations come between the ticking components' creations.
std::vector<Component*> make_tickers(Game& game, int n, bool scene_like) {
    std::vector<Component*> ticks;
    for (int i = 0; i < n; ++i) {
        Object& o = game.world().create_object("t" + std::to_string(i));
        ticks.push_back(o.add_component<Tick>());
        if (scene_like) {
            o.add_component<Holder>();
            game.world().create_object("kid", &o).add_component<Holder>();
        }
    }
    game.step(1);  // starts them
    return ticks;
}

void dispatch_counters(benchmark::State& state, int n) {
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_on_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Measures: every on_frame of n ticking components through World::run_frames (a frame's logic
// phase); with scene_like each object also holds a component without on_frame and a child, so
// the ticking components are made as a scene makes them. Against: BM_CompactViewAnchor (goal
// within 1.3x at 100k) and BM_ContiguousLoopAnchor, both with the same handler work per
// component; goal: ns per call flat within 1.5x from 1k to 100k.
void BM_FrameDispatch(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Game game(bench_registry(), quiet());
    make_tickers(game, n, state.range(1) != 0);
    for (auto _ : state) game.world().run_frames();
    dispatch_counters(state, n);
}
BENCHMARK(BM_FrameDispatch)
    ->ArgNames({"n", "scene_like"})
    ->Args({1000, 1})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Unit(benchmark::kMicrosecond);

// Measures: the same pooled components as BM_FrameDispatch walked through a vector of
// pointers, one virtual on_frame each: the cost of a plain pointer walk with virtual calls,
// against which the World's run list (types' own loops, holes, runs) is compared.
void BM_PackedLoopAnchor(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Game game(bench_registry(), quiet());
    const std::vector<Component*> ticks = make_tickers(game, n, state.range(1) != 0);
    for (auto _ : state) {
        for (Component* c : ticks) c->on_frame();
        benchmark::ClobberMemory();
    }
    dispatch_counters(state, n);
}
BENCHMARK(BM_PackedLoopAnchor)->ArgNames({"n", "scene_like"})->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMicrosecond);

// Measures: the packed loop at its best over our own components: n Ticks (the engine's
// component layout, the same type as BM_FrameDispatch's) side by side in one contiguous array,
// each one's on_frame called in order the way a type's run loop calls it (directly, so the
// compiler may inline it). Against it, BM_FrameDispatch pays only for its run list and the
// pool's chunks.
void BM_ContiguousLoopAnchor(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    std::vector<Tick> ticks(n);
    for (auto _ : state) {
        Tick* p = ticks.data();
        benchmark::DoNotOptimize(p);
        for (std::size_t i = 0; i < n; ++i) p[i].Tick::on_frame();
        benchmark::ClobberMemory();
    }
    dispatch_counters(state, static_cast<int>(n));
}
BENCHMARK(BM_ContiguousLoopAnchor)->ArgName("n")->Arg(100000)->Unit(benchmark::kMicrosecond);

// Measures: an EnTT-style view running a system over one dense pool: components of one type
// packed side by side with only their hot state (the vtable pointer any component with
// virtual hooks has, and Tick's counter: 16 bytes, no engine fields), each one's handler
// doing Tick's work (one counter up), called directly so the compiler inlines it as a view's
// system is. The anchor BM_FrameDispatch's layout is judged against (goal within 1.3x).
struct CompactTick {
    virtual ~CompactTick() = default;
    virtual void on_frame() { ++frames; }
    int frames = 0;
};
static_assert(sizeof(CompactTick) == 16);
void BM_CompactViewAnchor(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    std::vector<CompactTick> ticks(n);
    for (auto _ : state) {
        CompactTick* p = ticks.data();
        benchmark::DoNotOptimize(p);
        for (std::size_t i = 0; i < n; ++i) p[i].CompactTick::on_frame();
        benchmark::ClobberMemory();
    }
    dispatch_counters(state, static_cast<int>(n));
}
BENCHMARK(BM_CompactViewAnchor)->ArgName("n")->Arg(100000)->Unit(benchmark::kMicrosecond);

// A whole frame with nothing to do: the fixed cost the next benchmarks include.
void BM_EmptyFrame(benchmark::State& state) {
    Game game(bench_registry(), quiet());
    for (auto _ : state) game.frame();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_RoutineResume(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Game game(bench_registry(), quiet());
    for (int i = 0; i < n; ++i) {
        auto* w = game.world().create_object("w" + std::to_string(i)).add_component<Waiter>();
        w->start_routine("loop", w->loop());
    }
    game.step(2);
    for (auto _ : state) game.frame();
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["ns_per_resume"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResume)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Each frame starts 100 one-frame routines and finishes the 100 of the frame before.
void BM_ShortRoutines(benchmark::State& state) {
    Game game(bench_registry(), quiet());
    auto* w = game.world().create_object("w").add_component<Waiter>();
    auto frame = [&] {
        for (int i = 0; i < 100; ++i) w->start_routine("short", w->short_one());
        game.frame();
    };
    for (int i = 0; i < 20; ++i) frame();  // warm-up: pool blocks and list capacity
    const std::size_t blocks = game.world().routines().pool().blocks_allocated();
    const std::uint64_t news = g_news.load();
    std::uint64_t frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.SetItemsProcessed(state.iterations() * 100);
    state.counters["pool_blocks_added"] = static_cast<double>(game.world().routines().pool().blocks_allocated() - blocks);
    state.counters["pool_blocks"] = static_cast<double>(game.world().routines().pool().blocks_allocated());
    state.counters["news_per_frame"] = static_cast<double>(g_news.load() - news) / static_cast<double>(frames ? frames : 1);
}
BENCHMARK(BM_ShortRoutines)->Unit(benchmark::kMicrosecond);

std::string write_big_scene(int roots, int children) {
    nlohmann::json objs = nlohmann::json::array();
    for (int r = 0; r < roots; ++r) {
        const std::string name = "Root" + std::to_string(r);
        nlohmann::json kids = nlohmann::json::array();
        for (int c = 0; c < children; ++c)
            kids.push_back({{"name", "Kid" + std::to_string(c)},
                            {"position", {c, 0, 1}},
                            {"components", {{{"type", "Holder"}, {"speed", 2.5}, {"label", "k"}}}}});
        objs.push_back({{"name", name},
                        {"tag", r % 10 == 0 ? "kursi" : "Untagged"},
                        {"position", {r, 0, 0}},
                        {"rotation", {0, 90, 0}},
                        {"components",
                         {{{"type", "Holder"}, {"count", r}, {"offset", {1, 2, 3}}, {"target", {{"object", name + "/Kid0"}}}},
                          {{"type", "BoxCollider"}, {"size", {1, 2, 1}}}}},
                        {"children", kids}});
    }
    const auto path = std::filesystem::temp_directory_path() / ("kedai-bench-scene-" + std::to_string(::getpid()) + ".json");
    std::ofstream(path) << nlohmann::json{{"name", "big"}, {"objects", objs}}.dump();
    return path.string();
}

// 2,500 roots with 3 children each: 10,000 objects, 12,500 components, 2,500 references;
// physics on, as `kedai run` has it (the roots' colliders go into Bullet at the first step).
void BM_LoadScene10k(benchmark::State& state) {
    const std::string file = write_big_scene(2500, 3);
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<Game>(bench_registry(), quiet());
        install_physics(*game);
        state.ResumeTiming();
        game->load(file);
        state.PauseTiming();
        benchmark::DoNotOptimize(game->world().object_count());
        game.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_LoadScene10k)->Unit(benchmark::kMillisecond);

// Reading the same file as JSON only: the part of a load the engine does not control.
void BM_ParseScene10k(benchmark::State& state) {
    const std::string file = write_big_scene(2500, 3);
    for (auto _ : state) benchmark::DoNotOptimize(read_json_document(file)->root().size());
    std::filesystem::remove(file);
}
BENCHMARK(BM_ParseScene10k)->Unit(benchmark::kMillisecond);

// Destroying a 10,000-object scene (the next scene load's first half), physics on and the
// scene's colliders in Bullet after one frame.
void BM_DestroyScene10k(benchmark::State& state) {
    const std::string file = write_big_scene(2500, 3);
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<Game>(bench_registry(), quiet());
        install_physics(*game);
        game->load(file);
        game->frame();
        state.ResumeTiming();
        for (Object* r : game->world().roots()) game->world().destroy(*r);
        game->world().flush_destroys();
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_DestroyScene10k)->Unit(benchmark::kMillisecond);

// Churn: n objects each running one routine; half of them are destroyed in one frame (the
// calls and the flush are timed together). The counter is the cost per destroyed object.
void BM_DestroyHalfWithRoutines(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double ns = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<Game>(bench_registry(), quiet());
        std::vector<Object*> objs;
        for (int i = 0; i < n; ++i) {
            Object& o = game->world().create_object("w" + std::to_string(i));
            auto* w = o.add_component<Waiter>();
            w->start_routine("loop", w->loop());
            objs.push_back(&o);
        }
        game->step(2);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < n; i += 2) game->world().destroy(*objs[static_cast<std::size_t>(i)]);
        game->world().flush_destroys();
        ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    state.counters["ns_per_destroy"] = ns / (static_cast<double>(state.iterations()) * (n / 2));
}
BENCHMARK(BM_DestroyHalfWithRoutines)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMicrosecond);

// Churn in steady state: each iteration makes n objects with two components each (a ticking
// one and a scene one), runs a frame and destroys them again. The counters are the cost and the
// heap allocations per component made and freed.
void BM_ComponentChurn(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Game game(bench_registry(), quiet());
    std::vector<Object*> objs(static_cast<std::size_t>(n));
    auto cycle = [&] {
        for (auto& o : objs) {
            o = &game.world().create_object("c");
            o->add_component<Tick>();
            o->add_component<Holder>();
        }
        game.frame();
        for (Object* o : objs) game.world().destroy(*o);
        game.world().flush_destroys();
    };
    for (int i = 0; i < 3; ++i) cycle();  // warm-up: list capacity and free slots
    const std::uint64_t news = g_news.load();
    for (auto _ : state) cycle();
    const double components = static_cast<double>(state.iterations()) * n * 2;
    state.SetItemsProcessed(state.iterations() * n * 2);
    state.counters["ns_per_component"] =
        benchmark::Counter(components, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["news_per_component"] = static_cast<double>(g_news.load() - news) / components;
}
BENCHMARK(BM_ComponentChurn)->Arg(1000)->Unit(benchmark::kMicrosecond);

// find_with_tag among 10,000 other objects.
void BM_FindWithTag(benchmark::State& state) {
    Game game(bench_registry(), quiet());
    for (int i = 0; i < 10000; ++i) game.world().create_object("o" + std::to_string(i)).set_tag(i % 2 ? "TANAH" : "Untagged");
    game.world().create_object("player").set_tag("PLAYER");
    for (auto _ : state) benchmark::DoNotOptimize(game.world().find_with_tag("PLAYER"));
}
BENCHMARK(BM_FindWithTag);

}  // namespace
}  // namespace kedai
