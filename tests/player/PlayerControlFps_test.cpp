/*
 * Checks the runner's controller alone: movement from joystick and keys, start and respawn
 * positions, size, jumping, cameras and which contacts it accepts. Each test loads the scene and
 * steps once so that the controller has started, then presses a key, calls a button method or
 * sends a contact. Movement is measured by adding up the distance covered per frame, which makes
 * the speed checks independent of direction. The start position tests go further and build two
 * games on one preference file, or fill the preferences before loading.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/components/Physics.h"
#include "engine/components/Rendering.h"
#include "engine/components/Ui.h"
#include "player/PlayerControlFps.h"
#include "player/PlayerObjects.h"
#include "support/GameFixture.h"

namespace kedai::test {
namespace {

using nlohmann::json;

// A runner on a kinematic body (no gravity) so movement is exactly what the controller does.
json runner_scene(json controller_extra = json::object(), json player_pos = {0, 1, 0}) {
    // The speed of 6 set here is the 6.0 in the path checks below, so both must change together.
    json ctl = {{"type", "PlayerControlFps"},
                {"speedAWAL", 6},
                {"tambahanspeed", 6},
                {"script_player_lain", {{"object", "Other"}, {"component", "PlayerControlFps"}}},
                {"targetLOOKAT_gameobject", {{"object", "Look"}}},
                {"variableJoystick", {{"object", "Stick"}, {"component", "Joystick"}}},
                {"CAMERA", {{"object", "Cam"}}},
                {"maincamera1", {{"object", "Cam/C1"}}},
                {"maincamera2", {{"object", "Cam/C2"}}},
                {"maincamera3", {{"object", "Cam/C3"}}},
                {"maincamera4", {{"object", "Cam/C4"}}},
                {"PANELGAMEOVER", {{"template", "GameOver"}}},
                {"PANELWIN", {{"object", "Win"}}},
                {"CANVAS_CHECKPOINT_REWARD", {{"template", "Reward"}}},
                {"efekCHECKPOINT", {{"template", "Effect"}}}};
    for (auto& [k, v] : controller_extra.items()) ctl[k] = v;
    return {
        {"name", "lvl"},
        {"templates",
         {{"GameOver", {{"name", "GameOverPanel"}}}, {"Reward", {{"name", "RewardPanel"}}}, {"Effect", {{"name", "Effect"}}}}},
        {"objects", json::array({controlled_player(ctl, player_pos),
                                 idle_partner(),
                                 {{"name", "Look"}, {"position", {0, 1, 3}}, {"rotation", {0, -90, 0}}},
                                 {{"name", "Stick"}, {"components", json::array({{{"type", "Joystick"}}})}},
                                 {{"name", "Win"}, {"active", false}},
                                 {{"name", "Cam"},
                                  {"children", json::array({{{"name", "C1"}},
                                                            {{"name", "C2"}, {"active", false}},
                                                            {{"name", "C3"}, {"active", false}},
                                                            {{"name", "C4"}, {"active", false}}})}},
                                 {{"name", "Ground"}, {"tag", "TANAH"}},
                                 {{"name", "Anim"}, {"tag", "TANAHANIM"}},
                                 {{"name", "SkillGround"}, {"tag", "TANAH_SKILL"}},
                                 {{"name", "Ravine"}, {"tag", "jurang"}},
                                 {{"name", "Enemy"}, {"tag", "enemy"}},
                                 {{"name", "Checkpoint"}, {"tag", "CHECKPOINT"}},
                                 {{"name", "Finish"}, {"tag", "FINISH"}}})}};
}

// Unlike the level tests, this fixture loads nothing in advance, because several tests need their
// own player position or preferences in place first.
class PlayerControlFpsTest : public GameFixture {
protected:
    PlayerControlFps* ctl() { return component<PlayerControlFps>("Player"); }
    Object* player() { return find("Player"); }
    void touch(const std::string& name) { game->world().dispatch_contact(*player(), *find(name), ContactKind::TriggerEnter); }
    void leave(const std::string& name) { game->world().dispatch_contact(*player(), *find(name), ContactKind::TriggerExit); }
    PlayerFlags& flags() { return records().PlayerControlFps; }
    PlayerSaveRecord& save() { return records().PlayerSave; }
};

// Sideways input must steer, not slow the run: half a second at 6 units per second is 3 units of
// path. One physics step covers 0.12 units, so the tolerance of 0.02 catches a single missing or
// doubled step.
TEST_F(PlayerControlFpsTest, JoystickFullySidewaysStillRunsForwardAtFullSpeed) {
    load_scene(runner_scene());
    step(1);
    component<Joystick>("Stick")->horizontal = -1;
    const Vec3 look_before = find("Look")->position();
    double path = 0;
    Vec3 last = player()->position();
    const std::uint64_t steps_before = 0;
    (void)steps_before;
    for (int i = 0; i < 30; ++i) {  // 0.5 s = 25 physics steps at 60 frames/s
        step(1);
        // Summed frame by frame because the runner turns; the straight distance from start to end
        // would be shorter than the path.
        path += glm::length(player()->position() - last);
        last = player()->position();
    }
    EXPECT_NEAR(path, 6.0 * 0.5, 0.02);
    EXPECT_GT(glm::length(find("Look")->position() - look_before), 1.0f) << "the target swings to the side";
}

// Two held keys must not add up. If each key moved the runner by itself, the path would come out
// longer than 3 units.
TEST_F(PlayerControlFpsTest, WAndATogetherStepOncePerPhysicsStep) {
    load_scene(runner_scene());
    step(1);
    game->input().press(Key::W);
    game->input().press(Key::A);
    double path = 0;
    Vec3 last = player()->position();
    for (int i = 0; i < 30; ++i) {
        step(1);
        path += glm::length(player()->position() - last);
        last = player()->position();
    }
    EXPECT_NEAR(path, 6.0 * 0.5, 0.02);
    EXPECT_TRUE(flags().animJALAN);
    game->input().release(Key::W);
    game->input().release(Key::A);
    // With 60 frames and 50 physics steps per second, some frames have no physics step. Two frames
    // in a row contain at least one.
    step(2);
    EXPECT_FALSE(flags().animJALAN) << "a release in a frame without a physics step is still seen";
    EXPECT_EQ(ctl()->arahmaju, 0);
    EXPECT_EQ(ctl()->arahkanan, 0);
}

// The start position is written once and kept: the second game begins at (5, 5, 5), yet the stored
// x stays 1. The respawn point lives only in the live record until something stores it; once
// stored, it overrides the position given by the scene.
TEST_F(PlayerControlFpsTest, StartPositionStoredOnceRespawnPointUsedLater) {
    GameOptions opts;
    // Both games open this file, which is how the second one sees what the first one stored.
    opts.prefs_path = (tmp / "prefs.db").string();
    make_game(opts);
    load_scene(runner_scene({}, {1, 2, 3}));
    step(1);
    EXPECT_EQ(prefs().get_float("posxAWALlvl", 0), 1);
    EXPECT_EQ(prefs().get_float("poszAWALlvl", 0), 3);
    EXPECT_EQ(flags().saveposZ, 3) << "respawn point takes the current position";
    EXPECT_FALSE(prefs().has_key("saveposXlvl")) << "not written";
    prefs().set_float("saveposXlvl", 10);
    prefs().set_float("saveposYlvl", 0);
    prefs().set_float("saveposZlvl", 0);
    make_game(opts);
    load_scene(runner_scene({}, {5, 5, 5}));
    step(1);
    EXPECT_EQ(player()->position(), Vec3(10, 0, 0));
    EXPECT_EQ(prefs().get_float("posxAWALlvl", 0), 1) << "the stored start is kept";
}

// Three zeros are read as no respawn point, even though the keys exist. One coordinate other than
// zero is enough to make it count, as (10, 0, 0) does in the test above.
TEST_F(PlayerControlFpsTest, RespawnPointAtOriginCountsAsNone) {
    GameOptions opts;
    opts.prefs_path = (tmp / "prefs.db").string();
    make_game(opts);
    prefs().set_float("saveposXlvl", 0);
    prefs().set_float("saveposYlvl", 0);
    prefs().set_float("saveposZlvl", 0);
    load_scene(runner_scene({}, {4, 1, 2}));
    step(1);
    EXPECT_EQ(player()->position(), Vec3(4, 1, 2));
    EXPECT_EQ(flags().saveposX, 4);
}

// Each call changes the size by 0.1. From 0.15 one step down gives 0.05; another would go below
// zero, so it is refused. Thirty steps up add 3 and give 3.05.
TEST_F(PlayerControlFpsTest, SizeStepsDownToAFloorAndUpWithoutLimit) {
    load_scene(runner_scene());
    step(1);
    ctl()->sizexyz = 0.15f;
    ctl()->SIZE_KURANG();
    EXPECT_NEAR(ctl()->sizexyz, 0.05f, 1e-6);
    ctl()->SIZE_KURANG();
    EXPECT_NEAR(ctl()->sizexyz, 0.05f, 1e-6);
    for (int i = 0; i < 30; ++i) ctl()->SIZE_TAMBAH();
    EXPECT_NEAR(ctl()->sizexyz, 3.05f, 1e-4);
    // The new size reaches the object's scale during a step, not in the call itself.
    step(1);
    EXPECT_NEAR(player()->local_scale().x, 3.05f, 1e-4);
}

TEST_F(PlayerControlFpsTest, JumpOnlyWhenAllowedAndAgainAfterLandingOnEachGroundTag) {
    load_scene(runner_scene());
    step(1);
    auto* rb = component<Rigidbody>("Player");
    for (const char* ground : {"Ground", "Anim", "SkillGround"}) {
        SCOPED_TRACE(ground);
        ctl()->BTNJUMP();
        EXPECT_FALSE(ctl()->bisaloncat);
        EXPECT_EQ(rb->velocity.y, 9);
        EXPECT_FALSE(rb->is_kinematic);
        // A value a jump would never leave behind: had the second call been accepted, the velocity
        // would read 9 again.
        rb->set_velocity({0, 1, 0});
        ctl()->BTNJUMP();
        EXPECT_EQ(rb->velocity.y, 1) << "a jump while airborne does nothing";
        // Landing is what permits the next jump, so without this contact the next pass of the loop
        // would fail at its first check.
        touch(ground);
        EXPECT_TRUE(ctl()->bisaloncat);
        EXPECT_TRUE(ctl()->IsGround);
        leave(ground);
        EXPECT_FALSE(ctl()->IsGround);
    }
    EXPECT_EQ(ctl()->kejauhan_lava, 10);
}

TEST_F(PlayerControlFpsTest, DownwardPushSevenTenthsOfASecondAfterAJump) {
    load_scene(runner_scene());
    step(1);
    auto* rb = component<Rigidbody>("Player");
    ctl()->BTNJUMP();
    const double jumped_at = game->time().time();
    while (ctl()->routine_running("jumpturun")) step(1);
    // The routine can only end on a frame, so the measured time may be off by up to one frame of
    // 1/60 second.
    EXPECT_NEAR(game->time().time() - jumped_at, 0.7, 1.0 / 60 + 1e-6);
    EXPECT_FLOAT_EQ(rb->velocity.y, -6);
    // With a high jump in progress there is no push.
    touch("Ground");
    // The landing just above is needed, since the first jump used up the permission.
    ctl()->BTNJUMP();
    ctl()->highjump = true;
    // Neither the jump speed of 9 nor the push of -6, so an unchanged 3 after 0.8 seconds shows
    // that the push at 0.7 was skipped.
    rb->set_velocity({0, 3, 0});
    run_for(0.8);
    EXPECT_FLOAT_EQ(rb->velocity.y, 3);
}

// The number starts at 1 and wraps from 4 to 0, not to 1. Both 0 and 1 show the first camera, so
// it stays on for two presses in a row.
TEST_F(PlayerControlFpsTest, CameraNumberSequence) {
    load_scene(runner_scene());
    step(1);
    std::vector<int> seen;
    std::vector<std::string> shown;
    for (int i = 0; i < 6; ++i) {
        ctl()->BTN_GANTTI_CAMERA();
        seen.push_back(ctl()->cameranomor);
        std::string on;
        // Index 5 of "Cam/C1" is the digit. Collecting the digit of each active camera means two
        // cameras left on together would show up as a longer string.
        for (const char* c : {"Cam/C1", "Cam/C2", "Cam/C3", "Cam/C4"})
            if (find(c)->active_self()) on += c[5];
        shown.push_back(on);
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 0, 1, 2}));
    EXPECT_EQ(shown, (std::vector<std::string>{"2", "3", "4", "1", "1", "2"}));
}

// The same ground contact restores the jump in the test above. Here the linked controller on the
// other character is enabled, so the contact is ignored and the jump stays used up.
TEST_F(PlayerControlFpsTest, TriggersIgnoredWhileTheOtherControllerIsEnabled) {
    load_scene(runner_scene());
    step(1);
    component<PlayerControlFps>("Other")->set_enabled(true);
    ctl()->BTNJUMP();
    touch("Ground");
    EXPECT_FALSE(ctl()->bisaloncat);
}

}  // namespace
}  // namespace kedai::test
