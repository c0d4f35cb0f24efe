/*
 * Checks the skill, kick, skip, shop and summon buttons by calling their handlers or clicking them
 * and then reading bodies, animators, records and stored charges. Most tests loop over a table of
 * cases, with the handler held as a member function pointer. Charges live in the store under
 * "save_skill" plus a number and are mirrored into the player flags when a skill is used. A skip
 * passes through several parts: the ad reward becomes skip flags at the button, and the runner
 * acts on its flag in its own update. Where cases share one game, the loop body has to undo what
 * the case before it left behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/components/Physics.h"
#include "engine/components/Rendering.h"
#include "engine/components/Ui.h"
#include "player/BTNSummon.h"
#include "player/ButtonSummon.h"
#include "player/PlayerControlFps.h"
#include "player/btn_summon.h"
#include "player/buttonSKILL.h"
#include "player/button_skiplevel_rewardvideo.h"
#include "player/shop_skill.h"
#include "support/GameFixture.h"

namespace kedai::test {
namespace {

using nlohmann::json;

// Without a type the reference names the object itself, as for a panel to switch off; with one it
// names a component on that object.
json ref(const std::string& path, const std::string& type = "") {
    json r = {{"object", path}};
    if (!type.empty()) r["component"] = type;
    return r;
}

// A runner on a body without gravity, five summon templates, a ground to land on.
json runner_scene() {
    json ctl = {{"type", "PlayerControlFps"}, {"script_player_lain", ref("Other", "PlayerControlFps")}};
    // The numbers tie three names together: field SUMMON_skill_3 uses template "S3", whose clones
    // are called "Summon3". Tests count clones by that last name.
    for (int n = 1; n <= 5; ++n) ctl["SUMMON_skill_" + std::to_string(n)] = {{"template", "S" + std::to_string(n)}};
    json templates = json::object();
    for (int n = 1; n <= 5; ++n) templates["S" + std::to_string(n)] = {{"name", "Summon" + std::to_string(n)}};
    return {
        {"name", "lvl"},
        {"templates", templates},
        {"objects",
         json::array({{{"name", "Player"},
                       {"tag", "PLAYER"},
                       {"position", {1, 2, 3}},
                       {"components", json::array({{{"type", "Rigidbody"}, {"use_gravity", false}}, ctl})},
                       {"children", json::array({{{"name", "Model"}, {"components", json::array({{{"type", "Animator"}}})}}})}},
                      {{"name", "Other"},
                       {"components", json::array({{{"type", "PlayerControlFps"},
                                                    {"enabled", false},
                                                    {"script_player_lain", ref("Player", "PlayerControlFps")}}})}},
                      {{"name", "Ground"}, {"tag", "TANAH"}}})}};
}

class SkillsTest : public GameFixture {
protected:
    PlayerControlFps* ctl() { return component<PlayerControlFps>("Player"); }
    Object* player() { return find("Player"); }
    Rigidbody* body() { return component<Rigidbody>("Player"); }
    Animator* anim() { return component<Animator>("Player/Model"); }
    PlayerFlags& flags() { return records().PlayerControlFps; }
    // The default -99 is no charge used here, so a key that was never written cannot pass for 0 or
    // -1.
    int charge(int n) { return prefs().get_int("save_skill" + std::to_string(n), -99); }
    void set_charge(int n, int v) { prefs().set_int("save_skill" + std::to_string(n), v); }
    // The scene has no save component, so the health is set by hand. It must be set before the
    // step, because that frame derives hidup from it and some kicks need hidup.
    void load_runner() {
        load_scene(runner_scene());
        records().PlayerSave.DARAHplayer = 100;
        step(1);
    }
};

// One row describes a skill by its handler, its charge number and the visible effect, so that one
// loop can test jumps and summons alike.
struct SkillCase {
    const char* op;
    void (PlayerControlFps::*fn)();
    int n;
    float velocity_y;    // NaN: velocity untouched
    const char* summon;  // "" : nothing cloned
};

TEST_F(SkillsTest, SkillsWithoutChargesDoNothingAndCostNothing) {
    const float none = std::nanf("");
    // SUMMON5 is the one row with both effects: it clones and also pushes the runner up at 6.
    const SkillCase cases[] = {
        {"doubleJUMP", &PlayerControlFps::BTN_SKILL_1_doubleJUMP, 1, 8, ""},
        {"HIGHJUMP", &PlayerControlFps::BTN_SKILL_2_HIGHJUMP, 2, 17, ""},
        {"SUMMON1", &PlayerControlFps::BTN_SKILL_1_SUMMON, 1, none, "Summon1"},
        {"SUMMON2", &PlayerControlFps::BTN_SKILL_2_SUMMON, 2, none, "Summon2"},
        {"SUMMON3", &PlayerControlFps::BTN_SKILL_3_SUMMON, 3, none, "Summon3"},
        {"SUMMON4", &PlayerControlFps::BTN_SKILL_4_SUMMON, 4, none, "Summon4"},
        {"SUMMON5", &PlayerControlFps::BTN_SKILL_5_SUMMON, 5, 6, "Summon5"},
    };
    load_runner();
    // Pointers into the records, indexed by n - 1, so the mirror of charge 3 is mirror[2].
    const int* mirror[] = {&flags().save_skill1, &flags().save_skill2, &flags().save_skill3, &flags().save_skill4,
                           &flags().save_skill5};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        // Both 0 and a negative charge count as empty, and neither may be changed by the attempt.
        for (int empty : {0, -1}) {
            set_charge(c.n, empty);
            // Speed and animation are reset first, so any change seen below comes from this press.
            body()->set_velocity({0, 0, 0});
            anim()->set_bool("jump", false);
            // Counted relative to now rather than against 0, since clones of earlier rounds may
            // still exist.
            const int clones = c.summon[0] ? count_named(c.summon) : 0;
            (ctl()->*c.fn)();
            // Summons appear after a short delay. Waiting 0.2 s, longer than the 0.15 s allowed
            // for the successful one below, would expose a clone that should not be made.
            run_for(0.2);
            EXPECT_EQ(charge(c.n), empty);
            EXPECT_EQ(*mirror[c.n - 1], empty) << "the charge is still read into the flag";
            EXPECT_EQ(body()->velocity.y, 0);
            EXPECT_FALSE(anim()->get_bool("jump"));
            if (c.summon[0]) {
                EXPECT_EQ(count_named(c.summon), clones);
            }
        }
        EXPECT_FALSE(ctl()->highjump);
        // With a charge the skill acts and costs one.
        set_charge(c.n, 3);
        const int clones = c.summon[0] ? count_named(c.summon) : 0;
        (ctl()->*c.fn)();
        // Read straight after the call, before a frame can change the speed.
        if (!std::isnan(c.velocity_y)) {
            EXPECT_EQ(body()->velocity.y, c.velocity_y);
        }
        EXPECT_EQ(charge(c.n), 2);
        EXPECT_EQ(*mirror[c.n - 1], 2);
        if (c.summon[0]) {
            run_for(0.15);
            ASSERT_EQ(count_named(c.summon), clones + 1);
        }
        // No landing happens in this loop, so the flag is cleared by hand; left set by HIGHJUMP,
        // it would fail the check in the next round.
        ctl()->highjump = false;
    }
}

TEST_F(SkillsTest, SecondHighJumpBeforeLandingDoesNothing) {
    load_runner();
    set_charge(2, 5);
    ctl()->BTN_SKILL_2_HIGHJUMP();
    EXPECT_EQ(body()->velocity.y, 17);
    EXPECT_TRUE(ctl()->highjump);
    EXPECT_TRUE(anim()->get_bool("jump"));
    // The 3 is a mark: a second jump would overwrite it with 17. The charges go 5 to 4, stay at 4
    // for the refused press, and drop to 3 after the landing.
    body()->set_velocity({0, 3, 0});
    ctl()->BTN_SKILL_2_HIGHJUMP();
    EXPECT_EQ(body()->velocity.y, 3);
    EXPECT_EQ(charge(2), 4);
    // Touching the ground clears highjump, which is what allows the next high jump.
    game->world().dispatch_contact(*player(), *find("Ground"), ContactKind::TriggerEnter);
    EXPECT_FALSE(ctl()->highjump);
    ctl()->BTN_SKILL_2_HIGHJUMP();
    EXPECT_EQ(body()->velocity.y, 17);
    EXPECT_EQ(charge(2), 3);
}

TEST_F(SkillsTest, DoubleJumpStopsTheDownwardPush) {
    load_runner();
    set_charge(1, 1);
    ctl()->BTNJUMP();
    // 0.3 s is inside the 0.7 s after which the jump pushes the runner down, so the routine is
    // still waiting and can be stopped.
    run_for(0.3);
    ASSERT_TRUE(ctl()->routine_running("jumpturun"));
    ctl()->BTN_SKILL_1_doubleJUMP();
    EXPECT_FALSE(ctl()->routine_running("jumpturun"));
    // Runs well past the 0.7 s, so a push that was still pending would show. The body has no
    // gravity, so the 8 stays unchanged.
    run_for(1.0);
    EXPECT_FLOAT_EQ(body()->velocity.y, 8) << "no push of -6 after the jump's 0.7 s";
    EXPECT_EQ(charge(1), 0);
}

TEST_F(SkillsTest, ASkillJumpMovesARunnerStandingStill) {
    const SkillCase cases[] = {
        {"doubleJUMP", &PlayerControlFps::BTN_SKILL_1_doubleJUMP, 1, 8, ""},
        {"HIGHJUMP", &PlayerControlFps::BTN_SKILL_2_HIGHJUMP, 2, 17, ""},
        {"SUMMON5", &PlayerControlFps::BTN_SKILL_5_SUMMON, 5, 6, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        // Loaded again for each skill, so that each starts from a runner that has not moved yet.
        load_runner();
        set_charge(c.n, 1);
        // Ground contact followed by a frame without input makes the body kinematic. In that state
        // a velocity alone would not move it, so the skill has to switch it back first.
        game->world().dispatch_contact(*player(), *find("Ground"), ContactKind::TriggerEnter);
        step(1);
        ASSERT_TRUE(body()->is_kinematic) << "standing still on the ground";
        const float y = player()->position().y;
        (ctl()->*c.fn)();
        // The slowest skill rises at 6 per second, about 0.6 in this time, which leaves a margin
        // over the 0.3 asked for.
        run_for(0.1);
        EXPECT_EQ(charge(c.n), 0);
        EXPECT_GT(player()->position().y, y + 0.3f) << "the spent charge moved the runner";
        EXPECT_FALSE(body()->is_kinematic);
    }
}

// Besides the handler, a row holds a pointer to the lock flag of that kick, so that the loop can
// read the right flag for each.
struct KickCase {
    const char* op;
    void (PlayerControlFps::*fn)();
    bool PlayerControlFps::*lock;
    const char* trigger;
    double lock_seconds;
    bool needs_hidup;
};

TEST_F(SkillsTest, KickLocksForItsTimeAndNeedsALivingPlayerWhereTold) {
    const KickCase cases[] = {
        {"BTN_KICK", &PlayerControlFps::BTN_KICK, &PlayerControlFps::skill_kick, "kick", 1.2, false},
        {"BTN_KICK2", &PlayerControlFps::BTN_KICK2, &PlayerControlFps::skill_kick2, "kick2", 1.2, true},
        {"BTN_KICK3", &PlayerControlFps::BTN_KICK3, &PlayerControlFps::skill_kick3, "kick3", 2.0, true},
        {"BTN_KICK4", &PlayerControlFps::BTN_KICK4, &PlayerControlFps::skill_kick4, "kick4", 3.0, true},
    };
    load_runner();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        ASSERT_TRUE(flags().hidup);
        // Pressed before any frame runs, since the next frame would set hidup again from the
        // health.
        flags().hidup = false;
        (ctl()->*c.fn)();
        EXPECT_EQ(anim()->trigger_set(c.trigger), !c.needs_hidup);
        EXPECT_EQ(ctl()->*c.lock, !c.needs_hidup);
        // A kick that ignores hidup already fired above and its lock is running, so it is not
        // pressed again. The others were refused and are pressed now, with the runner alive.
        if (c.needs_hidup) {
            step(1);  // hidup is refreshed from the health every frame
            (ctl()->*c.fn)();
        }
        EXPECT_TRUE(anim()->trigger_set(c.trigger));
        EXPECT_TRUE(ctl()->*c.lock);
        // The trigger is cleared so that a later press can be seen by whether it is set again.
        anim()->reset_trigger(c.trigger);
        // For a lock of 1.2 s the refused press comes at 1.1 s and the flag is read as free at
        // 1.25 s, so the release is pinned to a narrow window. A refused press must not extend the
        // lock.
        run_for(c.lock_seconds - 0.1);
        (ctl()->*c.fn)();
        EXPECT_FALSE(anim()->trigger_set(c.trigger)) << "pressed again within the lock time";
        EXPECT_TRUE(ctl()->*c.lock);
        run_for(0.15);
        EXPECT_FALSE(ctl()->*c.lock);
        (ctl()->*c.fn)();
        EXPECT_TRUE(anim()->trigger_set(c.trigger));
        // The last press locked the kick again; waiting it out and clearing the trigger leaves
        // nothing over for the next row.
        run_for(c.lock_seconds + 0.1);
        anim()->reset_trigger(c.trigger);
    }
}

TEST_F(SkillsTest, SkipGoesToTheNextPositionOrStaysAndAlwaysRevives) {
    load_runner();
    auto& g = records().PlayerSave;
    // Gives each position its own values, so landing on a wrong one is noticed: number 4 is (40,
    // 4, -4).
    for (int n = 1; n <= 50; ++n) {
        g.posisi_x(n) = 10.0f * n;
        g.posisi_y(n) = static_cast<float>(n);
        g.posisi_z(n) = -1.0f * n;
    }
    const Vec3 start(7, 8, 9);
    // Covers both sides of the limit: 49 can still go to position 50, while 50 and above have no
    // next position.
    for (int L : {0, 1, 24, 48, 49, 50, 51, 120}) {
        SCOPED_TRACE(L);
        // Position, counter and ad flag are set again in each round, so a result cannot be left
        // over from the round before.
        player()->set_position(start);
        g.LEVELBERAPASEKARANG = L;
        records().ADMOBFULLSETTING.SHOW_INTER = false;
        flags().SKIPLEVEL_PLAYER = true;
        step(1);
        // For L = 24 the point is (250, 25, -25) and the runner stands at (250, 27, -25). For L =
        // 50 the point is the place it stood on, so it ends at (7, 10, 9). The respawn point is
        // saved without the added 2.
        const Vec3 point = L <= 49 ? Vec3(g.posisi_x(L + 1), g.posisi_y(L + 1), g.posisi_z(L + 1)) : start;
        EXPECT_EQ(player()->position(), point + Vec3(0, 2, 0));
        EXPECT_EQ(Vec3(flags().saveposX, flags().saveposY, flags().saveposZ), point);
        // The respawn point is stored per scene: "saveposY" plus the scene name "lvl".
        EXPECT_EQ(prefs().get_float("saveposYlvl", -1), point.y);
        EXPECT_FALSE(flags().SKIPLEVEL_PLAYER);
        EXPECT_FALSE(flags().BANGKIT) << "alone in the level the revive ends in one pass";
        EXPECT_TRUE(records().ADMOBFULLSETTING.SHOW_INTER);
        EXPECT_EQ(g.LEVELBERAPASEKARANG, L) << "the skip does not count the checkpoint";
    }
}

// The button calls WATCH_REWARD on its own object, so a click runs the full path from Button to
// handler. The label and the two images are separate children because each must change colour with
// the state.
json skip_button_scene() {
    return {{"name", "lvl"},
            {"objects",
             json::array({{{"name", "Skip"},
                           {"components", json::array({{{"type", "Button"},
                                                        {"on_click", json::array({{{"object", "Skip"},
                                                                                   {"component", "button_skiplevel_rewardvideo"},
                                                                                   {"call", "WATCH_REWARD"}}})}},
                                                       {{"type", "button_skiplevel_rewardvideo"},
                                                        {"targetNONAKTIF", ref("Panel")},
                                                        {"text_skiplevel", ref("Skip/Label", "Text")},
                                                        {"image_skiplevel", ref("Skip/Img1", "Image")},
                                                        {"image_skiplevel2", ref("Skip/Img2", "Image")}}})},
                           {"children", json::array({{{"name", "Label"}, {"components", json::array({{{"type", "Text"}}})}},
                                                     {{"name", "Img1"}, {"components", json::array({{{"type", "Image"}}})}},
                                                     {{"name", "Img2"}, {"components", json::array({{{"type", "Image"}}})}}})}},
                          {{"name", "Panel"}}})}};
}

TEST_F(SkillsTest, SkipButtonFollowsTheRewardAndSpendsIt) {
    load_scene(skip_button_scene());
    auto& ad = records().ADMOBFULLSETTING;
    auto* btn = component<Button>("Skip");
    // Set to true so that the false after the first frame must come from the component.
    btn->interactable = true;
    // Collects the three colours in one list, so a part that fails to follow the state breaks the
    // comparison.
    auto look = [&] {
        return std::vector<Vec4>{component<Text>("Skip/Label")->color, component<Image>("Skip/Img1")->color,
                                 component<Image>("Skip/Img2")->color};
    };
    const Vec4 grey(0.5f, 0.5f, 0.5f, 1), white(1, 1, 1, 1);
    step(1);
    EXPECT_FALSE(btn->interactable);
    EXPECT_EQ(look(), std::vector<Vec4>(3, grey));
    // A locked button reports false and does not run its handler, so no ad is requested.
    EXPECT_FALSE(btn->click());
    EXPECT_FALSE(ad.SHOW_REWARD);

    ad.REWARD_ISLOAD = true;
    step(1);
    EXPECT_TRUE(btn->interactable);
    EXPECT_EQ(look(), std::vector<Vec4>(3, white));
    EXPECT_TRUE(btn->click());
    EXPECT_TRUE(ad.SHOW_REWARD);
    EXPECT_FALSE(flags().SKIPLEVEL_PLAYER) << "asking for the ad skips nothing yet";

    // The ad has been used up and the reward earned. The grant must work although no ad is loaded,
    // and the button turns grey again in the same frame.
    ad.REWARD_ISLOAD = false;
    ad.DAPETREWARD = true;
    step(1);
    EXPECT_FALSE(ad.DAPETREWARD);
    // Runner and partner have a flag each, because each clears its own once it has moved.
    EXPECT_TRUE(flags().SKIPLEVEL_PLAYER);
    EXPECT_TRUE(records().Player_AI_mode.SKIPLEVEL_PLAYER);
    EXPECT_FALSE(find("Panel")->active_self());
    EXPECT_FALSE(btn->interactable);
    EXPECT_EQ(look(), std::vector<Vec4>(3, grey));
}

TEST_F(SkillsTest, EarnedRewardMovesTheRunnerToTheNextPosition) {
    json scene = runner_scene();
    const json button = skip_button_scene();
    // Only the objects are taken over; the scene name and the templates stay those of the runner.
    // Appending them puts the button after the player.
    for (const auto& o : button["objects"]) scene["objects"].push_back(o);
    load_scene(scene);
    records().PlayerSave.DARAHplayer = 100;
    step(1);
    auto& g = records().PlayerSave;
    g.LEVELBERAPASEKARANG = 3;
    g.posisi_x(4) = 40, g.posisi_y(4) = 4, g.posisi_z(4) = -4;
    records().ADMOBFULLSETTING.DAPETREWARD = true;
    // Two frames are needed: the player comes before the button, so it sees the flag the button
    // raises one frame later. Counter 3 leads to position 4, and 2 is added to its height.
    step(2);
    EXPECT_EQ(player()->position(), Vec3(40, 6, -4));
    EXPECT_FALSE(flags().SKIPLEVEL_PLAYER);
}

// Stored charge, money and price go in; whether the purchase happens and which message is cloned
// come out. An empty clone name means the shop stays silent, as it does at the cap.
struct ShopCase {
    const char* name;
    int stored;  // -1: no key yet
    int money;
    int price;
    bool bought;
    const char* clone;  // "" : none
};

// The skill number is given as text and completes the key, here "save_skill3".
json shop_scene(int price) {
    return {
        {"name", "shop"},
        {"templates", {{"Ok", {{"name", "Bought"}}}, {"Poor", {{"name", "NoMoney"}}}}},
        {"objects",
         json::array({{{"name", "Entry"},
                       {"position", {3, 4, 5}},
                       {"components", json::array({{{"type", "Button"}},
                                                   {{"type", "shop_skill"},
                                                    {"namaskill_nomor", "3"},
                                                    {"hargajual", price},
                                                    {"text_hargajual", ref("Entry/Price", "Text")},
                                                    {"BERHASIL_BELI", {{"template", "Ok"}}},
                                                    {"KURANG_UANG", {{"template", "Poor"}}}}})},
                       {"children", json::array({{{"name", "Price"}, {"components", json::array({{{"type", "Text"}}})}}})}}})}};
}

TEST_F(SkillsTest, ShopBuysOneChargeOrRefuses) {
    const ShopCase cases[] = {
        {"first charge", -1, 50, 10, true, "Bought"}, {"exact money", 998, 10, 10, true, "Bought"},
        {"money short", 5, 9, 10, false, "NoMoney"},  {"at the cap", 999, 1000, 10, false, ""},
        {"above the cap", 1500, 1000, 10, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new game for each row, so neither stored keys nor clones carry over; the check that
        // "UANG" was never written depends on this.
        make_game();
        // A stored value of -1 leaves the key out, which the shop must treat as zero charges.
        if (c.stored >= 0) set_charge(3, c.stored);
        records().PlayerInventory.UANG = c.money;
        load_scene(shop_scene(c.price));
        step(1);
        auto* shop = component<shop_skill>("Entry");
        auto* btn = component<Button>("Entry");
        EXPECT_EQ(component<Text>("Entry/Price")->text, "price : " + std::to_string(c.price));
        const bool capped = c.stored >= 999;
        // A skill with 999 or more charges is locked before anyone presses; the limit itself
        // already counts as full.
        EXPECT_EQ(btn->interactable, !capped) << "locked from activation at the cap";
        // Unlocked by hand so that the purchase is tried even at the cap: the handler must refuse
        // by itself and lock the button again.
        btn->interactable = true;
        shop->BELI_SKILL();
        // With 998 charges and money 10 at price 10, the result is 999 charges and money 0. With
        // money 9 nothing changes.
        const int before = c.stored < 0 ? 0 : c.stored;
        EXPECT_EQ(prefs().get_int("save_skill3", 0), c.bought ? before + 1 : before);
        EXPECT_EQ(records().PlayerInventory.UANG, c.bought ? c.money - c.price : c.money);
        if (c.bought) {
            EXPECT_EQ(prefs().get_int("UANG", -1), c.money - c.price);
        } else {
            // A refusal leaves the store untouched; it does not write the old amount back.
            EXPECT_FALSE(prefs().has_key("UANG"));
        }
        EXPECT_EQ(btn->interactable, !capped);
        // The count is compared with true or false, meaning one clone or none. The std::string
        // makes this a comparison of text instead of pointers.
        EXPECT_EQ(count_named("Bought"), c.clone == std::string("Bought"));
        EXPECT_EQ(count_named("NoMoney"), c.clone == std::string("NoMoney"));
        if (c.clone[0]) {
            EXPECT_EQ(find(c.clone)->position(), Vec3(3, 4, 5));
        }
        // The shop's own copy of the charge is read again in a frame, not by the purchase itself.
        step(1);
        EXPECT_EQ(shop->tes_, prefs().get_int("save_skill3", 0));
    }
}

struct DisplayCase {
    bool shop;
    int stored;
    bool clickable_before;
    const char* text;
    bool clickable_after;
};

// Outside the shop, an empty or negative charge shows no text and locks the button, and a positive
// one unlocks it. In the shop the number is shown as it is, even -1, and the button keeps the
// state it had, since buying is possible without charges.
TEST_F(SkillsTest, ChargeDisplayInAndOutsideTheShop) {
    const DisplayCase cases[] = {
        {false, 3, false, "3", true}, {false, 0, true, "", false}, {false, -2, true, "", false},
        {true, 3, false, "3", false}, {true, 0, true, "0", true},  {true, -1, false, "-1", false},
    };
    load_scene(
        {{"name", "lvl"},
         {"objects",
          json::array(
              {{{"name", "Skill"},
                {"components", json::array({{{"type", "Button"}},
                                            {{"type", "Text"}, {"text", "old"}},
                                            {{"type", "buttonSKILL"}, {"NOMORBERAPA", 4}, {"txt", ref("Skill", "Text")}}})}}})}});
    auto* b = component<buttonSKILL>("Skill");
    auto* btn = component<Button>("Skill");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.shop) + " " + std::to_string(c.stored));
        b->ini_SHOP = c.shop;
        // Outside the shop the starting state is the opposite of the expected one, so the display
        // has to change it. In the shop it is the same, so a change would be the error.
        btn->interactable = c.clickable_before;
        set_charge(4, c.stored);
        // The charge is read from the store in each frame, so no reload is needed between rows.
        step(1);
        EXPECT_EQ(b->skill_save, c.stored);
        EXPECT_EQ(component<Text>("Skill")->text, c.text);
        EXPECT_EQ(btn->interactable, c.clickable_after);
    }
}

TEST_F(SkillsTest, GameplaySummonButtonOnlyInGameScenes) {
    // The name must contain "game" or "GAME"; mixed case such as "Game" or "gaMe" does not count.
    const std::pair<const char*, bool> cases[] = {
        {"gameplay1", true}, {"minigame", true}, {"GAMEPLAY_2", true}, {"LEVELGAME", true},
        {"Game", false},     {"menu", false},    {"gaMe", false},
    };
    for (const auto& [name, in_game] : cases) {
        SCOPED_TRACE(name);
        make_game();
        // Button and picture both start in the wrong state for the scene, so the component has to
        // set them in either direction.
        load_scene({{"name", name},
                    {"objects", json::array({{{"name", "Btn"},
                                              {"components", json::array({{{"type", "Button"}, {"interactable", !in_game}},
                                                                          {{"type", "btn_summon"}, {"gambar", ref("Pic")}}})}},
                                             {{"name", "Pic"}, {"active", !in_game}}})}});
        step(1);
        EXPECT_EQ(component<Button>("Btn")->interactable, in_game);
        EXPECT_EQ(find("Pic")->active_self(), in_game);
    }
}

TEST_F(SkillsTest, MuteButtonsShowOnlyInTheirMusicState) {
    json btn = {{"type", "BTNSummon"}};
    // Both start as copies of the same component and differ by one flag, so the flag alone decides
    // in which state each button shows.
    json mute = btn, unmute = btn;
    mute["ini_muteAudio"] = true;
    unmute["ini_unmuteAudio"] = true;
    auto obj = [](const char* name, json c) {
        return json{{"name", name}, {"components", json::array({{{"type", "Image"}}, {{"type", "Button"}}, c})}};
    };
    load_scene({{"name", "menu"}, {"objects", json::array({obj("Mute", mute), obj("Unmute", unmute)})}});
    // Goes to muted and back, to show that the buttons follow the setting every frame and not just
    // at the start.
    for (bool muted : {false, true, false}) {
        SCOPED_TRACE(muted);
        records().DontDestroyMUSIC.MUTE_SOUND_VOLUME = muted;
        step(1);
        EXPECT_EQ(component<Image>("Mute")->enabled(), muted);
        // An invisible button must not take clicks either, so image and click are checked
        // together.
        EXPECT_EQ(component<Button>("Mute")->click(), muted);
        EXPECT_EQ(component<Image>("Unmute")->enabled(), !muted);
        EXPECT_EQ(component<Button>("Unmute")->click(), !muted);
    }
}

TEST_F(SkillsTest, SummonButtonsCloneAtTheirOwnPlace) {
    // Position and rotation both differ from the defaults, so a clone left at the origin or
    // unturned would be noticed.
    auto obj = [](const char* name, json c) {
        return json{{"name", name}, {"position", {1, 2, 3}}, {"rotation", {0, 90, 0}}, {"components", json::array({c})}};
    };
    load_scene({{"name", "gameplay"},
                {"templates", {{"T", {{"name", "Ball"}}}}},
                {"objects", json::array({obj("A", {{"type", "BTNSummon"}, {"targetSUMMON", {{"template", "T"}}}}),
                                         obj("B", {{"type", "btn_summon"}, {"targetSUMMON", {{"template", "T"}}}}),
                                         obj("C", {{"type", "ButtonSummon"}, {"targetsummon", {{"template", "T"}}}})})}});
    step(1);
    component<BTNSummon>("A")->xCLICKSUMMON();
    component<btn_summon>("B")->xCLICKSUMMON();
    component<ButtonSummon>("C")->SUMMON();
    std::vector<Object*> balls;
    // The three clones share a name, so the world is walked to collect them all; a lookup by name
    // gives back a single object.
    game->world().for_each_object([&](Object& o) {
        if (o.name() == "Ball") balls.push_back(&o);
    });
    // Stops here if a clone is absent, since the loop below would pass over an empty list without
    // checking anything.
    ASSERT_EQ(balls.size(), 3u);
    for (Object* b : balls) {
        EXPECT_EQ(b->position(), Vec3(1, 2, 3));
        EXPECT_NEAR(b->euler().y, 90, 1e-3);
    }
    component<BTNSummon>("A")->CLICK_DESTROY_THIS_OBJECT();
    // The object is gone after the next frame, so the lookup has to wait for it.
    step(1);
    EXPECT_EQ(find("A"), nullptr);
}

}  // namespace
}  // namespace kedai::test
