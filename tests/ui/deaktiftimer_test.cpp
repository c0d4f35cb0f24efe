#include "support/GameFixture.h"

#include <functional>

namespace kedai::test {
namespace {

// The delayed helpers share one contract: the delay starts at each activation, deactivating
// before it ends cancels the action, and reactivating starts the full delay again.
struct DelayCase {
    const char* component;             // on object "Timer", delay 1 s
    bool target_active;                // "Target" at load
    bool hides_itself;                 // the action is the timer's own deactivation
    std::function<bool(World&)> done;  // the delayed action has happened
};

bool timer_hidden(World& w) { return !w.find("Timer")->active_self(); }
bool timer_gone(World& w) { return w.find("Timer") == nullptr; }
bool target_hidden(World& w) { return !w.find("Target")->active_self(); }
bool target_shown(World& w) { return w.find("Target")->active_self(); }

const DelayCase kDelayCases[] = {
    {R"({"type": "deaktiftimer", "berapadetik": 1})", true, true, timer_hidden},
    {R"({"type": "Deaktif_timer2", "berapadetik": 1, "NONAKTIF_aja": true})", true, true, timer_hidden},
    {R"({"type": "Deaktif_timer2", "berapadetik": 1, "DESTROY_aja": true, "NONAKTIF_aja": true})", true, false, timer_gone},
    {R"({"type": "deaktive", "berapadetik": 1, "target": {"object": "Target"}})", true, false, target_hidden},
    {R"({"type": "deaktive", "berapadetik": 1, "target": {"object": "Target"}, "destroysaja": true})", true, false, timer_gone},
    {R"({"type": "starcoroutineaktif", "berapadetik": 1, "TARGET": {"object": "Target"}})", false, false, target_shown},
};

class TimedHelpersTest : public GameFixture {
protected:
    Object* timer() { return find("Timer"); }
    void load(const std::string& component, bool target_active = true) {
        load_scene(nlohmann::json::parse(R"({"name": "timers", "objects": [
            {"name": "Timer", "components": [)" +
                                         component + R"(]},
            {"name": "Target", "active": )" +
                                         (target_active ? "true" : "false") + "}]}"));
    }
};

TEST_F(TimedHelpersTest, DelayCancelsOnDeactivationAndRestartsOnReactivation) {
    for (const auto& c : kDelayCases) {
        SCOPED_TRACE(c.component);
        make_game();
        load(c.component, c.target_active);
        World& w = game->world();
        run_for(0.9);
        ASSERT_FALSE(c.done(w));
        timer()->set_active(false);
        run_for(0.5);  // the first delay would have ended here
        if (!c.hides_itself) {
            ASSERT_FALSE(c.done(w));
        }
        timer()->set_active(true);
        run_for(0.9);  // 1.4 s since the first activation, 0.9 s since the second
        ASSERT_FALSE(c.done(w));
        run_for(0.15);
        EXPECT_TRUE(c.done(w));
        EXPECT_FALSE(game->log().contains("is empty"));
    }
}

TEST_F(TimedHelpersTest, ZeroDelayHidesAtTheNextFrame) {
    load(R"({"type": "deaktiftimer"})");
    // Loading ran on_enable; the routine resumes no earlier than the next frame.
    EXPECT_TRUE(timer()->active_self());
    step();
    EXPECT_FALSE(timer()->active_self());
}

TEST_F(TimedHelpersTest, SadetikhilangHidesSixTenthsOfASecondAfterEachActivation) {
    load(R"({"type": "sadetikhilang"})");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        run_for(0.55);
        ASSERT_TRUE(timer()->active_self());
        run_for(0.1);
        ASSERT_FALSE(timer()->active_self());
        run_for(1.0);
        timer()->set_active(true);
    }
}

TEST_F(TimedHelpersTest, EmptyReferencesLogTheFieldAndSkipTheStep) {
    struct Case {
        const char* component;
        const char* field;
    } cases[] = {{R"({"type": "deaktive"})", "'target'"},
                 {R"({"type": "starcoroutineaktif"})", "'TARGET'"},
                 {R"({"type": "Deaktif_timer2", "INICOIN": true, "NONAKTIF_aja": true})", "'rigi'"},
                 {R"({"type": "animreset"})", "'anim'"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        make_game();
        load(c.component);
        step(2);
        EXPECT_TRUE(game->log().contains(c.field));
    }
}

}  // namespace
}  // namespace kedai::test
