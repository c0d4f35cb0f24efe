/*
 * Runs a character that takes its input from records().PlayerControl, filled by scripted keys or
 * written directly by the tests, and reads back its position, view angles and the panel it brings
 * up. Where start-up must be over before a test interferes, one frame is stepped after loading.
 * ClampAngle is static and is tested without a game.
 */
#include <gtest/gtest.h>

#include "core/Records.h"
#include "engine/Dump.h"
#include "engine/components/Rendering.h"
#include "input/InputFixture.h"
#include "input/PlayerControl.h"

namespace kedai {
namespace {

using PlayerControlTest = test::InputFixture;

// The panel exists only as a template, so count_named finds PANELGAMEOVER in the world only after
// the character has made one.
const char* const kScene = R"({"name": "t",
  "templates": {"GameOver": {"name": "PANELGAMEOVER", "components": [{"type": "Canvas"}]}},
  "objects": [
    {"name": "Hero", "components": [{"type": "Animator"},
      {"type": "PlayerControl", "PANELGAMEOVER": {"template": "GameOver"}}]},
    {"name": "Ghost", "tag": "ENEMY"}]})";

TEST_F(PlayerControlTest, RotationFieldsAreEulerDegreesInTheSceneAndTheDump) {
    load(R"({"name": "t", "objects": [
      {"name": "Hero", "rotation": [0, 90, 0], "components": [{"type": "PlayerControl",
        "originalRotation": [0, 45, 0], "xQuaternion": [0, 30, 0], "yQuaternion": [10, 0, 0]}]},
      {"name": "Cam", "components": [{"type": "FollowRotasiTarget", "originalRotation": [0, 0, 20]}]}]})");
    // Reads the last component of the object, so the one under test must be listed last. An
    // unknown path gives null, which fails the is_array check below.
    auto field = [&](const char* object, const char* name) {
        const nlohmann::json dump = dump_game(*game);
        for (const auto& o : dump["objects"])
            if (o["path"] == object) return nlohmann::json(o["components"].back()[name]);
        return nlohmann::json();
    };
    struct Case {
        const char* object;
        const char* name;
        Vec3 degrees;
    } cases[] = {{"Hero", "originalRotation", {0, 45, 0}},
                 {"Hero", "xQuaternion", {0, 30, 0}},
                 {"Hero", "yQuaternion", {10, 0, 0}},
                 {"Cam", "originalRotation", {0, 0, 20}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.object) + "." + c.name);
        const auto got = field(c.object, c.name);
        ASSERT_TRUE(got.is_array());
        ASSERT_EQ(got.size(), 3u);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i].get<float>(), c.degrees[i], 1e-3f);
    }
    // In memory the field is a quaternion; a dot product of 1 between unit quaternions means the
    // same orientation.
    EXPECT_NEAR(glm::dot(component<PlayerControl>("Hero")->xQuaternion, quat_from_euler({0, 30, 0})), 1.0f, 1e-6f);
    step(1);  // the start takes the character's own rotation
    EXPECT_NEAR(field("Hero", "originalRotation")[1].get<float>(), 90.0f, 1e-3f);
    EXPECT_THROW(load(R"({"objects": [{"name": "Hero", "components": [{"type": "PlayerControl", "xQuaternion": [0, 30]}]}]})"),
                 std::exception);
}

TEST_F(PlayerControlTest, HoldingWForOneSecondMovesThreeUnits) {
    load(kScene);
    script(nlohmann::json::parse(R"([{"frame": 1, "key": "W", "down": true}, {"frame": 61, "key": "W", "down": false}])"));
    step(30);
    EXPECT_TRUE(component<Animator>("Hero")->get_bool("run"));
    step(40);
    // The key is down for frames 1 to 60, one second, at 3 / 60 = 0.05 units per frame; the frames
    // after the release add nothing.
    EXPECT_NEAR(find("Hero")->position().z, 3.0f, 1e-4f);
    EXPECT_NEAR(find("Hero")->position().x, 0.0f, 1e-5f);
    EXPECT_FALSE(records().PlayerControl.gerakmaju);
    EXPECT_FALSE(component<Animator>("Hero")->get_bool("run"));
}

TEST_F(PlayerControlTest, ViewFollowsTheMeanOfRecentAnglesAndPitchStaysInRange) {
    load(kScene);
    auto& c = records().PlayerControl;
    auto* pc = component<PlayerControl>("Hero");
    step(1);
    // The first frame may already have put angles into the history, and leftovers would pull the
    // means away from the values expected below.
    pc->rotArrayX.clear();
    pc->rotArrayY.clear();
    c.SpeedUpkirikananslow = 1;
    c.SpeedUpkirikanan = 1;
    c.SpeedUpatasbawah = 4;
    c.KANAN = true;
    c.ATAS = true;
    float lowest = 0, highest = 0;
    for (int i = 0; i < 40; ++i) {
        step(1);
        highest = std::max(highest, pc->rotAverageY);
    }
    // 40 degrees asked for; the view shows the mean of the last 19 values (22..40).
    EXPECT_FLOAT_EQ(pc->rotationX, 40.0f);
    EXPECT_FLOAT_EQ(pc->rotAverageX, 31.0f);
    EXPECT_NEAR(find("Hero")->euler().y, 31.0f, 1e-3f);
    EXPECT_GT(pc->rotationY, 30.0f);  // the raw angle overshoots by one step
    // The raw pitch rises by 4 a frame: 28 still passes the check, the next value is 32, and there
    // it stops. The mean climbs past 30 as well, but the shown value is cut at 30.
    EXPECT_FLOAT_EQ(highest, 30.0f);
    c.ATAS = false;
    c.KANAN = false;
    c.BAWAH = true;
    c.SpeedUpatasbawah = -4;
    // Sixty frames leave room for 16 steps of 4 degrees, from 32 down to -32, and 19 more frames
    // to fill the history.
    for (int i = 0; i < 60; ++i) {
        step(1);
        lowest = std::min(lowest, pc->rotAverageY);
    }
    EXPECT_FLOAT_EQ(lowest, -30.0f);
    EXPECT_EQ(log_count("atas"), 8);  // while the raw pitch was still at most 30
}

TEST_F(PlayerControlTest, TouchingAnEnemyShowsTheGameOverPanelOnce) {
    load(kScene);
    step(1);
    Object* hero = find("Hero");
    game->world().dispatch_contact(*hero, *find("Ghost"), ContactKind::CollisionEnter);
    EXPECT_EQ(count_named("PANELGAMEOVER"), 0);  // shown in the next frame
    step(1);
    EXPECT_EQ(count_named("PANELGAMEOVER"), 1);
    // If the hero could still move, this flag would carry it 30 * 0.05 = 1.5 units forward in the
    // frames below.
    records().PlayerControl.gerakmaju = true;
    game->world().dispatch_contact(*hero, *find("Ghost"), ContactKind::CollisionEnter);
    step(30);
    EXPECT_EQ(count_named("PANELGAMEOVER"), 1);
    EXPECT_EQ(hero->position(), Vec3(0));  // no longer moves
}

TEST(PlayerControlClampAngle, KeepsTheRemainderAndItsSign) {
    struct Case {
        float angle, want;
    };
    // Whole turns are dropped towards zero and the rest is clamped: -725 + 720 = -5. Wrapping -370
    // into 0..360 instead would give 350 and clamp to 30, the opposite side.
    for (const Case c : {Case{370, 10}, Case{-370, -10}, Case{-725, -5}, Case{45, 30}, Case{-45, -30}})
        EXPECT_FLOAT_EQ(PlayerControl::ClampAngle(c.angle, -30, 30), c.want) << c.angle;
}

}  // namespace
}  // namespace kedai
