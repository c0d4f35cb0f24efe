/*
 * Drives a runner through a small hand-built level and checks what contacts, restarts, revives and
 * reward panels do to money, saved progress and the interstitial request. The fixture loads the
 * level and steps once; tests then send contacts straight to the objects, so no body has to move
 * into a volume. Results are often read twice, from the live records and from the stored
 * preferences, because a payment or a checkpoint must reach both. The checkpoint tests also depend
 * on simulated time and on matching enter, exit and lost contacts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/components/Physics.h"
#include "engine/components/Rendering.h"
#include "player/PlayerControlFps.h"
#include "player/PlayerObjects.h"
#include "player/Reward_Checkpoint.h"
#include "support/GameFixture.h"

namespace kedai::test {
namespace {

using nlohmann::json;

// The level name "lvl" is also the ending of the per-level preference keys read by the tests, such
// as saveDEADlvl, so the two must change together. UANG and LEVELBERAPASEKARANG carry no such
// ending.
json level_scene(json extra = json::object()) {
    json ctl = {{"type", "PlayerControlFps"},
                {"script_player_lain", {{"object", "Other"}, {"component", "PlayerControlFps"}}},
                {"PANELGAMEOVER", {{"template", "GameOver"}}},
                {"PANELNATIVEADS", {{"object", "Native"}}},
                {"PANELWIN", {{"object", "Win"}}},
                {"CANVAS_CHECKPOINT_REWARD", {{"template", "Reward"}}},
                {"efekCHECKPOINT", {{"template", "Effect"}}},
                {"iniHARD", true}};
    // Merged after the defaults, so a key in extra replaces the default of the same name.
    for (auto& [k, v] : extra.items()) ctl[k] = v;
    // The reward component finds this text by the path RewardPanel/Total, so both names must stay
    // in step with that reference.
    json reward_text = {{"name", "Total"}, {"components", json::array({{{"type", "Text"}}})}};
    return {{"name", "lvl"},
            {"templates",
             {{"GameOver", {{"name", "GameOverPanel"}}},
              {"Reward",
               {{"name", "RewardPanel"},
                {"components", json::array({{{"type", "Reward_Checkpoint"},
                                             {"TOTALHADIAH", {{"object", "RewardPanel/Total"}, {"component", "Text"}}}}})},
                {"children", json::array({reward_text})}}},
              {"Effect", {{"name", "Effect"}}}}},
            {"objects", json::array({controlled_player(ctl, {0, 1, 0}),
                                     idle_partner(),
                                     {{"name", "Save"}, {"components", json::array({{{"type", "PlayerSave"}}})}},
                                     {{"name", "Native"}, {"active", false}},
                                     {{"name", "Win"}, {"active", false}},
                                     {{"name", "Ground"}, {"tag", "TANAH"}},
                                     {{"name", "Ravine"}, {"tag", "jurang"}},
                                     {{"name", "Enemy"}, {"tag", "enemy"}},
                                     {{"name", "Checkpoint"}, {"tag", "CHECKPOINT"}, {"position", {0, 1, 20}}},
                                     {{"name", "Finish"}, {"tag", "FINISH"}},
                                     {{"name", "Coin"},
                                      {"components", json::array({{{"type", "Rigidbody"}, {"use_gravity", false}},
                                                                  {{"type", "checkpoint"}, {"scorepoint", true}}})}},
                                     {{"name", "Collector"}, {"tag", "Player"}}})}};
}

class LevelProgressTest : public GameFixture {
protected:
    // The step lets the components start before a test touches anything. A test that calls
    // make_game gives up this world and has to load and step again.
    void SetUp() override {
        GameFixture::SetUp();
        load_scene(level_scene());
        step(1);
    }
    PlayerControlFps* ctl() { return component<PlayerControlFps>("Player"); }
    Object* player() { return find("Player"); }
    // The player is the receiving side. Nothing sends the matching exit by itself, so a test that
    // wants the touch to end must call leave once for each enter.
    void touch(const std::string& name) { game->world().dispatch_contact(*player(), *find(name), ContactKind::TriggerEnter); }
    void leave(const std::string& name) { game->world().dispatch_contact(*player(), *find(name), ContactKind::TriggerExit); }
    // The pair ended because the volume switched a collider off.
    void lose(const std::string& name) { game->world().dispatch_contact(*player(), *find(name), ContactKind::TriggerLost); }
    PlayerFlags& flags() { return records().PlayerControlFps; }
    PlayerSaveRecord& save() { return records().PlayerSave; }
    int money() { return records().PlayerInventory.UANG; }
};

// The second contact pays nothing because the level is already finished. The restart opens it
// again, so the total goes 50, 50, 100.
TEST_F(LevelProgressTest, FinishPaysOnceAndAgainAfterARestart) {
    touch("Finish");
    touch("Finish");
    EXPECT_EQ(money(), 50);
    EXPECT_EQ(prefs().get_int("UANG", 0), 50);
    EXPECT_EQ(prefs().get_int("savelvl", 0), 100);
    EXPECT_TRUE(find("Win")->active_self());
    EXPECT_TRUE(flags().PLAYERSUDAHFINISH);
    ctl()->PLAYERrestartgame();
    touch("Finish");
    EXPECT_EQ(money(), 100);
}

TEST_F(LevelProgressTest, PayAddsToTheStoredMoneyInALevelWithoutAStall) {
    // The prize is random, so the case reports what the panel drew instead of a fixed amount. The
    // template is looked up when the lambda runs, which places the panel in the game built for
    // that case.
    auto claim = [&] {
        auto* r = game->world().instantiate(Prefab(game->world().find_template("Reward")))->get_component<Reward_Checkpoint>();
        r->CLAIM_REWARD();
        return r->jumlahcoin;
    };
    struct Case {
        const char* name;
        std::function<int()> pay;  // returns what it paid
    } cases[] = {{"Finish",
                  [&] {
                      touch("Finish");
                      return 50;
                  }},
                 {"Checkpoint",
                  [&] {
                      touch("Checkpoint");
                      return 1;
                  }},
                 {"reward claimed", claim}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        make_game();
        // Stored before the scene loads, so the level has to pick the sum up from the preferences.
        // A payment that started from zero would leave 50 after the finish instead of 550.
        prefs().set_int("UANG", 500);
        load_scene(level_scene());
        step(1);
        const int paid = c.pay();
        EXPECT_EQ(money(), 500 + paid);
        EXPECT_EQ(prefs().get_int("UANG", 0), 500 + paid);
    }
}

// The finished flag is still set when the next scene loads, and the new level must clear it
// without a restart. Otherwise its finish would count as a repeat and the money would stay at 50.
TEST_F(LevelProgressTest, EveryLevelOfARunStartsUnfinished) {
    touch("Finish");
    ASSERT_TRUE(flags().PLAYERSUDAHFINISH);
    save().detik = 7;
    load_scene(level_scene(), "next.json");  // the next level, same run, no restart
    step(1);
    EXPECT_FALSE(flags().PLAYERSUDAHFINISH);
    touch("Finish");
    EXPECT_EQ(money(), 100) << "the second finish pays too";
    EXPECT_TRUE(flags().PLAYERSUDAHFINISH);
}

// Finishing level n stores n + 1 under the key for that level: a choice of 2 writes level3 = 3.
// With no choice stored the result is the same as for level 1.
TEST_F(LevelProgressTest, FinishUnlocksTheLevelAfterTheChosenOne) {
    struct Case {
        int chosen;  // 0: nothing chosen at the select screen
        const char* key;
        int value;
    } cases[] = {{0, "level2", 2}, {1, "level2", 2}, {2, "level3", 3}, {4, "level5", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        make_game();
        if (c.chosen) prefs().set_int("selectlevel", c.chosen);
        load_scene(level_scene());
        step(1);
        touch("Finish");
        EXPECT_EQ(prefs().get_int(c.key, 0), c.value);
    }
}

// Lower is better, and each value is compared alone, not as one combined time. The second run
// takes 7 minutes 10 seconds against 5 minutes 30, yet its 10 still replaces the best seconds
// while the best minutes stay at 5.
TEST_F(LevelProgressTest, BestValuesAreDecidedSeparately) {
    struct Run {
        int detik, minutes, deaths;
        int best_detik, best_minutes, best_deaths;
    };
    const Run runs[] = {
        {30, 5, 2, 30, 5, 2},  // the first finish records all three
        {10, 7, 3, 10, 5, 2},  // fewer seconds only
        {50, 4, 1, 10, 4, 1},  // fewer minutes and deaths, more seconds
    };
    for (const Run& r : runs) {
        // Must come before the values are set: the restart resets the counters, and it also
        // reopens the finish, without which the later runs would record nothing.
        ctl()->PLAYERrestartgame();
        save().detik = r.detik;
        save().saveSCOREtimer = r.minutes;
        save().saveDEAD = r.deaths;
        touch("Finish");
        EXPECT_EQ(save().saveHIGHSCOREdetik, r.best_detik);
        EXPECT_EQ(save().saveHIGHSCOREtimer, r.best_minutes);
        EXPECT_EQ(save().saveHIGHSCOREDEAD, r.best_deaths);
        EXPECT_EQ(prefs().get_int("saveHIGHSCOREdetiklvl", -1), r.best_detik);
        EXPECT_EQ(prefs().get_int("saveHIGHSCOREtimerlvl", -1), r.best_minutes);
        EXPECT_EQ(prefs().get_int("saveHIGHSCOREDEADlvl", -1), r.best_deaths);
    }
}

// The ground contact makes the first ravine contact harmless. Once off the ground, the first one
// counts a death and stops the runner; the second finds it already down and adds neither a death,
// a trigger nor a panel.
TEST_F(LevelProgressTest, RavineIgnoredOnGroundAndCountedOnceBeforeARevive) {
    touch("Ground");
    touch("Ravine");
    EXPECT_EQ(save().saveDEAD, 0);
    EXPECT_TRUE(flags().bisajalan);
    // Cleared by hand in place of an exit contact from the ground.
    ctl()->IsGround = false;
    touch("Ravine");
    touch("Ravine");
    EXPECT_EQ(save().saveDEAD, 1);
    EXPECT_EQ(prefs().get_int("saveDEADlvl", 0), 1);
    EXPECT_FALSE(flags().bisajalan);
    EXPECT_EQ(component<Animator>("Player/Model")->trigger_count("dead"), 1);
    // No AI runner in this level: the game-over panel shows once.
    EXPECT_EQ(count_named("GameOverPanel"), 1);
    EXPECT_TRUE(find("Native")->active_self());
}

// An enemy puts the runner exactly on the respawn point and counts no death. A revive after a
// ravine places it 2 units higher, so y = 4 becomes 6.
TEST_F(LevelProgressTest, ReviveAboveTheRespawnPointEnemyExactlyAtIt) {
    flags().saveposX = 3;
    flags().saveposY = 4;
    flags().saveposZ = 5;
    touch("Enemy");
    EXPECT_EQ(player()->position(), Vec3(3, 4, 5));
    EXPECT_EQ(save().saveDEAD, 0) << "nothing is counted";
    // Without this a grounded runner would ignore the ravine, and there would be no death to
    // revive from.
    ctl()->IsGround = false;
    touch("Ravine");
    // The flag is only a request; the revive itself happens during the next step.
    flags().BANGKIT = true;
    step(1);
    EXPECT_EQ(player()->position(), Vec3(3, 6, 5));
    EXPECT_TRUE(flags().bisajalan);
    EXPECT_TRUE(ctl()->bisaloncat);
    EXPECT_FALSE(find("Native")->active_self());
    EXPECT_TRUE(records().ADMOBFULLSETTING.SHOW_INTER);
    EXPECT_TRUE(component<Animator>("Player/Model")->trigger_set("hidup"));
}

// The request must be used up by the first step. If it stayed set, each later frame would revive
// again and add another line to the debug text.
TEST_F(LevelProgressTest, WithoutAnAiRunnerTheReviveEndsAfterOnePass) {
    flags().BANGKIT = true;
    step(1);
    EXPECT_FALSE(flags().BANGKIT);
    // Emptied after the first pass, since a revive asks for an interstitial itself and only lines
    // from later frames matter here.
    records().ADMOBFULLSETTING.Debugtext.clear();
    step(5);
    EXPECT_EQ(records().ADMOBFULLSETTING.Debugtext, "") << "no interstitial request per frame";
}

// The request is held in two records, and one step must clear both.
TEST_F(LevelProgressTest, WithoutAnAiRunnerASkipLeavesNoRequestForTheNextLevel) {
    records().PlayerControlFps.SKIPLEVEL_PLAYER = true;
    records().Player_AI_mode.SKIPLEVEL_PLAYER = true;
    step(1);
    EXPECT_FALSE(records().PlayerControlFps.SKIPLEVEL_PLAYER);
    EXPECT_FALSE(records().Player_AI_mode.SKIPLEVEL_PLAYER);
}

TEST_F(LevelProgressTest, ScoreCoinCountsForTheCapitalisedPlayerTagAndJumps) {
    Object* coin = find("Coin");
    // Accepts whole-number spots only: x from 20 to 39, y fixed at 20, z from -100 to 799. That is
    // 20 x 900 = 18000 places, so a jump back to the same one is unlikely.
    auto in_band = [](Vec3 p) {
        return p.x >= 20 && p.x <= 39 && p.x == std::floor(p.x) && p.y == 20 && p.z >= -100 && p.z <= 799 &&
               p.z == std::floor(p.z);
    };
    EXPECT_TRUE(in_band(coin->position())) << "placed at random when activated";
    // The coin is the receiving side here, so its own component judges the tag of whoever touches
    // it. The comparison is case-sensitive: "PLAYER" scores nothing, "Player" scores one.
    game->world().dispatch_contact(*coin, *player(), ContactKind::TriggerEnter);
    EXPECT_EQ(save().highscoresave, 0) << "\"PLAYER\" is not the coin's tag";
    const Vec3 before = coin->position();
    game->world().dispatch_contact(*coin, *find("Collector"), ContactKind::TriggerEnter);
    EXPECT_EQ(save().highscoresave, 1);
    EXPECT_EQ(prefs().get_int("highscoresave", 0), 1);
    EXPECT_TRUE(in_band(coin->position()));
    EXPECT_NE(coin->position(), before);
}

// The number in the line is not always the counter left behind. With only the second source ready
// the line says 1 and the counter ends at 0; with neither ready both are 2. The cases share one
// game, so each starts from the counter the previous one left.
TEST_F(LevelProgressTest, ShowInterDebugLines) {
    struct Case {
        bool admob, unity;
        int interval;
        const char* line;
    };
    const Case cases[] = {
        {true, true, 0, "\ninterval inter = 0 showw admob inter"},
        {false, true, 0, "\ninterval inter = 1 showw unity inter"},
        {false, false, 2, "\ninterval inter = 2 admob & unity is not ready"},
    };
    for (const Case& c : cases) {
        auto& ad = records().ADMOBFULLSETTING;
        ad.Debugtext.clear();
        // Lowered before each case so that the last check proves this call raised it, even when
        // neither source is ready.
        ad.SHOW_INTER = false;
        ad.admob_inter_isload = c.admob;
        ad.unityads_inter_isreadytoshow = c.unity;
        ctl()->SHOWINTER();
        EXPECT_EQ(ad.Debugtext, c.line);
        EXPECT_EQ(flags().intervalinter, c.interval);
        EXPECT_TRUE(ad.SHOW_INTER);
    }
}

// A restart zeroes the stored counters of this level and moves the runner to its stored start. The
// deaths of another level and the checkpoint count, here 7 and 4, must survive.
TEST_F(LevelProgressTest, RestartResetsThisLevelsCountersOnly) {
    prefs().set_int("saveDEADother", 7);
    save().saveDEAD = 3;
    save().detik = 40;
    save().saveSCOREtimer = 2;
    save().LEVELBERAPASEKARANG = 4;
    player()->set_position({9, 9, 9});
    ctl()->PLAYERrestartgame();
    EXPECT_EQ(player()->position(), Vec3(0, 1, 0)) << "back at the stored start";
    EXPECT_EQ(prefs().get_int("saveDEADlvl", -1), 0);
    EXPECT_EQ(prefs().get_int("detiklvl", -1), 0);
    EXPECT_EQ(prefs().get_int("saveSCOREtimerlvl", -1), 0);
    EXPECT_EQ(prefs().get_int("saveDEADother", -1), 7);
    EXPECT_EQ(save().LEVELBERAPASEKARANG, 4);
    EXPECT_EQ(prefs().get_float("saveposZlvl", -1), 0);
}

// Two rules meet here. The lock limits how often the checkpoint count and the respawn point
// advance, while money is paid for each separate touch: two quick touches give a count of 1 but 2
// coins. After another 1.1 seconds the next touch counts again and moves the respawn point.
TEST_F(LevelProgressTest, CheckpointLockCountsOncePerSecondButPaysEveryTouch) {
    run_for(1.1);  // the start lock has run out
    player()->set_position({1, 2, 3});
    player()->set_rotation(quat_from_euler({0, 30, 0}));
    touch("Checkpoint");
    leave("Checkpoint");
    touch("Checkpoint");
    leave("Checkpoint");
    EXPECT_EQ(save().LEVELBERAPASEKARANG, 1);
    EXPECT_EQ(money(), 2);
    EXPECT_EQ(flags().saveposX, 1);
    // Every key the checkpoint stores, as the game holds it.
    const Vec3 at = player()->position();
    // The fallback of -1000 lies far from the values used here, so a key that was never written
    // fails the comparison.
    for (const auto& [key, value] : {std::pair<const char*, float>{"saveposXlvl", at.x},
                                     {"saveposYlvl", at.y},
                                     {"saveposZlvl", at.z},
                                     {"saverotYlvl", player()->euler().y}})
        EXPECT_EQ(prefs().get_float(key, -1000), value) << key;
    EXPECT_NEAR(prefs().get_float("saverotYlvl", 0), 30, 1e-3);
    EXPECT_EQ(prefs().get_int("UANG", -1), money());
    EXPECT_EQ(count_named("RewardPanel"), 1) << "the stored counter starts at 1: the reward panel";
    EXPECT_EQ(prefs().get_int("interval_checkpoint", -1), 0);
    run_for(1.1);
    player()->set_position({4, 2, 3});
    touch("Checkpoint");
    leave("Checkpoint");
    EXPECT_EQ(save().LEVELBERAPASEKARANG, 2);
    EXPECT_EQ(prefs().get_int("LEVELBERAPASEKARANG", 0), 2);
    EXPECT_EQ(flags().saveposX, 4);
    // A negative counter shows the effect and counts up.
    run_for(1.1);
    ctl()->interval_checkpoint = -2;
    touch("Checkpoint");
    EXPECT_EQ(count_named("Effect"), 1);
    EXPECT_EQ(ctl()->interval_checkpoint, -1);
}

// A touch lasts while at least one collider pair is live. The pairs go 1, 2, then 1 after the
// first leave, 2 after the re-entry and 0 after two more leaves; only then can a touch pay again.
TEST_F(LevelProgressTest, OneCheckpointTouchPaysOnceThroughSeveralColliders) {
    run_for(1.1);
    // Body and trigger volume of the runner, each against the volume: two enters, one touch.
    touch("Checkpoint");
    touch("Checkpoint");
    EXPECT_EQ(money(), 1);
    EXPECT_EQ(save().LEVELBERAPASEKARANG, 1);
    leave("Checkpoint");
    touch("Checkpoint");  // one collider still inside: the same touch
    EXPECT_EQ(money(), 1);
    leave("Checkpoint");
    leave("Checkpoint");
    run_for(1.1);
    touch("Checkpoint");  // a new touch
    EXPECT_EQ(money(), 2);
    EXPECT_EQ(save().LEVELBERAPASEKARANG, 2);
}

// A lost contact is not an exit. When the last live pair is lost, the touch stays open until a
// real leave, so reaching the box of the same volume pays nothing more.
TEST_F(LevelProgressTest, AMarkerSwitchingItsColliderOffDoesNotEndTheTouch) {
    run_for(1.1);
    Object* volume = find("Checkpoint");
    auto* sphere = volume->add_component<SphereCollider>();
    volume->add_component<BoxCollider>();
    touch("Checkpoint");  // the sphere
    ASSERT_EQ(money(), 1);
    sphere->set_enabled(false);
    lose("Checkpoint");   // the switched-off sphere ends its pair
    touch("Checkpoint");  // the runner reaches the box: the same touch
    EXPECT_EQ(money(), 1);
    EXPECT_EQ(save().LEVELBERAPASEKARANG, 1);
    leave("Checkpoint");  // out of the box: the touch ends
    run_for(1.1);
    touch("Checkpoint");
    EXPECT_EQ(money(), 2);
}

// The counterpart of the test above: here the box pair is still live when the sphere is lost, so
// nothing needs holding open. If the touch were held anyway, the leave would not end it and the
// next touch would go unpaid.
TEST_F(LevelProgressTest, ASwitchOffWhileOtherPairsLiveHoldsNoLaterLeave) {
    run_for(1.1);
    Object* volume = find("Checkpoint");
    auto* sphere = volume->add_component<SphereCollider>();
    volume->add_component<BoxCollider>();
    touch("Checkpoint");  // the sphere
    touch("Checkpoint");  // the box
    ASSERT_EQ(money(), 1);
    sphere->set_enabled(false);
    lose("Checkpoint");   // the sphere's pair; the box's is still live
    leave("Checkpoint");  // out of the box: the runner has left
    run_for(1.1);
    touch("Checkpoint");
    EXPECT_EQ(money(), 2) << "a new touch";
    EXPECT_EQ(save().LEVELBERAPASEKARANG, 2);
}

// The revive drops the runner into the volume where its respawn point was saved. That contact
// belongs to the old touch and pays nothing; leaving ends it, and the next entry pays as usual.
TEST_F(LevelProgressTest, FallingBackOntoTheRespawnPointIsNoNewCheckpointTouch) {
    run_for(1.1);
    player()->set_position({0, 1, 19.5f});
    touch("Checkpoint");
    leave("Checkpoint");
    ASSERT_EQ(money(), 1);
    ctl()->IsGround = false;
    touch("Ravine");
    // Outlasts the checkpoint lock, so an unchanged count after the revive cannot be put down to
    // the lock.
    run_for(1.1);
    flags().BANGKIT = true;
    step(1);
    EXPECT_EQ(player()->position(), Vec3(0, 3, 19.5f));
    touch("Checkpoint");  // the revived runner drops back into the volume
    EXPECT_EQ(money(), 1);
    EXPECT_EQ(save().LEVELBERAPASEKARANG, 1);
    leave("Checkpoint");
    run_for(1.1);
    touch("Checkpoint");  // walking through it again is a touch like any other
    EXPECT_EQ(money(), 2);
    EXPECT_EQ(save().LEVELBERAPASEKARANG, 2);
}

// The first draw, 1 to 99, picks the band: up to 80 gives 1 or 2 coins, 81 to 92 gives 1 to 3, and
// 94 to 99 gives 2 to 4. The value 93 belongs to no band and must still pay 1. An even spread
// would hit it about 400 / 99, or four times.
TEST_F(LevelProgressTest, RewardBandsThroughTheSeededGenerator) {
    // Each shown panel draws from the one generator; the prize must fall in its band.
    int seen93 = 0;
    for (int i = 0; i < 400; ++i) {
        // The prize and its text are read without a step in between, so both must be set while the
        // panel is being instantiated.
        auto* panel = game->world().instantiate(Prefab(game->world().find_template("Reward")));
        auto* r = panel->get_component<Reward_Checkpoint>();
        const int g = r->randomgacha;
        ASSERT_GE(g, 1);
        ASSERT_LE(g, 99);
        if (g <= 80) EXPECT_TRUE(r->randomcoin >= 1 && r->randomcoin <= 2) << g;
        else if (g <= 92) EXPECT_TRUE(r->randomcoin >= 1 && r->randomcoin <= 3) << g;
        else if (g == 93) {
            ++seen93;
            EXPECT_EQ(r->randomcoin, 1) << "no band: the old 0 becomes 1";
        } else EXPECT_TRUE(r->randomcoin >= 2 && r->randomcoin <= 4) << g;
        EXPECT_EQ(r->jumlahcoin, r->randomcoin);
        EXPECT_EQ(panel->find_descendant("Total")->get_component<Text>()->text, "+" + std::to_string(r->jumlahcoin));
    }
    EXPECT_GT(seen93, 0) << "some seed draws 93";
}

// The waiting time of 41 has passed the limit of 40, so claiming pays the prize and also raises
// the interstitial request. The time then returns to 0, which starts the wait afresh.
TEST_F(LevelProgressTest, ClaimRewardPaysAndRequestsAnOverdueInterstitial) {
    auto* panel = game->world().instantiate(Prefab(game->world().find_template("Reward")));
    auto* r = panel->get_component<Reward_Checkpoint>();
    auto& ad = records().ADMOBFULLSETTING;
    ad.detik_interval = 41;
    ad.detik_interval_inter = 40;
    r->CLAIM_REWARD();
    EXPECT_EQ(money(), r->jumlahcoin);
    EXPECT_EQ(prefs().get_int("UANG", -1), money());
    EXPECT_TRUE(ad.SHOW_INTER);
    EXPECT_EQ(ad.detik_interval, 0);
    EXPECT_EQ(ad.Debugtext, "\nDETIKWAKTU >60 lsg show inter karna belom show dari tadi");
}

}  // namespace
}  // namespace kedai::test
