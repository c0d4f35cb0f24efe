/*
 * Runs the engine with its Bullet physics layer and checks what game code can observe: rest
 * positions, velocities, contact events and the number of collision objects and contacts. Tests
 * build objects in code through the fixture's helpers, step the game and read the ContactLog on
 * each object, where a trigger pair logs enter and exit and a solid pair logs hit and hit_end.
 * Logs grow through a test unless it clears them, so later checks compare the whole history or
 * skip a known number of entries. Moves made with set_position take effect in the physics at a
 * later step, so a step stands between a change and its check.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/BulletPhysics.h"
#include "engine/Component.h"
#include "engine/Game.h"
#include "engine/Physics.h"
#include "engine/Registry.h"
#include "engine/components/Physics.h"

namespace kedai {
namespace {

using Log = std::vector<std::string>;

// Records the contact events its object receives.
class ContactLog : public Component {
public:
    Log log;
    // Optional; lets a test change the world from inside the dispatch of an enter event.
    std::function<void(ContactLog&, Object&)> on_enter_do;

    void on_trigger_enter(Object& other) override {
        // Logged before the handler runs, so the entry is there whatever the handler destroys.
        log.push_back("enter:" + other.name());
        if (on_enter_do) on_enter_do(*this, other);
    }
    void on_trigger_exit(Object& other) override { log.push_back("exit:" + other.name()); }
    void on_collision_enter(Object& other) override { log.push_back("hit:" + other.name()); }
    void on_collision_exit(Object& other) override { log.push_back("hit_end:" + other.name()); }
    static void describe(TypeBuilder<ContactLog>&) {}
};

// Tells how each trigger pair ended: the bodies parted, or a collider went.
class EndLog : public Component {
public:
    Log log;
    void on_trigger_exit(Object& other) override { log.push_back("exit:" + other.name()); }
    // Overriding this is what separates the two endings. ContactLog does not override it and hears
    // a switch-off as an ordinary exit.
    void on_trigger_lost(Object& other) override { log.push_back("lost:" + other.name()); }
    static void describe(TypeBuilder<EndLog>&) {}
};

Registry make_registry() {
    Registry r;
    register_platform_components(r);
    r.add<ContactLog>("ContactLog");
    r.add<EndLog>("EndLog");
    return r;
}

class Physics : public ::testing::Test {
protected:
    // Declared before game because members are initialised in order and make_game() reads the
    // registry.
    Registry registry = make_registry();
    std::unique_ptr<Game> game = make_game();

    std::unique_ptr<Game> make_game() {
        // Each call gives a world with its own physics, so table tests assign a new game per case
        // and carry no contacts or objects over.
        auto g = std::make_unique<Game>(registry);
        install_physics(*g);
        return g;
    }
    // Takes the game as an argument so that tests comparing two games can build in either. The
    // world owns the object; the reference is good until its destruction is flushed.
    static Object& make(Game& g, const std::string& name, Vec3 pos) {
        Object& o = g.world().create_object(name);
        o.set_position(pos);
        // Without this component log() would dereference null, so objects made directly through
        // the world cannot be passed to it.
        o.add_component<ContactLog>();
        return o;
    }
    Object& make(const std::string& name, Vec3 pos) { return make(*game, name, pos); }
    // Returns the live log, not a copy. Two calls in one expression therefore give iterators into
    // the same vector, which the tests that skip early entries rely on.
    static const Log& log(Object& o) { return o.get_component<ContactLog>()->log; }
    static Rigidbody& floating_body(Object& o) {
        auto* rb = o.add_component<Rigidbody>();
        // Without gravity a dynamic body stays where a test puts it, so any contact change comes
        // from the test's own moves.
        rb->use_gravity = false;
        return *rb;
    }
    static BoxCollider& box(Object& o, Vec3 size, bool trigger = false) {
        auto* b = o.add_component<BoxCollider>();
        b->size = size;
        b->is_trigger = trigger;
        return *b;
    }
    static SphereCollider& sphere(Object& o, float radius, bool trigger = false, Vec3 center = Vec3(0)) {
        auto* s = o.add_component<SphereCollider>();
        s->radius = radius;
        s->is_trigger = trigger;
        s->center = center;
        return *s;
    }
    // Counts what the physics layer holds, not what the world holds. The cast is valid because
    // make_game() installs this implementation.
    std::size_t physics_objects() const { return static_cast<BulletPhysics*>(game->physics())->collision_object_count(); }
};

TEST_F(Physics, BallFallsUnderGravityAndRestsOnTheFloor) {
    Object& floor = make("Floor", {0, 0, 0});
    // One unit thick and centred on the origin, so the floor's top is at y = 0.5.
    box(floor, {10, 1, 10});
    Object& ball = make("Ball", {0, 5, 0});
    auto* rb = ball.add_component<Rigidbody>();
    sphere(ball, 0.5f);

    game->run_for(0.5);  // 25 fixed steps of free fall
    // 25 steps of 0.02 s give 0.5 s, so the speed is 9.81 * 0.5 = 4.905 downwards.
    EXPECT_NEAR(rb->velocity.y, -9.81f * 0.5f, 1e-3f);
    // Each step updates velocity before position, so step n falls 9.81 * 0.02 * 0.02 * n. The sum
    // of 1 to 25 is 325, which makes a drop of 1.2753 and a height of about 3.725. The textbook
    // formula would give 1.226 and miss the tolerance.
    EXPECT_NEAR(ball.position().y, 5 - 9.81f * 0.02f * 0.02f * (25 * 26 / 2), 1e-3f);

    game->run_for(2.5);
    // The floor's top at 0.5 plus the radius of 0.5.
    EXPECT_NEAR(ball.position().y, 1.0f, 0.02f);
    EXPECT_NEAR(ball.position().x, 0.0f, 1e-4f);
    EXPECT_LT(glm::length(rb->velocity), 0.05f);
    // Resting contact lasts for many steps but is reported once, at its start.
    EXPECT_EQ(log(ball), Log{"hit:Floor"});
    EXPECT_EQ(log(floor), Log{"hit:Ball"});
}

// Shapes, centre offsets and object scale decide where a dropped body comes to rest.
TEST_F(Physics, ShapesAndScaleSetTheRestHeight) {
    struct Case {
        const char* name;
        std::function<void(Object&)> shape;
        Vec3 scale;
        float rest_y;  // of the object's origin, floor top at y = 0.5
    };
    // The rest height is 0.5 plus the distance from the object's origin down to its lowest point.
    // The doubled sphere has a radius of 1 and rests at 1.5.
    const std::vector<Case> cases = {
        {"sphere", [](Object& o) { sphere(o, 0.5f); }, Vec3(1), 1.0f},
        {"scaled sphere", [](Object& o) { sphere(o, 0.5f); }, Vec3(2), 1.5f},
        {"box",
         [](Object& o) {
             box(o, {1, 1, 1});
         },
         Vec3(1), 1.0f},
        {"flat box scaled",
         [](Object& o) {
             // The y scale of 0.5 halves the half-height to 0.25, so the origin rests at 0.75.
             box(o, {1, 1, 1});
         },
         Vec3(2, 0.5f, 2), 0.75f},
        {"upright capsule",
         [](Object& o) {
             auto* c = o.add_component<CapsuleCollider>();
             c->radius = 0.4f;
             // The height includes the round caps: half of 1.8 is 0.9, which puts the origin at
             // 1.4. If the caps came on top, it would rest at 1.8.
             c->height = 1.8f;
         },
         Vec3(1), 1.4f},
        {"off-centre sphere",
         [](Object& o) {
             // The centre sits 1 above the origin, so the sphere's lowest point is 0.5 above it
             // and the origin sinks to y = 0.
             sphere(o, 0.5f, false, {0, 1, 0});
         },
         Vec3(1), 0.0f},
        {"box and sphere",
         [](Object& o) {
             box(o, {1, 1, 1});
             // The sphere hangs below the box with its lowest point 1.5 under the origin, so it
             // carries the body and the origin rests at 2.0.
             sphere(o, 0.5f, false, {0, -1, 0});
         },
         Vec3(1), 2.0f},
        {"mesh sphere", [](Object& o) { o.add_component<MeshCollider>()->mesh = "sphere"; }, Vec3(1), 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game = make_game();
        box(make("Floor", {0, 0, 0}), {20, 1, 20});
        Object& o = make("Body", {0, 4, 0});
        o.set_local_scale(c.scale);
        // Keeps the capsule and the box with its sphere from toppling, which would change the
        // height being measured.
        o.add_component<Rigidbody>()->freeze_rotation = true;
        c.shape(o);
        game->run_for(3);
        EXPECT_NEAR(o.position().y, c.rest_y, 0.03f);
    }
}

// Which pairs report, and what: a sphere at the origin overlapping a unit box at x = 0.9.
TEST_F(Physics, ReportingRules) {
    struct Case {
        const char* name;
        bool a_body, a_kinematic, a_trigger, b_trigger, b_enabled;
        // Without the other object's name, since both sides must hear the same kinds; the names
        // are added in the loop.
        Log kinds;  // what each side hears, in order, over overlap then separation
    };
    // A pair reports only if one side has a body, and a trigger on either side turns hit and
    // hit_end into enter and exit. B has no body in any row, so the rows where A has none stay
    // silent.
    const std::vector<Case> cases = {
        {"body vs static solid", true, false, false, false, true, {"hit", "hit_end"}},
        {"kinematic body vs static solid", true, true, false, false, true, {"hit", "hit_end"}},
        {"body vs static trigger", true, false, false, true, true, {"enter", "exit"}},
        {"body trigger vs static solid", true, false, true, false, true, {"enter", "exit"}},
        {"two triggers", true, false, true, true, true, {"enter", "exit"}},
        {"static vs static", false, false, false, false, true, {}},
        {"static trigger vs static", false, false, true, false, true, {}},
        {"disabled trigger", true, false, false, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game = make_game();
        Object& a = make("A", {0, 0, 0});
        // Without a body the kinematic flag has nothing to act on, so it is read only when A has
        // one.
        if (c.a_body) floating_body(a).is_kinematic = c.a_kinematic;
        // The sphere reaches x = 0.5 and B's box starts at 0.4, so they overlap by 0.1.
        sphere(a, 0.5f, c.a_trigger);
        Object& b = make("B", {0.9f, 0, 0});
        box(b, {1, 1, 1}, c.b_trigger).set_enabled(c.b_enabled);
        // Several frames of overlap must still give a single start event.
        game->step(3);
        a.set_position({-5, 0, 0});
        game->step(3);
        Log want_a, want_b;
        for (const auto& k : c.kinds) want_a.push_back(k + ":B"), want_b.push_back(k + ":A");
        EXPECT_EQ(log(a), want_a);
        EXPECT_EQ(log(b), want_b);
    }
}

TEST_F(Physics, EachColliderOfABodyEntersAVolumeOnItsOwn) {
    Object& volume = make("Volume", {0, 0, 0});
    box(volume, {4, 4, 4}, true);
    Object& body = make("Body", {10, 0, 0});
    floating_body(body);
    // The two spheres span -0.5 to -0.1 and 0.1 to 0.5 on x, so both fit well inside the volume
    // when the body is at its centre.
    sphere(body, 0.2f, false, {-0.3f, 0, 0});
    sphere(body, 0.2f, false, {0.3f, 0, 0});
    game->step(3);
    EXPECT_TRUE(log(volume).empty());

    body.set_position({0, 0, 0});
    game->step(3);
    // Contacts are kept per pair of colliders, not per pair of objects, so a handler that counts
    // objects in a volume must expect repeats.
    EXPECT_EQ(log(volume), (Log{"enter:Body", "enter:Body"}));
    EXPECT_EQ(log(body), (Log{"enter:Volume", "enter:Volume"}));

    body.set_position({10, 0, 0});
    game->step(3);
    EXPECT_EQ(log(volume), (Log{"enter:Body", "enter:Body", "exit:Body", "exit:Body"}));
}

// A trigger added at run time works from the next step; switching it off, or its object,
// ends its contacts with exits (the switched-off object hears nothing); on again, a fresh enter.
TEST_F(Physics, RunTimeTriggerAndItsEnabledFlag) {
    Object& ground = make("Ground", {0, 0, 0});
    box(ground, {4, 1, 4});
    // The detector added below has a radius of 0.8 and so reaches down to 0.4, just under the
    // ground's top at 0.5.
    Object& player = make("Player", {0, 1.2f, 0});
    player.add_component<Rigidbody>()->is_kinematic = true;
    game->step(3);

    auto* detect = player.add_component<SphereCollider>();
    detect->is_trigger = true;
    detect->radius = 0.8f;
    // Switched off before any step has run, so the physics never sees it as an active trigger.
    detect->set_enabled(false);
    game->step(3);
    EXPECT_TRUE(log(player).empty());

    detect->set_enabled(true);
    game->step(2);
    EXPECT_EQ(log(player), Log{"enter:Ground"});
    detect->set_enabled(false);
    game->step(3);
    EXPECT_EQ(log(player), (Log{"enter:Ground", "exit:Ground"}));
    detect->set_enabled(true);
    game->step(2);
    EXPECT_EQ(log(player), (Log{"enter:Ground", "exit:Ground", "enter:Ground"}));
    EXPECT_EQ(log(ground), (Log{"enter:Player", "exit:Player", "enter:Player"}));
    player.set_active(false);
    game->step(3);
    player.set_active(true);
    game->step(2);
    EXPECT_EQ(log(player), (Log{"enter:Ground", "exit:Ground", "enter:Ground", "enter:Ground"}));
    // Ground stays active, so it hears the exit that the deactivated player does not.
    EXPECT_EQ(log(ground), (Log{"enter:Player", "exit:Player", "enter:Player", "exit:Player", "enter:Player"}));
}

// An exit says why: a collider switched off or its object deactivated loses its pairs (both
// sides hear "lost"); bodies that part exit.
TEST_F(Physics, APairLostToASwitchOffIsNoExit) {
    Object& volume = make("Volume", {0, 0, 0});
    auto& cube = box(volume, {2, 2, 2}, true);
    Object& body = make("Body", {0, 0, 0});
    floating_body(body);
    box(body, {0.5f, 0.5f, 0.5f});
    // Sits beside ContactLog on the same object, so the same three endings are recorded in both
    // ways.
    auto* ends = body.add_component<EndLog>();
    game->step(2);
    cube.set_enabled(false);
    game->step(2);
    cube.set_enabled(true);
    game->step(2);
    volume.set_active(false);
    game->step(2);
    volume.set_active(true);
    game->step(2);
    // The only ending here where the bodies really part; the two before it were switch-offs.
    body.set_position({10, 0, 0});
    game->step(2);
    EXPECT_EQ(ends->log, (Log{"lost:Volume", "lost:Volume", "exit:Volume"}));
    EXPECT_EQ(log(body), (Log{"enter:Volume", "exit:Volume", "enter:Volume", "exit:Volume", "enter:Volume", "exit:Volume"}))
        << "a component without its own lost hook hears an exit";
}

// Pairs whose objects stand still are not tested again: they keep their state for as long as
// nothing moves, and the first move of either side (a static piece placed, a body teleported)
// is seen at the next step, while the still pairs beside it keep theirs.
TEST_F(Physics, StillPairsKeepTheirStateUntilOneSideMoves) {
    const Vec3 at{64, 0, 64};  // away from the origin, where the resting ball's drift rounds away
    Object& floor = make("Floor", at);
    box(floor, {10, 1, 10});
    Object& near_zone = make("Near", at + Vec3(0, 1, 0));
    // Reaches 1.5 from its centre on each axis.
    box(near_zone, {3, 3, 3}, true);
    Object& far_zone = make("Far", at + Vec3(0, 1, 0));
    sphere(far_zone, 3, true);
    Object& ball = make("Ball", at + Vec3(0, 1, 0));
    floating_body(ball).freeze_rotation = true;
    sphere(ball, 0.5f);
    game->step(60);
    Log got = log(ball);
    // The three contacts begin together and their order is not part of the rule, so they are
    // compared sorted.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (Log{"enter:Far", "enter:Near", "hit:Floor"}));
    // Compared exactly: a resting ball that crept even slightly would count as moving, and its
    // pairs would not be the still ones this test is about.
    EXPECT_EQ(ball.position(), at + Vec3(0, 1, 0));
    EXPECT_EQ(ball.rotation(), Quat(1, 0, 0, 0));
    EXPECT_EQ(static_cast<BulletPhysics*>(game->physics())->contact_count(), 3u);

    // One static piece steps just clear of the ball (their bounds still overlap, so the pair
    // stays); the other pairs stand still.
    near_zone.set_position(at + Vec3(2.03f, 1, 0));
    // The box's near face is now at 2.03 - 1.5 = 0.53 and the ball reaches 0.5, a gap of 0.03.
    game->step(2);
    near_zone.set_position(at + Vec3(0, 1, 0));
    game->step(2);
    // The ball now starts at z = 2.0, beyond the box's 1.5. Its centre is 2.5 from the large
    // sphere's, under the 3.5 at which they part, and the floor reaches z = 5.
    ball.set_position(at + Vec3(0, 1, 2.5f));  // off the box, still within the sphere, on the floor
    game->step(2);
    // The centres are now 7.5 apart, more than the combined radii of 3.5.
    far_zone.set_position(at + Vec3(0, 1, 10));
    game->step(2);
    // The first three entries are the starting contacts checked above.
    EXPECT_EQ(Log(log(ball).begin() + 3, log(ball).end()), (Log{"exit:Near", "enter:Near", "exit:Near", "exit:Far"}));
    // A single hit and no hit_end: the teleport along the floor did not break that contact.
    EXPECT_EQ(log(floor), Log{"hit:Ball"});
}

// Many pairs at once: each keeps its own state, step after step, while pairs around it end
// and begin again.
TEST_F(Physics, ManyPairsKeepTheirOwnStateWhileOthersEndAndBegin) {
    constexpr int kBalls = 120;
    Object& floor = make("Floor", {0, 0, 0});
    box(floor, {40, 1, 40});
    Object& zone = make("Zone", {0, 1, 0});
    box(zone, {40, 1, 40}, true);
    std::vector<Object*> balls;
    for (int i = 0; i < kBalls; ++i) {
        // A grid of 12 columns and 10 rows with 1.5 between centres. At a radius of 0.5 neighbours
        // stay 0.5 apart, so no ball touches another.
        Object& b =
            make("Ball" + std::to_string(i), {1.5f * static_cast<float>(i % 12) - 8, 1, 1.5f * static_cast<float>(i / 12) - 8});
        b.add_component<Rigidbody>();
        sphere(b, 0.5f);
        balls.push_back(&b);
    }
    auto* physics = static_cast<BulletPhysics*>(game->physics());
    // Takes its argument by value, so sorting leaves the component's own log in order.
    auto sorted = [](Log l) {
        std::sort(l.begin(), l.end());
        return l;
    };
    game->step(40);
    for (Object* b : balls) EXPECT_EQ(sorted(log(*b)), (Log{"enter:Zone", "hit:Floor"})) << b->name();
    EXPECT_EQ(log(floor).size(), std::size_t{kBalls});
    // Two pairs per ball, one with the floor and one with the zone: 240.
    EXPECT_EQ(physics->contact_count(), std::size_t{2 * kBalls});

    // Every third ball goes, 40 of 120, spread through the grid so that ending and lasting pairs
    // are mixed.
    for (int i = 0; i < kBalls; i += 3) balls[static_cast<std::size_t>(i)]->set_active(false);
    game->step(20);
    Log floor_ends, zone_exits;
    for (int i = 0; i < kBalls; i += 3) {
        floor_ends.push_back("hit_end:Ball" + std::to_string(i));
        zone_exits.push_back("exit:Ball" + std::to_string(i));
    }
    // The first 120 entries are the starting hits; what follows must be exactly the 40 endings.
    EXPECT_EQ(sorted(Log(log(floor).begin() + kBalls, log(floor).end())), sorted(floor_ends));
    EXPECT_EQ(sorted(Log(log(zone).begin() + kBalls, log(zone).end())), sorted(zone_exits));
    // 80 balls remain with two pairs each: 160.
    EXPECT_EQ(physics->contact_count(), std::size_t{2 * (kBalls - kBalls / 3)});

    for (int i = 0; i < kBalls; i += 3) balls[static_cast<std::size_t>(i)]->set_active(true);
    game->step(20);
    for (int i = 0; i < kBalls; ++i) {
        const Log& got = log(*balls[static_cast<std::size_t>(i)]);
        // A ball that was switched off and on lists both its starts but no endings, since an
        // inactive object hears nothing.
        if (i % 3 == 0) EXPECT_EQ(sorted(got), (Log{"enter:Zone", "enter:Zone", "hit:Floor", "hit:Floor"})) << i;
        else EXPECT_EQ(sorted(got), (Log{"enter:Zone", "hit:Floor"})) << i;
    }
    // 120 first hits, 40 endings and 40 new hits: 200.
    EXPECT_EQ(log(floor).size(), std::size_t{kBalls + 2 * (kBalls / 3)});
    EXPECT_EQ(physics->contact_count(), std::size_t{2 * kBalls});
}

// Bodies destroyed during play leave their pairs silently and their places in the physics
// layer to new ones: the newcomers enter afresh, and switching the volume off then ends
// exactly the pairs it holds, old and new.
TEST_F(Physics, DestroyedBodiesLeaveTheirPairsAndTheirPlacesToNewOnes) {
    constexpr int kBalls = 60;
    Object& zone = make("Zone", {0, 0, 0});
    BoxCollider& volume = box(zone, {40, 4, 40}, true);
    auto ball = [&](const std::string& name, int i) -> Object& {
        // Ten columns and six rows at the same 1.5 spacing, all inside the zone and clear of one
        // another.
        Object& b = make(name, {1.5f * static_cast<float>(i % 10) - 7, 0, 1.5f * static_cast<float>(i / 10) - 4});
        floating_body(b);
        sphere(b, 0.5f);
        return b;
    };
    std::vector<Object*> balls;
    for (int i = 0; i < kBalls; ++i) balls.push_back(&ball("Ball" + std::to_string(i), i));
    auto* physics = static_cast<BulletPhysics*>(game->physics());
    game->step(2);
    // Asserted rather than expected, because later checks skip exactly this many entries of the
    // log.
    ASSERT_EQ(log(zone).size(), std::size_t{kBalls});
    ASSERT_EQ(physics->contact_count(), std::size_t{kBalls});

    // After the next step the even entries of balls point to destroyed objects; the code below
    // reads only the odd ones.
    for (int i = 0; i < kBalls; i += 2) game->world().destroy(*balls[static_cast<std::size_t>(i)]);
    game->step(2);
    // Still 60 entries: a destroyed body sends the zone no exit.
    EXPECT_EQ(log(zone).size(), std::size_t{kBalls});
    EXPECT_EQ(physics->contact_count(), std::size_t{kBalls / 2});

    std::vector<Object*> present;
    Log entered;
    for (int i = 1; i < kBalls; i += 2) present.push_back(balls[static_cast<std::size_t>(i)]);
    for (int i = 0; i < kBalls; i += 2) {
        // Placed exactly where the destroyed ball of the same index was, so a pair left over from
        // the old one would hide this enter.
        present.push_back(&ball("New" + std::to_string(i), i));
        entered.push_back("enter:New" + std::to_string(i));
    }
    game->step(2);
    Log got(log(zone).begin() + kBalls, log(zone).end());
    std::sort(got.begin(), got.end());
    std::sort(entered.begin(), entered.end());
    EXPECT_EQ(got, entered);
    // 30 survivors and 30 newcomers.
    EXPECT_EQ(physics->contact_count(), std::size_t{kBalls});

    volume.set_enabled(false);
    game->step(2);
    // One enter and one exit for old and new alike: survivors did not enter again when the
    // newcomers came.
    for (Object* b : present) EXPECT_EQ(log(*b), (Log{"enter:Zone", "exit:Zone"})) << b->name();
    EXPECT_EQ(physics->contact_count(), 0u);
}

// Static pieces stay found by their objects while others around them are destroyed: every
// survivor still follows its transform.
TEST_F(Physics, SurvivingStaticsFollowTheirMovesAfterOthersAreDestroyed) {
    constexpr int kPieces = 90;
    std::vector<Object*> pieces;
    for (int i = 0; i < kPieces; ++i) {
        // Unit boxes 2 apart, from x = 0 to 178, so they do not touch.
        Object& p = make("P" + std::to_string(i), {2.0f * static_cast<float>(i), 0, 0});
        box(p, {1, 1, 1});
        pieces.push_back(&p);
    }
    game->step(2);
    // Removes 30 of the 90 from all along the row, so that gaps open between the survivors.
    for (int i = 0; i < kPieces; i += 3) game->world().destroy(*pieces[static_cast<std::size_t>(i)]);
    game->step(2);
    Object& bar = make("Bar", {90, 10, 0});
    bar.add_component<Rigidbody>()->is_kinematic = true;
    // Centred at x = 90 and 200 long, it covers -10 to 190 and so the whole row once lifted to y =
    // 10. Its body is what lets static pieces report.
    box(bar, {200, 0.5f, 0.5f}, true);
    Log want;
    for (int i = 0; i < kPieces; ++i) {
        if (i % 3 == 0) continue;
        // A static piece whose move did not reach the physics would stay at y = 0 and be missing
        // from the bar's log.
        pieces[static_cast<std::size_t>(i)]->set_position({2.0f * static_cast<float>(i), 10, 0});
        want.push_back("enter:P" + std::to_string(i));
    }
    game->step(2);
    Log got = log(bar);
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    // 60 surviving pieces plus 2 for the bar make 62.
    EXPECT_EQ(physics_objects(), std::size_t{kPieces - kPieces / 3 + 2});  // the bar: its body and its trigger
}

// A child's collider switched off is not told of its parent's moves; switched on again it
// stands where the parent has taken it.
TEST_F(Physics, AChildColliderSwitchedOffComesBackWhereItsParentIs) {
    Object& bar = make("Bar", {0, 10, 0});
    bar.add_component<Rigidbody>()->is_kinematic = true;
    box(bar, {4, 0.5f, 0.5f}, true);
    // Made directly in the world, so P and C have no ContactLog; only the bar's side is read.
    Object& parent = game->world().create_object("P");
    Object& c = game->world().create_object("C", &parent);
    box(c, {1, 1, 1});
    game->step(2);
    struct Step {
        bool active;
        float parent_y;
        Log bar_hears;
    };
    // The rows build on each other: each starts from the state the one before it left.
    const Step steps[] = {
        {false, 10, {}},          // moved into the bar while off
        {true, 10, {"enter:C"}},  // on again: found there
        {false, 0, {"exit:C"}},   // off, and moved away
        {true, 0, {}},            // on again: away from the bar
        {true, 10, {"enter:C"}},  // on and moved in
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.active << " at " << s.parent_y);
        // The flag is written before the move, so in the first and third rows the parent travels
        // while C is already off.
        c.set_active(s.active);
        parent.set_position({0, s.parent_y, 0});
        game->step(2);
        EXPECT_EQ(bar.get_component<ContactLog>()->log, s.bar_hears);
        // Cleared after each row, so bar_hears lists only what that row caused.
        bar.get_component<ContactLog>()->log.clear();
    }
}

// A static collider's field written after its first step waits for a change the physics
// layer hears of: touch() (or a move) rebuilds it.
TEST_F(Physics, LateColliderFieldWritesTakeEffectWhenTouched) {
    Object& volume = make("Volume", {0, 0, 0});
    BoxCollider& zone = box(volume, {1, 1, 1}, true);
    Object& ball = make("Ball", {3, 0, 0});
    floating_body(ball);
    sphere(ball, 0.5f);
    game->step(3);
    // At this size the box would reach x = 4, well into the ball that starts at 2.5; the old size
    // reaches 0.5.
    zone.size = {8, 1, 1};
    game->step(3);
    EXPECT_TRUE(log(ball).empty());
    zone.touch();
    game->step(2);
    EXPECT_EQ(log(ball), Log{"enter:Volume"});
}

TEST_F(Physics, HandlersMayDestroyAndAddDuringDispatch) {
    Object& volume = make("Volume", {0, 0, 0});
    box(volume, {4, 4, 4}, true);
    volume.get_component<ContactLog>()->on_enter_do = [](ContactLog& self, Object& other) {
        // Both balls enter in the same step, so B's event must still arrive after A's handler has
        // marked A for destruction and added a collider.
        self.world().destroy(other);
        // Adds a trigger to the volume while its contacts are being delivered. By the time it
        // could report, both balls are gone, so the log holds no further enters.
        sphere(self.object(), 1.0f, true);
    };
    Object& a = make("A", {0, 0, 0});
    floating_body(a);
    sphere(a, 0.5f);
    Object& b = make("B", {1.5f, 0, 0});
    floating_body(b);
    sphere(b, 0.5f);
    // Taken now because the references a and b dangle once the destroys are flushed, while a
    // handle can still be asked.
    const ObjectHandle ha = a.handle(), hb = b.handle();
    game->step(3);
    EXPECT_EQ(log(volume), (Log{"enter:A", "enter:B"}));
    EXPECT_EQ(game->world().get(ha), nullptr);
    EXPECT_EQ(game->world().get(hb), nullptr);
    game->step(5);
    EXPECT_EQ(log(volume), (Log{"enter:A", "enter:B"}));  // no exits from the destroyed
}

TEST_F(Physics, TransformWritesTeleportBodies) {
    box(make("Floor", {0, 0, 0}), {20, 1, 20});
    Object& ball = make("Ball", {0, 1, 0});
    auto* rb = ball.add_component<Rigidbody>();
    sphere(ball, 0.5f);
    // Lets the ball settle, so the teleport starts from rest.
    game->run_for(1);

    ball.set_position({3, 4, 0});
    game->step(2);
    EXPECT_FLOAT_EQ(ball.position().x, 3);
    // A small fall from 4 shows that the body took the new position and that gravity still acts on
    // it there.
    EXPECT_GT(ball.position().y, 3.9f);
    EXPECT_LT(ball.position().y, 4.0f);

    // Kinematic mid-air: stays where it is put, velocity gone; back to dynamic, it jumps.
    rb->set_kinematic(true);
    game->step(10);
    // Comes before the exact position check: the switch to kinematic must also have dropped the
    // speed the ball had gained.
    EXPECT_EQ(rb->velocity, Vec3(0));
    const Vec3 held = ball.position();
    game->step(10);
    EXPECT_EQ(ball.position(), held);
    rb->set_kinematic(false);
    // Set after the switch back to dynamic, because becoming kinematic clears the velocity.
    rb->set_velocity({0, 9, 0});
    game->step(6);
    EXPECT_GT(ball.position().y, held.y + 0.5f);
    // Below 9 because gravity has already slowed the jump.
    EXPECT_LT(rb->velocity.y, 9);
}

TEST_F(Physics, KinematicLiftCarriesABallWithoutLaunchingIt) {
    Object& lift = make("Lift", {0, 0, 0});
    auto* lift_rb = lift.add_component<Rigidbody>();
    lift_rb->is_kinematic = true;
    box(lift, {4, 1, 4});
    Object& ball = make("Ball", {0, 1, 0});
    auto* rb = ball.add_component<Rigidbody>();
    sphere(ball, 0.5f);
    game->run_for(1);
    // A kinematic body does not fall, nor does the ball's weight push it down.
    EXPECT_EQ(lift.position(), Vec3(0));

    float top_speed = 0;
    for (int i = 1; i <= 60; ++i) {
        // 60 moves of 0.02 raise the lift by 1.2.
        lift.set_position({0, 0.02f * static_cast<float>(i), 0});
        game->step(1);
        // Sampled after each frame, so a short kick during the ride is caught even if the ball has
        // settled by the end.
        top_speed = std::max(top_speed, rb->velocity.y);
    }
    game->run_for(1);
    EXPECT_FLOAT_EQ(lift.position().y, 1.2f);
    // Lift height 1.2, half its thickness 0.5 and the radius 0.5.
    EXPECT_NEAR(ball.position().y, 2.2f, 0.03f);
    EXPECT_LT(top_speed, 3.0f);
    EXPECT_LT(glm::length(rb->velocity), 0.05f);
}

TEST_F(Physics, DetachKeepsTheWorldPoseOfABody) {
    Object& platform = make("Platform", {10, 0, 0});
    platform.set_local_euler({0, 90, 0});
    box(platform, {4, 1, 4});
    Object& player = game->world().create_object("Player", &platform);
    // With the platform turned by 90, the local x of 1 becomes a world z of -1, so the player
    // stands at (10, 1.5, -1). Its sphere clears the platform's top by 0.5.
    player.set_local_position({1, 1.5f, 0});
    auto* rb = player.add_component<Rigidbody>();
    rb->is_kinematic = true;
    rb->freeze_rotation = true;
    sphere(player, 0.5f);
    game->step(3);

    platform.set_position({12, 0, 0});  // carries its child
    game->step(3);
    const Vec3 before = player.position();
    EXPECT_NEAR(before.x, 12, 1e-4f);
    EXPECT_NEAR(before.z, -1, 1e-4f);
    player.detach();
    EXPECT_NEAR(glm::length(player.position() - before), 0, 1e-5f);
    // Only a dynamic body moves by itself, so this shows whether the physics holds the same world
    // pose. Had it kept the local one, the body would jump to x = 1.
    rb->set_kinematic(false);
    game->step(3);
    EXPECT_NEAR(player.position().x, before.x, 1e-4f);
    EXPECT_NEAR(player.position().z, before.z, 1e-4f);
    // Allows for the short fall since the release; the gap below keeps the platform out of it.
    EXPECT_LT(glm::length(player.position() - before), 0.05f);
}

TEST_F(Physics, TwoGamesRunTheSameSceneBitForBit) {
    auto build = [](Game& g) {
        box(make(g, "Floor", {0, 0, 0}), {20, 1, 20});
        for (int i = 0; i < 4; ++i) {
            Object& o =
                make(g, "Box" + std::to_string(i), {0.3f * static_cast<float>(i), 2.0f + 1.1f * static_cast<float>(i), 0});
            o.set_local_euler({10.0f * static_cast<float>(i), 20, 5});
            auto* rb = o.add_component<Rigidbody>();
            // Impulse and spin are given before the first step and before the box exists, so the
            // test also covers their use at that stage.
            rb->add_impulse({0.5f, 0, 0.25f * static_cast<float>(i)});
            rb->set_angular_velocity({0, 1, 0});
            box(o, {1, 1, 1});
        }
    };
    auto other = make_game();
    build(*game);
    build(*other);
    for (int frame = 0; frame < 150; ++frame) {
        // The two games take turns frame by frame, so state shared between them would disturb both
        // runs.
        game->step(1);
        other->step(1);
    }
    for (int i = 0; i < 4; ++i) {
        const std::string name = "Box" + std::to_string(i);
        Object* a = game->world().find(name);
        Object* b = other->world().find(name);
        // Exact equality is intended: a tolerance would hide a small difference that grows over a
        // longer run.
        EXPECT_EQ(a->position(), b->position()) << name;
        EXPECT_EQ(a->rotation(), b->rotation()) << name;
        // Rules out an empty pass in which neither game moved its boxes.
        EXPECT_NE(a->position(), Vec3(0.3f * static_cast<float>(i), 2.0f + 1.1f * static_cast<float>(i), 0)) << name;
    }
}

// A scene change empties the physics world at once; the next scene then runs exactly as in
// a fresh game, and a partial destroy leaves the survivors working.
TEST_F(Physics, EmptiedWorldRunsTheNextSceneAsAFreshOne) {
    auto build = [](Game& g) {
        box(make(g, "Floor", {0, 0, 0}), {20, 1, 20});
        box(make(g, "Zone", {0, 1.5f, 0}), {4, 1, 4}, true);
        for (int i = 0; i < 6; ++i) {
            Object& o =
                make(g, "Box" + std::to_string(i), {0.4f * static_cast<float>(i), 2.0f + 1.2f * static_cast<float>(i), 0});
            o.set_local_euler({15.0f * static_cast<float>(i), 30, 5});
            o.add_component<Rigidbody>()->add_impulse({0.3f, 0, 0.2f * static_cast<float>(i)});
            box(o, {1, 1, 1});
        }
    };
    build(*game);
    game->step(40);
    // Makes sure there are live contacts to clear, so the zero counts below mean something.
    ASSERT_GT(static_cast<BulletPhysics*>(game->physics())->contact_count(), 0u);
    for (Object* r : game->world().roots()) game->world().destroy(*r);
    // Flushes without running a frame, so the counts show that the physics is emptied by the
    // destroys themselves and not by a later step.
    game->world().flush_destroys();
    EXPECT_EQ(physics_objects(), 0u);
    EXPECT_EQ(static_cast<BulletPhysics*>(game->physics())->contact_count(), 0u);

    auto fresh = make_game();
    // The used game is filled again from the same code as the new one, so a difference below can
    // only come from what the first scene left behind.
    build(*game);
    build(*fresh);
    for (int frame = 0; frame < 120; ++frame) {
        game->step(1);
        fresh->step(1);
    }
    for (int i = 0; i < 6; ++i) {
        const std::string name = "Box" + std::to_string(i);
        Object* a = game->world().find(name);
        Object* b = fresh->world().find(name);
        EXPECT_EQ(a->position(), b->position()) << name;
        EXPECT_EQ(a->rotation(), b->rotation()) << name;
        // The logs are compared unsorted, so the order of events must match too.
        EXPECT_EQ(log(*a), log(*b)) << name;
    }
}

// Trigger pairs begin where the two surfaces meet (within one step of travel), whatever the
// pair of shapes: the overlap tests agree with the shapes' geometry, turned boxes included.
TEST_F(Physics, TriggerPairsBeginWhereTheSurfacesMeet) {
    enum Shape { Ball, Cube, Pill };
    struct Case {
        const char* name;
        Shape mover;
        float mover_yaw;
        Shape target;
        float target_yaw;
        float meet_x;  // the mover's centre x where the surfaces first touch (the target at 0)
    };
    // About 0.707, which is how far a cube turned by 45 reaches along x. Against a ball or a
    // straight cube face of 0.5 the surfaces meet at -1.207.
    const float diag = 0.5f * std::sqrt(2.0f);  // half a unit cube's diagonal across a face
    const Case cases[] = {
        {"ball to ball", Ball, 0, Ball, 0, -1.0f},
        {"ball to cube face", Ball, 0, Cube, 0, -1.0f},
        {"ball to turned cube edge", Ball, 0, Cube, 45, -(0.5f + diag)},
        {"cube to cube", Cube, 0, Cube, 0, -1.0f},
        {"cube to turned cube edge", Cube, 0, Cube, 45, -(0.5f + diag)},
        {"turned cube to turned cube", Cube, 30, Cube, 45, -1.0f},  // checked below by ordering only
        {"pill to ball", Pill, 0, Ball, 0, -1.0f},
    };
    constexpr float kStep = 0.01f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = make_game();
        auto add_shape = [](Object& o, Shape s, bool trigger) {
            if (s == Ball) sphere(o, 0.5f, trigger);
            else if (s == Cube) box(o, {1, 1, 1}, trigger);
            else {
                // The capsule stands upright with its straight side facing the target, so it
                // reaches 0.5 along x whatever its height.
                auto* p = o.add_component<CapsuleCollider>();
                p->radius = 0.5f;
                p->height = 2;
                p->is_trigger = trigger;
            }
        };
        Object& target = make(*g, "Target", {0, 0, 0});
        target.set_local_euler({0, c.target_yaw, 0});
        add_shape(target, c.target, true);
        Object& mover = make(*g, "Mover", {-3, 0, 0});
        mover.set_local_euler({0, c.mover_yaw, 0});
        // Both shapes are triggers; the mover's body is what makes the pair report.
        floating_body(mover).is_kinematic = true;
        add_shape(mover, c.mover, true);
        // A positive value stands for "not entered yet", as the expected meeting points are all
        // negative.
        float entered_at = 1;
        for (float x = -3; x < 0.5f && entered_at > 0; x += kStep) {
            mover.set_position({x, 0, 0});
            g->step(1);
            if (!log(mover).empty()) entered_at = x;
        }
        ASSERT_EQ(log(mover), Log{"enter:Target"});
        // The tolerance is five steps of travel, enough for the event to arrive a little after the
        // surfaces meet.
        if (c.mover_yaw == 0) EXPECT_NEAR(entered_at, c.meet_x, 0.05f);
        else EXPECT_LT(entered_at, -1.0f);  // a turned cube reaches further than a face
        // Goes back the way it came, from the meeting point to the start, so the pair must end
        // exactly once.
        for (float x = entered_at; x > -3; x -= kStep) {
            mover.set_position({x, 0, 0});
            g->step(1);
        }
        EXPECT_EQ(log(mover), (Log{"enter:Target", "exit:Target"}));
    }
}

// Objects that only turn are tested again however little their centres moved: a long bar
// turned in place sweeps into a ball and out again, as a static piece and as a body.
TEST_F(Physics, TurningInPlaceSweepsIntoAVolume) {
    for (const bool bar_is_body : {false, true}) {
        SCOPED_TRACE(bar_is_body ? "bar with a body" : "static bar");
        auto g = make_game();
        Object& bar = make(*g, "Bar", {0, 0, 0});
        if (bar_is_body) floating_body(bar).is_kinematic = true;
        box(bar, {6, 0.2f, 0.2f}, true);
        Object& ball = make(*g, "Ball", {0, 0, 2});
        // One of the two needs a body for the pair to report, so the ball gets it when the bar has
        // none.
        if (!bar_is_body) floating_body(ball).freeze_rotation = true;
        sphere(ball, 0.5f);
        g->step(5);
        // Unturned, the bar lies along x and clears the ball by 2 - 0.1 - 0.5 = 1.4.
        ASSERT_TRUE(log(bar).empty());
        // The bar's axis passes 2 cos(yaw) from the ball's centre: they meet near yaw 72.5.
        float entered_at = -1;
        // Turns one degree per frame about a fixed centre, so a check based on distance moved
        // alone would see no change.
        for (int yaw = 1; yaw <= 90 && entered_at < 0; ++yaw) {
            bar.set_local_euler({0, static_cast<float>(yaw), 0});
            g->step(1);
            if (!log(bar).empty()) entered_at = static_cast<float>(yaw);
        }
        // They touch when 2 cos(yaw) equals the radius plus half the bar's thickness, 0.5 + 0.1 =
        // 0.6, so cos(yaw) = 0.3 and the yaw is about 72.5.
        EXPECT_NEAR(entered_at, 72.5f, 3.0f);
        for (int yaw = static_cast<int>(entered_at); yaw >= 0; --yaw) {
            bar.set_local_euler({0, static_cast<float>(yaw), 0});
            g->step(1);
        }
        EXPECT_EQ(log(bar), (Log{"enter:Ball", "exit:Ball"}));
        // The bar is a trigger, so it passes through the ball without pushing it.
        EXPECT_EQ(ball.position(), Vec3(0, 0, 2));
    }
}

TEST_F(Physics, TemplatePrototypesGetNoBodies) {
    // The process id keeps test processes running at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("kedai-physics-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = (dir / "scene.json").string();
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before it is loaded.
    std::ofstream(file) << R"({"name": "s",
      "templates": {"Ball": {"name": "Ball", "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]}},
      "objects": [{"name": "Floor", "components": [{"type": "BoxCollider"}]},
                  {"name": "Off", "active": false, "components": [{"type": "BoxCollider"}]}]})";
    game->load(file);
    game->step(3);
    // Only Floor counts: the template is a prototype and Off is inactive.
    EXPECT_EQ(physics_objects(), 1u);
    game->world().instantiate(Prefab(game->world().find_template("Ball")), {0, 5, 0}, Quat(1, 0, 0, 0));
    game->step(3);
    // The clone adds one object, not two: its body and its solid sphere share it.
    EXPECT_EQ(physics_objects(), 2u);
    game->world().find("Off")->set_active(true);
    game->step(3);
    // Activating Off brings its collider in, though it was not there when the scene was loaded.
    EXPECT_EQ(physics_objects(), 3u);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kedai
