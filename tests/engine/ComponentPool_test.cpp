#include <array>
#include <cstdint>
#include <map>

#include "EngineTestKit.h"

namespace kedai::test {
namespace {

using nlohmann::json;

// Every construction and destruction of the counted types, by address.
struct Tally {
    std::map<const void*, int> made, gone;
    int misaligned = 0;
};

class Small : public Component {
public:
    static inline Tally* tally = nullptr;
    Small() { ++tally->made[this]; }
    ~Small() override { ++tally->gone[this]; }
    static void describe(TypeBuilder<Small>&) {}
};

// Over-aligned and larger than a cache line, so slots must keep alignment and stride.
class alignas(64) Wide : public Component {
public:
    static inline Tally* tally = nullptr;
    std::array<char, 150> bytes{};
    Wide() {
        ++tally->made[this];
        if (reinterpret_cast<std::uintptr_t>(this) % alignof(Wide) != 0) ++tally->misaligned;
    }
    ~Wide() override { ++tally->gone[this]; }
    void on_frame() override { ++bytes[0]; }
    static void describe(TypeBuilder<Wide>&) {}
};

// A second hooked type with a field beside the base's own: the phases call it through its own
// loop, between Recorders' runs.
class Counter : public Component {
public:
    int frames = 0;
    void on_frame() override {
        ++frames;
        if (Recorder::sink) Recorder::sink->push_back(object().name() + ":frame");
    }
    void on_physics_step() override {
        if (Recorder::sink) Recorder::sink->push_back(object().name() + ":physics");
    }
    static void describe(TypeBuilder<Counter>&) {}
};
// The engine's part of a component is its vtable pointer and the distance to its record; a
// small field of the component's own fits beside them.
static_assert(sizeof(Counter) == 16);

class PooledComponents : public EngineTest {
protected:
    Tally tally;
    PooledComponents() {
        registry.add<Small>("Small");
        registry.add<Wide>("Wide");
        registry.add<Counter>("Counter");
        Small::tally = Wide::tally = &tally;
    }
    ~PooledComponents() override { Small::tally = Wide::tally = nullptr; }

    const ComponentPool& recorders() { return *world().component_pools().find<Recorder>(); }
    Recorder& add_recorder(const std::string& name) {
        auto* r = world().create_object(name).add_component<Recorder>();
        take();
        return *r;
    }
};

// A component destroyed at any point of its life gives its slot to the next of its type; the
// newcomer starts afresh and runs once per phase, in creation order, and the rest run on.
TEST_F(PooledComponents, ReusedSlotStartsAfreshWithoutDisturbingLiveComponents) {
    struct Case {
        const char* when;
        std::function<void(Game&, Recorder&)> before_destroy;
    };
    const Case cases[] = {
        {"running", [](Game& g, Recorder&) { g.step(1); }},
        {"start pending", [](Game&, Recorder&) {}},
        {"disabled",
         [](Game& g, Recorder& b) {
             g.step(1);
             b.set_enabled(false);
         }},
        {"object inactive",
         [](Game& g, Recorder& b) {
             g.step(1);
             b.object().set_active(false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        load({{"objects",
               {rec_obj("A", {{"components", {{{"type", "Recorder"}, {"count", 1}}}}}),
                rec_obj("C", {{"components", {{{"type", "Recorder"}, {"count", 3}}}}})}}});
        game->step(1);
        Recorder& b = add_recorder("B");
        b.count = 2;
        c.before_destroy(*game, b);
        const Ref<Recorder> old(&b);
        world().destroy(b.object());
        game->step(1);
        take();

        Recorder& d = add_recorder("D");
        EXPECT_EQ(&d, &b);  // the slot freed last
        EXPECT_FALSE(old);  // a reference to the destroyed one stays gone
        EXPECT_EQ(d.count, 0);
        for (int frame = 0; frame < 2; ++frame) {
            game->step(1);
            const Log l = take();
            EXPECT_EQ(only(l, "start"), frame == 0 ? Log{"D:start"} : Log{});
            EXPECT_EQ(only(l, "frame"), (Log{"A:frame", "C:frame", "D:frame"}));
        }
        EXPECT_EQ(rec("A").count, 1);
        EXPECT_EQ(rec("C").count, 3);
        EXPECT_EQ(recorders().live(), 3u);
    }
}

// Scene loads, add_component and clones all draw on the same pool; what each made keeps its
// address and state while later chunks come, and a scene's check builds leave no slot taken.
TEST_F(PooledComponents, ComponentsAcrossManyChunksKeepTheirAddresses) {
    constexpr int kEach = 300;
    json objs = json::array();
    for (int i = 0; i < kEach; ++i)
        objs.push_back({{"name", "S" + std::to_string(i)}, {"components", {{{"type", "Recorder"}, {"count", i}}}}});
    load({{"templates", {{"T", rec_obj("T")}}}, {"objects", objs}});
    struct Made {
        Recorder* r;
        ObjectHandle h;
        int count;
    };
    std::vector<Made> made;
    for (int i = 0; i < kEach; ++i) made.push_back({&rec("S" + std::to_string(i)), find("S" + std::to_string(i))->handle(), i});
    const Prefab prefab(world().find_template("T"));
    for (int i = 0; i < kEach; ++i) {
        Recorder& added = add_recorder("N" + std::to_string(i));
        added.count = kEach + i;
        made.push_back({&added, added.object().handle(), kEach + i});
        Object* clone = world().instantiate(prefab);
        ASSERT_NE(clone, nullptr);
        Recorder* cloned = clone->get_component<Recorder>();
        cloned->count = 2 * kEach + i;
        made.push_back({cloned, clone->handle(), 2 * kEach + i});
        if (i % 50 == 0) game->step(1);
    }
    take();
    EXPECT_EQ(recorders().live(), 3u * kEach);
    EXPECT_GE(recorders().chunks(), 5u);
    for (const Made& m : made) {
        Object* o = world().get(m.h);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->get_component<Recorder>(), m.r);
        EXPECT_EQ(&m.r->object(), o);
        EXPECT_EQ(m.r->count, m.count);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(m.r) % alignof(Recorder), 0u);
    }
    game->step(1);
    EXPECT_EQ(only(take(), "frame").size(), 3u * kEach);
}

// The phases call components of mixed types in creation order, each type through its own loop:
// leaving during a phase (disabled, destroyed) skips the call at once, joining comes in the
// next phase at the place its creation gives, and a new type's component runs last.
TEST_F(PooledComponents, PhasesCallMixedTypesInCreationOrderAsTheyLeaveAndJoin) {
    const json counter = {{"type", "Counter"}};
    load({{"objects",
           {rec_obj("A"),
            {{"name", "B"}, {"components", {counter}}},
            rec_obj("C"),
            rec_obj("D"),
            {{"name", "E"}, {"components", {counter}}},
            rec_obj("F", {{"components", {{{"type", "Recorder"}, {"enabled", false}}}}})}}});
    game->step(1);
    take();
    world().run_physics_steps();
    EXPECT_EQ(take(), (Log{"A:physics", "B:physics", "C:physics", "D:physics", "E:physics"}));

    rec("A").on_frame_do = [this](Recorder& a) {
        a.on_frame_do = nullptr;
        rec("C").set_enabled(false);
        world().destroy(*find("E"));
        rec("F").set_enabled(true);
    };
    world().run_frames();
    EXPECT_EQ(only(take(), "frame"), (Log{"A:frame", "B:frame", "D:frame"}));
    game->step(1);
    EXPECT_EQ(only(take(), "frame"), (Log{"A:frame", "B:frame", "D:frame", "F:frame"}));

    rec("C").set_enabled(true);
    Object& g = world().create_object("G");
    g.add_component<Counter>();
    game->step(1);  // C and G start
    EXPECT_EQ(only(take(), "frame"), (Log{"A:frame", "B:frame", "C:frame", "D:frame", "F:frame", "G:frame"}));
    world().run_physics_steps();
    EXPECT_EQ(take(), (Log{"A:physics", "B:physics", "C:physics", "D:physics", "F:physics", "G:physics"}));
    EXPECT_EQ(find("B")->get_component<Counter>()->frames, 4);
    EXPECT_EQ(g.get_component<Counter>()->frames, 1);
}

// Teardown with live components of several types, some on inactive or destroying objects,
// some in reused slots: each is destroyed exactly once, and one Game's teardown leaves
// another's components alone.
TEST_F(PooledComponents, TeardownDestroysEveryLiveComponentOnce) {
    const json both = {{"type", "Small"}}, wide = {{"type", "Wide"}}, off = {{"type", "Wide"}, {"enabled", false}};
    load({{"objects",
           {{{"name", "A"},
             {"components", {both, wide, {{"type", "Recorder"}}}},
             {"children", {{{"name", "A1"}, {"components", {wide, both}}}}}},
            {{"name", "Idle"}, {"active", false}, {"components", {wide, off, both}}},
            {{"name", "Going"}, {"components", {both, wide}}}}}});
    auto other = std::make_unique<Game>(registry, GameOptions{});
    other->load((tmp / "scene.json").string());
    ASSERT_EQ(tally.made.size(), 2 * 9u);
    game->step(2);
    for (int i = 0; i < 20; ++i) {  // churn: freed slots taken again
        Object& o = world().create_object("churn");
        o.add_component<Small>();
        o.add_component<Wide>();
        world().destroy(o);
        game->step(1);
    }
    world().find("A")->add_component<Wide>();
    world().destroy(*world().find("Going"));  // asked, never flushed
    EXPECT_EQ(tally.misaligned, 0);

    const auto gone = [&] {
        int n = 0;
        for (const auto& [p, k] : tally.gone) n += k;
        return n;
    };
    EXPECT_EQ(gone(), 40);
    game.reset();
    EXPECT_EQ(gone(), 40 + 10);

    // The other Game runs on untouched, then goes the same way.
    take();
    other->step(2);
    EXPECT_EQ(other->world().component_pools().find<Wide>()->live(), 5u);
    EXPECT_EQ(only(take(), "frame"), (Log{"A:frame", "A:frame"}));
    other->world().destroy(*other->world().find("A"));
    other->step(1);
    EXPECT_EQ(other->world().component_pools().find<Small>()->live(), 2u);
    other.reset();
    EXPECT_EQ(gone(), 40 + 10 + 9);
    for (const auto& [p, n] : tally.made) EXPECT_EQ(tally.gone[p], n) << p;
}

}  // namespace
}  // namespace kedai::test
