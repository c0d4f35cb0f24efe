#include <gtest/gtest.h>

#include <algorithm>

#include "enemies/Enemy.h"
#include "engine/components/Rendering.h"
#include "input/InputFixture.h"
#include "input/PlayerControl.h"

namespace kedai {
namespace {

using TopdownSceneTest = test::InputFixture;

// The sample scene and its bot: the pads turn the hero and walk it toward a sleeping
// ghost, which wakes, chases and catches it.
TEST_F(TopdownSceneTest, BotWalksIntoTheGhostAndIsCaught) {
    game->load(std::string(KEDAI_SOURCE_DIR) + "/scenes/topdown.json");
    game->set_input_script(InputScript::from_file(std::string(KEDAI_SOURCE_DIR) + "/scenes/topdown.input.json"));
    Object* hero = find("Hero");
    auto* control = hero->get_component<PlayerControl>();
    float furthest = 0, cam_furthest = -100;
    double caught_at = -1;
    for (int i = 0; i < 8 * 60; ++i) {
        step(1);
        furthest = std::max(furthest, hero->position().z);
        cam_furthest = std::max(cam_furthest, find("Cam")->position().z);
        if (caught_at < 0 && !control->hidup) caught_at = game->time().time();
    }
    int panels = 0;
    game->world().for_each_object([&](Object& o) { panels += o.name() == "PANELGAMEOVER" ? 1 : 0; });
    EXPECT_EQ(panels, 1);
    EXPECT_GT(caught_at, 3.5);  // after the walk
    EXPECT_LT(caught_at, 6.5);
    EXPECT_NEAR(furthest, 7.0f, 0.5f);  // 2.45 s at 3 units per second, turned by the look pads
    EXPECT_GT(hero->euler().y, 5.0f);
    EXPECT_GT(cam_furthest, -2.0f);  // the camera tracked the hero
    EXPECT_TRUE(component<Enemy>("Pocong1")->bisajalan);
    EXPECT_FALSE(component<Enemy>("Pocong2")->bisajalan);
    EXPECT_FLOAT_EQ(component<Camera>("Cam")->orthographic_size, 4.5f);
    // The scene load, "right", then "bisajalan pocong true".
    ASSERT_EQ(game->log().lines().size(), 3u);
    EXPECT_EQ(game->log().lines()[1].text, "right");
    EXPECT_EQ(game->log().lines()[2].text, "bisajalan pocong true");
}

}  // namespace
}  // namespace kedai
