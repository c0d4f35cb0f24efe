/*
 * Checks that EnemyAnimator keeps its Animator enabled and firing "attack" only near the player,
 * and which playback speed it sets.
 */
#include <gtest/gtest.h>

#include "enemies/EnemyAnimator.h"
#include "engine/components/Rendering.h"
#include "support/GameFixture.h"

namespace kedai {
namespace {

using EnemyAnimatorTest = test::GameFixture;

TEST_F(EnemyAnimatorTest, AttacksWithinFiftyUnitsAndFreezesBeyond) {
    struct Case {
        float distance;
        bool animating;
    };
    // Half a unit either side brackets the limit, and 50.0 itself still counts as near. The model
    // has no position of its own, so the player's z is the distance.
    for (const Case c : {Case{49.5f, true}, Case{50.0f, true}, Case{50.5f, false}}) {
        load_scene(nlohmann::json::parse(R"({"name": "t", "objects": [
          {"name": "Model", "components": [{"type": "Animator"},
            {"type": "EnemyAnimator", "level2": true, "level4": true}]},
          {"name": "Player", "tag": "PLAYER", "position": [0, 0, )" +
                                         std::to_string(c.distance) + "]}]}"));
        run_for(5);
        auto* anim = find("Model")->get_component<Animator>();
        EXPECT_EQ(anim->enabled(), c.animating) << c.distance;
        EXPECT_EQ(anim->trigger_count("attack") > 0, c.animating) << c.distance;
        // level4 overrides level2; a random 0..0.35 is added.
        EXPECT_GE(anim->speed, 2.5f);
        // The random part rules out an exact comparison; 2.5 + 0.35 gives the upper end.
        EXPECT_LE(anim->speed, 2.85f);
    }
}

}  // namespace
}  // namespace kedai
