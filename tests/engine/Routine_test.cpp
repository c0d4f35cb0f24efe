#include "EngineTestKit.h"

namespace kedai::test {
namespace {

using nlohmann::json;

// Routines as members of a component, so their frames come from the Game's pool.
class Runner : public Component {
public:
    int ticks = 0;
    int* ticks_outside = nullptr;  // a count that outlives the component
    int done = 0;
    int after_stop = 0;
    int cycles = 0;
    std::vector<std::uint64_t> resumed_frames;

    Routine ticker() {
        for (;;) {
            ++ticks;
            if (ticks_outside) ++*ticks_outside;
            co_await next_frame();
        }
    }
    Routine scaled(float s) {
        co_await wait_seconds(s);
        ++done;
    }
    Routine unscaled(float s) {
        co_await wait_unscaled(s);
        ++done;
    }
    Routine one_frame() {
        resumed_frames.push_back(time().frame_count());
        co_await next_frame();
        resumed_frames.push_back(time().frame_count());
        ++done;
    }
    Routine until(const bool* flag) {
        co_await wait_until([flag] { return *flag; });
        ++done;
    }
    // A predicate that owns what it reads (captures with destructors) is named first.
    Routine until_owning(std::shared_ptr<bool> flag) {
        auto pred = [flag, note = std::string(40, 'n')] { return *flag && note.size() == 40; };
        co_await wait_until(pred);
        ++done;
    }
    Routine polled(const Pollable* op) {
        co_await wait_for(*op);
        ++done;
    }
    // Waits, then stops every routine of its own name and starts itself afresh.
    Routine restarting() {
        co_await wait_seconds(0.1f);
        ++cycles;
        stop_routines("jeda");
        start_routine("jeda", restarting());
        co_await next_frame();
        ++after_stop;  // never: a stopped routine ends at its next wait
    }
    // Destroys its own object, then waits: it must end there, after its owner is gone.
    Routine self_destroying() {
        co_await next_frame();
        world().destroy(object());
        co_await next_frame();
        ++after_own_destroy;  // never
    }
    static inline int after_own_destroy = 0;
    Routine short_lived() {
        co_await next_frame();
        ++done;
    }
    static void describe(TypeBuilder<Runner>&) {}
};

struct FakeOp : Pollable {
    bool finished = false;
    bool done() const override { return finished; }
};

class Routines : public EngineTest {
protected:
    Runner* a = nullptr;
    Runner* b = nullptr;
    void SetUp() override {
        registry.add<Runner>("Runner");
        EngineTest::SetUp();
        load({{"objects",
               {{{"name", "A"}, {"components", {{{"type", "Runner"}}}}, {"children", {{{"name", "Kid"}}}}},
                {{"name", "B"}, {"components", {{{"type", "Runner"}}}}}}}});
        a = find("A")->get_component<Runner>();
        b = find("B")->get_component<Runner>();
    }
    Time& time() { return game->time(); }
};

TEST_F(Routines, ScaledWaitsStopWithTheTimeScaleUnscaledDoNot) {
    a->start_routine("s", a->scaled(0.5f));
    b->start_routine("u", b->unscaled(0.5f));
    game->step(29);
    EXPECT_EQ(a->done + b->done, 0);
    game->step(1);  // 30 frames of 1/60 s
    EXPECT_EQ(a->done, 1);
    EXPECT_EQ(b->done, 1);

    a->start_routine("s", a->scaled(0.5f));
    b->start_routine("u", b->unscaled(0.5f));
    time().set_time_scale(0);
    game->run_for(5);
    EXPECT_EQ(a->done, 1);  // never ends while the scale is 0
    EXPECT_EQ(b->done, 2);
    time().set_time_scale(1);
    game->step(29);
    EXPECT_EQ(a->done, 1);
    game->step(1);
    EXPECT_EQ(a->done, 2);

    // A zero wait still yields: it ends in the next frame, not at once.
    a->start_routine("z", a->scaled(0));
    EXPECT_EQ(a->done, 2);
    game->step(1);
    EXPECT_EQ(a->done, 3);
}

TEST_F(Routines, NextFrameNeverResumesInTheFrameItSuspended) {
    a->start_routine("f", a->one_frame());  // between frames
    auto* r = find("B")->add_component<Recorder>();
    r->on_frame_do = [this](Recorder& self) {
        b->start_routine("f", b->one_frame());  // during a frame, before the routine phase
        self.on_frame_do = nullptr;
    };
    const auto f0 = time().frame_count();
    game->step(1);  // r starts in this frame's start phase and runs on_frame
    EXPECT_EQ(a->resumed_frames, (std::vector<std::uint64_t>{f0, f0 + 1}));
    EXPECT_EQ(b->resumed_frames, (std::vector<std::uint64_t>{f0 + 1}));
    game->step(1);
    EXPECT_EQ(b->resumed_frames, (std::vector<std::uint64_t>{f0 + 1, f0 + 2}));
}

TEST_F(Routines, WaitUntilAndWaitForPollable) {
    bool flag = true;
    FakeOp op;
    a->start_routine("u", a->until(&flag));
    b->start_routine("p", b->polled(&op));
    EXPECT_EQ(a->done, 0);  // checked from the next frame on
    game->step(1);
    EXPECT_EQ(a->done, 1);

    flag = false;
    a->start_routine("u", a->until(&flag));
    game->step(5);
    EXPECT_EQ(a->done, 1);
    EXPECT_EQ(b->done, 0);
    flag = true;
    op.finished = true;
    game->step(1);
    EXPECT_EQ(a->done, 2);
    EXPECT_EQ(b->done, 1);
}

// A temporary owning lambda in a co_await expression is destroyed twice by GCC 12 (the shared_ptr's
// count went to garbage); wait_until refuses it at compile time and takes it named.
auto owning_predicate() {
    return [p = std::make_shared<bool>()] { return *p; };
}
template <class F> constexpr bool wait_until_takes = requires(F&& f) { wait_until(std::forward<F>(f)); };
static_assert(!wait_until_takes<decltype(owning_predicate())>);
static_assert(wait_until_takes<decltype(owning_predicate())&>);
static_assert(wait_until_takes<bool (*)()>);

TEST_F(Routines, WaitUntilKeepsANamedPredicateThatOwnsItsCaptures) {
    auto flag = std::make_shared<bool>(false);
    a->start_routine("s", a->until_owning(flag));
    game->step(5);
    EXPECT_EQ(a->done, 0);
    EXPECT_EQ(flag.use_count(), 4);  // ours, the routine's argument, the named predicate, the wait's copy
    *flag = true;
    game->step(1);
    EXPECT_EQ(a->done, 1);
    EXPECT_EQ(flag.use_count(), 1);  // all released with the finished routine, none twice
}

TEST_F(Routines, StopByNameStopsEveryInstanceOnThatComponentOnly) {
    const std::string long1(60, 'x');
    const std::string long2 = std::string(55, 'x') + "yyyyy";  // same first 55 characters
    struct Case {
        std::string stop;
        int a_left, b_left;
    };
    for (const Case& c : {Case{"t", 2, 3}, Case{"u", 3, 3}, Case{long1, 3, 3}, Case{"none", 4, 3}}) {
        SCOPED_TRACE(c.stop);
        a->stop_all_routines();
        b->stop_all_routines();
        a->start_routine("t", a->ticker());
        a->start_routine("t", a->ticker());
        a->start_routine(c.stop == long1 ? long1 : "u", a->ticker());
        a->start_routine(long2, a->ticker());
        b->start_routine("t", b->ticker());
        b->start_routine("t", b->ticker());
        b->start_routine("u", b->ticker());
        a->stop_routines(c.stop);
        game->step(1);
        a->ticks = b->ticks = 0;
        game->step(1);
        EXPECT_EQ(a->ticks, c.a_left);
        EXPECT_EQ(b->ticks, c.b_left);
        EXPECT_FALSE(a->routine_running(c.stop));
        EXPECT_TRUE(a->routine_running(long2));
        EXPECT_TRUE(b->routine_running("t"));
    }
}

TEST_F(Routines, SelfStopThenRestartLeavesExactlyOne) {
    a->start_routine("jeda", a->restarting());
    game->run_for(1.0);
    EXPECT_GE(a->cycles, 8);
    EXPECT_LE(a->cycles, 10);  // one chain, not a growing crowd
    EXPECT_EQ(a->after_stop, 0);
    EXPECT_EQ(world().routines().count(), 1u);
    EXPECT_TRUE(a->routine_running("jeda"));
}

TEST_F(Routines, RoutinesEndWithTheObjectNotWithTheComponent) {
    a->start_routine("t", a->ticker());
    b->start_routine("t", b->ticker());
    a->set_enabled(false);
    game->step(2);
    EXPECT_EQ(a->ticks, 3);  // disabling the component alone does not stop them

    find("A")->set_active(false);
    find("A")->set_active(true);
    game->step(2);
    EXPECT_EQ(a->ticks, 3);
    EXPECT_FALSE(a->routine_running("t"));
    a->start_routine("t", a->ticker());  // may start again once active
    EXPECT_EQ(a->ticks, 4);

    // Destroyed during a frame: no resume in that frame's routine phase.
    auto* r = find("A/Kid")->add_component<Recorder>();
    r->on_frame_do = [this](Recorder& self) {
        self.world().destroy(*find("B"));
        self.on_frame_do = nullptr;
    };
    int b_ticks = 0;  // b itself is freed by the end of the frame
    b->ticks_outside = &b_ticks;
    game->step(1);
    EXPECT_EQ(b_ticks, 0);
    EXPECT_EQ(world().routines().count(), 1u);  // only A's

    // An inactive object cannot start routines.
    find("A")->set_active(false);
    a->start_routine("t", a->ticker());
    EXPECT_EQ(world().routines().count(), 0u);
}

TEST_F(Routines, OnlyTheDeactivatedOrDestroyedSubtreeLosesItsRoutines) {
    auto* kid = find("A/Kid")->add_component<Runner>();
    kid->start_routine("t", kid->ticker());
    kid->start_routine("u", kid->ticker());
    b->start_routine("t", b->ticker());
    b->start_routine("gone", b->self_destroying());
    find("A")->set_active(false);  // the child's two go with its parent
    EXPECT_FALSE(kid->routine_running("t"));
    EXPECT_EQ(world().routines().count(), 2u);
    game->step(3);  // B ends its own routines from inside one of them
    EXPECT_EQ(find("B"), nullptr);
    EXPECT_EQ(Runner::after_own_destroy, 0);
    EXPECT_EQ(world().routines().count(), 0u);
    find("A")->set_active(true);
    kid->start_routine("t", kid->ticker());
    EXPECT_TRUE(kid->routine_running("t"));
    EXPECT_EQ(world().routines().count(), 1u);
}

TEST_F(Routines, SteadyFramesOfShortRoutinesAllocateNoFrames) {
    auto* r = find("B")->add_component<Recorder>();
    r->on_frame_do = [this](Recorder&) {
        for (int i = 0; i < 20; ++i) a->start_routine("short", a->short_lived());
        b->start_routine("s", b->scaled(0.01f));
    };
    game->step(10);
    const std::size_t warm = world().routines().pool().blocks_allocated();
    EXPECT_GT(warm, 0u);
    game->step(200);
    EXPECT_EQ(world().routines().pool().blocks_allocated(), warm);
    EXPECT_GE(a->done, 20 * 200);
}

}  // namespace
}  // namespace kedai::test
