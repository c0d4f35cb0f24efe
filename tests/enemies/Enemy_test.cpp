/*
 * Takes an Enemy through sleeping, waking, chasing, jumping and dying in a small scene. Contacts
 * are dispatched by hand through touch, and time advances by step or run_for. SetUp caches ghost
 * and enemy, which stay usable only until the ghost is destroyed or the scene is loaded again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "enemies/Enemy.h"
#include "engine/components/Physics.h"
#include "engine/components/Rendering.h"
#include "support/GameFixture.h"

namespace kedai {
namespace {

// A sleeping ghost 50 units from the player, kinematic so that only its own moves place it.
const char* const kScene = R"({"name": "t", "objects": [
  {"name": "Ghost", "tag": "ENEMY", "components": [
    {"type": "Rigidbody", "is_kinematic": true, "use_gravity": false},
    {"type": "SphereCollider", "radius": 3, "is_trigger": true},
    {"type": "Animator"},
    {"type": "Enemy", "darah": 3}]},
  {"name": "Player", "tag": "PLAYER", "position": [0, 0, 50]},
  {"name": "Kick", "tag": "playerattack1"},
  {"name": "Ground", "tag": "TANAH"}]})";

class EnemyTest : public test::GameFixture {
protected:
    Enemy* enemy = nullptr;
    Object* ghost = nullptr;
    void SetUp() override {
        GameFixture::SetUp();
        load_scene(nlohmann::json::parse(kScene));
        step(1);
        ghost = find("Ghost");
        enemy = ghost->get_component<Enemy>();
    }
    // kind is the numeric ContactKind: the tests pass 0 when the player enters and 2 for kicks and
    // the ground.
    void touch(const char* who, int kind) { game->world().dispatch_contact(*ghost, *find(who), static_cast<ContactKind>(kind)); }
    int log_count(const std::string& text) const {
        int n = 0;
        for (const auto& l : game->log().lines()) n += l.text == text ? 1 : 0;
        return n;
    }
    // The impulse the enemy asks for during the next frame.
    Vec3 impulse_next_frame() {
        auto* rb = ghost->get_component<Rigidbody>();
        // Cleared first, so that what is read after the step belongs to that frame alone.
        rb->pending_impulse = Vec3(0);
        step(1);
        return rb->pending_impulse;
    }
};

TEST_F(EnemyTest, DiesOnTheThirdAttackAndIsGoneTwoSecondsLater) {
    touch("Kick", 2);
    touch("Kick", 2);
    step(1);
    EXPECT_EQ(enemy->darah, 1);
    EXPECT_EQ(log_count("pocong mati"), 0);
    touch("Kick", 2);
    step(1);
    EXPECT_EQ(log_count("pocong mati"), 1);
    auto* anim = ghost->get_component<Animator>();
    EXPECT_TRUE(anim->get_bool("dead"));
    EXPECT_FALSE(anim->get_bool("run"));
    EXPECT_FLOAT_EQ(enemy->speed, 0.0f);
    const Vec3 where = ghost->position();
    // 1.9 s and then 0.15 s more bracket the two seconds between death and removal.
    run_for(1.9);
    EXPECT_NE(find("Ghost"), nullptr);
    EXPECT_EQ(ghost->position(), where);  // a dead enemy no longer moves
    run_for(0.15);
    // ghost and enemy now point to a destroyed object, so the check goes by name.
    EXPECT_EQ(find("Ghost"), nullptr);
    EXPECT_EQ(log_count("pocong mati"), 1);
}

TEST_F(EnemyTest, WakesOneSecondAfterThePlayerEntersOrAtOnceWhenAttacked) {
    // The log line appears at the contact itself, while bisajalan turns true only between 0.9 s
    // and 1.05 s later.
    touch("Player", 0);
    EXPECT_EQ(log_count("bisajalan pocong true"), 1);
    run_for(0.9);
    EXPECT_FALSE(enemy->bisajalan);
    EXPECT_EQ(ghost->position(), Vec3(0));  // asleep with no speed
    run_for(0.15);
    EXPECT_TRUE(enemy->bisajalan);
    EXPECT_FALSE(enemy->sekali);

    // Starts over with a sleeping ghost and refreshes both cached pointers.
    SetUp();
    touch("Kick", 2);
    // No step in between: the attack wakes it within the contact.
    EXPECT_TRUE(enemy->bisajalan);
    EXPECT_EQ(enemy->darah, 2);
}

TEST_F(EnemyTest, ChasesAtUpToFourUnitsASecondAndStandsWithinOne) {
    touch("Kick", 2);
    step(1);  // the first chasing frame moves once at the new speed
    EXPECT_NEAR(ghost->position().z, 2.0f / 60, 1e-4f);
    EXPECT_TRUE(ghost->get_component<Animator>()->get_bool("run"));
    // Sixty frames at 4 units a second add 4.0 to the first frame's 2/60.
    run_for(1);
    EXPECT_NEAR(ghost->position().z, 2.0f / 60 + 4.0f, 1e-3f);
    // Covering 50 units at 4 a second takes about 12.5 s, so 20 s is enough to arrive.
    run_for(20);
    EXPECT_LE(glm::distance(ghost->position(), find("Player")->position()), 1.0f);
    EXPECT_FLOAT_EQ(enemy->speed, 0.0f);
    EXPECT_FALSE(ghost->get_component<Animator>()->get_bool("run"));
}

TEST_F(EnemyTest, LaunchesWithImpulse18To28AfterLandingOnTheGround) {
    find("Player")->set_position({0, 0, 1000});
    touch("Kick", 2);
    std::set<float> seen;
    // Sixty rounds of two frames last 2 s, which ends before the three-second hop could add its
    // own impulse. The first launch needs no landing.
    for (int i = 0; i < 60; ++i) {
        const Vec3 launch = impulse_next_frame();
        EXPECT_EQ(launch.x, 0.0f);
        EXPECT_EQ(launch.z, 0.0f);
        seen.insert(launch.y);
        EXPECT_EQ(impulse_next_frame(), Vec3(0));  // no launch until it lands again
        touch("Ground", 2);
    }
    // Equality demands that all six values occur and that nothing else does, such as 0 from a
    // frame without a launch.
    EXPECT_EQ(seen, (std::set<float>{18, 20, 22, 24, 26, 28}));
}

TEST_F(EnemyTest, HopsOnceEveryThreeSecondsWhileChasing) {
    find("Player")->set_position({0, 0, 1000});
    touch("Kick", 2);
    impulse_next_frame();  // the launch
    int hops = 0;
    // Seven seconds hold the hops due at about 3 s and 6 s but not the one at 9 s. Comparing with
    // 6 keeps launches, 18 or more, out of the count.
    for (int i = 0; i < 7 * 60; ++i) hops += impulse_next_frame().y == 6.0f ? 1 : 0;
    EXPECT_EQ(hops, 2);
}

}  // namespace
}  // namespace kedai
