/*
 * Drives an AI partner next to a player, frame by frame, and checks walking, stopping, jumping,
 * reviving, dying and skipping. Contacts are injected with dispatch_contact, so no test waits for
 * physics to bring bodies together. The two characters share state through records: one side
 * raises a flag and the other answers in its own update. The player updates before the partner, so
 * an exchange between them can need two frames. Each test first steps one frame, which places the
 * partner at the respawn point.
 */
#include <gtest/gtest.h>

#include "engine/components/Physics.h"
#include "engine/components/Rendering.h"
#include "player/PlayerControlFps.h"
#include "player/Player_AI_mode.h"
#include "support/GameFixture.h"

namespace kedai::test {
namespace {

using nlohmann::json;

// A player and an AI partner on kinematic bodies, so only the components move them.
json pair_scene() {
    auto body = json{{"type", "Rigidbody"}, {"is_kinematic", true}, {"use_gravity", false}};
    // Both characters need this child, since the walking animation is read from the Animator on
    // "Model".
    auto model = json::array({{{"name", "Model"}, {"components", json::array({{{"type", "Animator"}}})}}});
    return {
        {"name", "duo"},
        {"templates", {{"GameOver", {{"name", "GameOverPanel"}}}}},
        {"objects",
         json::array(
             {{{"name", "Player"},
               {"tag", "PLAYER"},
               {"position", {0, 1, 0}},
               {"components", json::array({body,
                                           {{"type", "PlayerControlFps"},
                                            {"script_player_lain", {{"object", "OtherCtl"}, {"component", "PlayerControlFps"}}},
                                            {"PANELGAMEOVER", {{"template", "GameOver"}}}}})},
               {"children", model}},
              {{"name", "OtherCtl"},
               {"components",
                json::array({{{"type", "PlayerControlFps"},
                              {"enabled", false},
                              {"script_player_lain", {{"object", "Player"}, {"component", "PlayerControlFps"}}}}})}},
              {{"name", "Partner"},
               {"position", {0, 1, -10}},
               {"components", json::array({body,
                                           {{"type", "Player_AI_mode"},
                                            {"script_AI_player_lain", {{"object", "OtherAi"}, {"component", "Player_AI_mode"}}},
                                            {"wayPoint", {{"object", "Waypoint"}}},
                                            {"PANELGAMEOVER", {{"template", "GameOver"}}}}})},
               {"children", model}},
              {{"name", "OtherAi"},
               {"components",
                json::array({{{"type", "Player_AI_mode"},
                              {"enabled", false},
                              {"script_AI_player_lain", {{"object", "Partner"}, {"component", "Player_AI_mode"}}}}})}},
              {{"name", "Waypoint"}, {"position", {0, 1, 40}}},
              {{"name", "Save"}, {"components", json::array({{{"type", "PlayerSave"}}})}},
              {{"name", "Marker"}, {"tag", "AI_JUMP"}},
              {{"name", "Ground"}, {"tag", "TANAH"}},
              {{"name", "Ravine"}, {"tag", "jurang"}}})}};
}

// Loads the scene for each test but steps no frame, so the placing frame is left to the test
// itself.
class PlayerAiModeTest : public GameFixture {
protected:
    // The base set-up has to come first, because the scene is loaded into the game it prepares.
    void SetUp() override {
        GameFixture::SetUp();
        load_scene(pair_scene());
    }
    Player_AI_mode* ai() { return component<Player_AI_mode>("Partner"); }
    Object* partner() { return find("Partner"); }
    PlayerFlags& flags() { return records().PlayerControlFps; }
};

TEST_F(PlayerAiModeTest, FirstWalkingFrameAtSpeedFiveThenOneAndAHalf) {
    // The first frame places the partner beside the player's respawn point and walks once.
    const Vec3 a(0.5f, 3, 0.5f);
    // The start a is the player's position (0, 1, 0) plus the offset (0.5, 2, 0.5). Distance per
    // frame is speed * 3 * dt; with a dt of 1/60 that is 0.25 for the first frame and 0.075 for
    // the second.
    const float dt = game->options().dt;
    step(1);
    const Vec3 b = partner()->position();
    step(1);
    const Vec3 c = partner()->position();
    EXPECT_NEAR(glm::length(b - a), 5 * 3 * dt, 1e-4);
    EXPECT_NEAR(glm::length(c - b), 1.5f * 3 * dt, 1e-4);
    EXPECT_TRUE(component<Animator>("Partner/Model")->get_bool("jalan"));
}

// Two thresholds keep the partner from flickering between walking and standing. At 0.5 it stops,
// at 1.0 it lies between the limits and keeps its state, and at 1.6 it starts again.
TEST_F(PlayerAiModeTest, StopsWithinPointEightAndWalksAgainOnlyBeyondOneAndAHalf) {
    step(1);
    Object* wp = find("Waypoint");
    // The waypoint is placed relative to this position, so the distances hold wherever the first
    // frame put the partner.
    const Vec3 at = partner()->position();
    wp->set_position(at + Vec3(0, 0, 0.5f));
    step(1);
    EXPECT_TRUE(ai()->stop_follow);
    EXPECT_EQ(ai()->speed, 0);
    wp->set_position(at + Vec3(0, 0, 1.0f));
    step(3);
    // Exact equality is meant: a standing partner must not drift at all.
    EXPECT_EQ(partner()->position(), at) << "1 unit away after stopping: still standing";
    wp->set_position(at + Vec3(0, 0, 1.6f));
    step(1);
    EXPECT_FALSE(ai()->stop_follow);
    step(2);  // the first walking frame still has the standing speed 0
    EXPECT_GT(partner()->position().z, at.z);
}

TEST_F(PlayerAiModeTest, AJumpMarkerIsUsedOnceAndRemoved) {
    step(1);
    auto* rb = component<Rigidbody>("Partner");
    // The handler runs inside this call, so the upward speed 9 is visible before a frame moves the
    // body.
    game->world().dispatch_contact(*partner(), *find("Marker"), ContactKind::TriggerEnter);
    EXPECT_EQ(rb->velocity.y, 9);
    // Cleared by the jump and set again by ground contact, so a second jump has to wait for a
    // landing.
    EXPECT_FALSE(ai()->bisaloncat);
    // The marker is looked up after a frame, when its removal has taken effect.
    step(1);
    EXPECT_EQ(find("Marker"), nullptr);
    game->world().dispatch_contact(*partner(), *find("Ground"), ContactKind::CollisionEnter);
    EXPECT_TRUE(ai()->bisaloncat);
    EXPECT_TRUE(ai()->IsGround);
}

TEST_F(PlayerAiModeTest, ReviveHandshakePlacesThePartnerAndEndsThePlayersRevive) {
    step(1);
    flags().saveposX = 10;
    flags().saveposY = 0;
    flags().saveposZ = 20;
    // Frame one: the player sees no acknowledgement and leaves BANGKIT set, then the partner moves
    // and sets AI_sudahbangkit. Frame two: the player sees it and clears both flags. Clearing
    // BANGKIT in frame one would end the revive before the partner had seen it.
    flags().BANGKIT = true;
    step(1);
    EXPECT_TRUE(flags().BANGKIT) << "the player ran first: the partner had not acknowledged yet";
    EXPECT_TRUE(records().Player_AI_mode.AI_sudahbangkit);
    step(1);
    EXPECT_FALSE(flags().BANGKIT) << "ended once the partner acknowledged it";
    EXPECT_FALSE(records().Player_AI_mode.AI_sudahbangkit);
    // The player lands 2 above the saved point: (10, 0, 20) becomes (10, 2, 20).
    EXPECT_EQ(find("Player")->position(), Vec3(10, 2, 20));
    // The partner was placed at (+0.5, +2, +0.5) and may have walked one frame since.
    const Vec3 p = partner()->position();
    EXPECT_NEAR(p.x, 10.5f, 0.1f);
    EXPECT_NEAR(p.y, 2.0f, 0.1f);
    EXPECT_NEAR(p.z, 20.5f, 0.2f);
}

TEST_F(PlayerAiModeTest, RavinesKillThePartnerAndGateThePlayersPanel) {
    step(1);
    game->world().dispatch_contact(*partner(), *find("Ravine"), ContactKind::CollisionEnter);
    // The second contact stands for a body touching the ravine again while already dead; neither
    // the death count nor the panel may repeat.
    game->world().dispatch_contact(*partner(), *find("Ravine"), ContactKind::CollisionEnter);
    EXPECT_FALSE(records().Player_AI_mode.bisajalan);
    EXPECT_EQ(records().PlayerSave.saveDEAD, 1) << "counted once";
    EXPECT_EQ(count_named("GameOverPanel"), 1) << "the player was alive: the panel shows";
    EXPECT_EQ(game->log().lines().back().text, "AI DEAD");
    // With the partner dead, the player's own fall shows no second panel.
    auto* ctl = component<PlayerControlFps>("Player");
    // The player is taken off the ground before the contact, as in a real fall.
    ctl->IsGround = false;
    game->world().dispatch_contact(*find("Player"), *find("Ravine"), ContactKind::TriggerEnter);
    // The death still counts; only the panel is held back.
    EXPECT_EQ(records().PlayerSave.saveDEAD, 2);
    EXPECT_EQ(count_named("GameOverPanel"), 1);
}

TEST_F(PlayerAiModeTest, SkipMovesThePartnerToTheNextPosition) {
    step(1);
    auto& save = records().PlayerSave;
    save.posisi_x(3) = 7;
    save.posisi_y(3) = 8;
    save.posisi_z(3) = 9;
    // With 2 checkpoints counted, the target is position 3, the one filled above.
    save.LEVELBERAPASEKARANG = 2;
    records().Player_AI_mode.SKIPLEVEL_PLAYER = true;
    // A frame of zero length makes every walking distance 0, so the position can be compared
    // exactly. The partner lands on the point itself, without the height added in a revive.
    game->frame(0);  // no walking in this frame
    EXPECT_EQ(partner()->position(), Vec3(7, 8, 9));
    EXPECT_FALSE(records().Player_AI_mode.SKIPLEVEL_PLAYER);
}

}  // namespace
}  // namespace kedai::test
