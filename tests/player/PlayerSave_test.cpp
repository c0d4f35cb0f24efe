/*
 * Checks how the player records are filled from the preferences store when a scene with a save
 * component starts, and how play time is counted and written back while frames run. Values are
 * seeded into prefs() or records() before the scene loads, because the load reads what is there at
 * that moment. Tests that span two launches build the game twice over one preferences file, so
 * stored keys reach the second game.
 */
#include <gtest/gtest.h>

#include "engine/components/Ui.h"
#include "player/PlayerSave.h"
#include "support/GameFixture.h"

namespace kedai::test {
namespace {

using nlohmann::json;

// The scene name matters: it is the suffix of the per-scene keys, so "lvlA" reads "saveDEADlvlA".
json save_scene(const std::string& name) {
    return {{"name", name},
            {"objects", json::array({{{"name", "Save"}, {"components", json::array({{{"type", "PlayerSave"}}})}}})}};
}

class PlayerSaveTest : public GameFixture {
protected:
    // The path is the same for each call within a test, so a second make_game opens the file the
    // first one wrote.
    GameOptions on_file() {
        GameOptions o;
        o.prefs_path = (tmp / "prefs.db").string();
        return o;
    }
};

TEST_F(PlayerSaveTest, FirstLaunchLoadsDefaultsAndWritesLevelOne) {
    load_scene(save_scene("lvlA"));
    step(1);
    const auto& r = records().PlayerSave;
    struct Expect {
        const char* name;
        int got, want;
    };
    // High scores are deaths and times, where lower is better; they start at 1000 so that a real
    // run can beat them.
    const Expect table[] = {
        {"detik", r.detik, 0},
        {"saveDEAD", r.saveDEAD, 0},
        {"saveSCOREtimer", r.saveSCOREtimer, 0},
        {"saveHIGHSCOREDEAD", r.saveHIGHSCOREDEAD, 1000},
        {"saveHIGHSCOREtimer", r.saveHIGHSCOREtimer, 1000},
        {"saveHIGHSCOREdetik", r.saveHIGHSCOREdetik, 1000},
        {"timer", r.timer, 180},
        {"levelberapa", r.levelberapa, 1},
        {"selectlevel", r.selectlevel, 1},
        {"LEVELBERAPASEKARANG", r.LEVELBERAPASEKARANG, 0},
    };
    for (const auto& e : table) EXPECT_EQ(e.got, e.want) << e.name;
    EXPECT_EQ(r.DARAHplayer, 1.0f);
    EXPECT_EQ(prefs().get_int("level1", 0), 1) << "\"level1\" is written as 1";
}

// The stored 7 can show up in levelberapa only if the key is read before it is overwritten;
// swapping the two steps would give 1.
TEST_F(PlayerSaveTest, LevelOneIsRewrittenAsOneWhateverItHeld) {
    prefs().set_int("level1", 7);
    load_scene(save_scene("lvlA"));
    step(1);
    EXPECT_EQ(records().PlayerSave.levelberapa, 7) << "read first";
    EXPECT_EQ(prefs().get_int("level1", 0), 1) << "then written as 1";
}

TEST_F(PlayerSaveTest, PerSceneKeysOfTwoScenesAreKeptApart) {
    make_game(on_file());
    prefs().set_int("saveDEADlvlA", 3);
    prefs().set_int("saveHIGHSCOREdetiklvlA", 42);
    prefs().set_int("saveDEADlvlB", 9);
    prefs().set_int("LEVELBERAPASEKARANG", 5);
    load_scene(save_scene("lvlA"), "a.json");
    step(1);
    EXPECT_EQ(records().PlayerSave.saveDEAD, 3);
    EXPECT_EQ(records().PlayerSave.saveHIGHSCOREdetik, 42);
    // The keys of lvlA are still in the file for this game, so 1000 below shows that lvlB does not
    // pick up the stored 42.
    make_game(on_file());
    load_scene(save_scene("lvlB"), "b.json");
    step(1);
    EXPECT_EQ(records().PlayerSave.saveDEAD, 9);
    EXPECT_EQ(records().PlayerSave.saveHIGHSCOREdetik, 1000) << "no finished run of lvlB";
    EXPECT_EQ(records().PlayerSave.LEVELBERAPASEKARANG, 5) << "one key for the whole game";
}

// Neither key is in the store, and unlike the high scores these fields have no default that
// replaces the old value. One frame is too short for the second counter to add to the 30.
TEST_F(PlayerSaveTest, MissingKeysKeepWhatTheRecordHolds) {
    records().PlayerSave.highscoresave = 12;
    records().PlayerSave.MAINBERAPALAMA = 30;
    load_scene(save_scene("lvlA"));
    step(1);
    EXPECT_EQ(records().PlayerSave.highscoresave, 12);
    EXPECT_EQ(records().PlayerSave.MAINBERAPALAMA, 30);
}

TEST_F(PlayerSaveTest, PlayTimeCountsEverySecondAndIsStored) {
    prefs().set_int("MAINBERAPALAMA", 118);
    // Non-zero, so that the 0 checked below must come from the load.
    records().PlayerSave.totalenemy = 4;
    load_scene(save_scene("lvlA"));
    // Three full seconds pass: 118 + 3 = 121, which is 2 whole minutes. The extra 0.1 s keeps the
    // third count clear of the frame boundary.
    run_for(3.1);
    const auto& r = records().PlayerSave;
    EXPECT_EQ(r.MAINBERAPALAMA, 121);
    EXPECT_EQ(r.MAINBERAPALAMAmenit, 2);
    EXPECT_EQ(prefs().get_int("MAINBERAPALAMA", 0), 121);
    auto* save = component<PlayerSave>("Save");
    EXPECT_EQ(save->skrgberapalama, 2);
    EXPECT_EQ(save->totalenemycopy, 0) << "the load sets the enemy count to 0";
    EXPECT_EQ(game->world().routines().count(), 1u) << "one instance at a time";
    save->MULAIAKTIFPLAYERPREF();
    EXPECT_TRUE(save->routine_running("aktifkan"));
    run_for(2.1);
    EXPECT_FALSE(save->routine_running("aktifkan"));
}

TEST_F(PlayerSaveTest, LookSensitivityIsLoadedAndTheSliderKeepsIt) {
    // The slider is listed before the save: it is activated before the load runs.
    json slider = {{"name", "Sensitivity"},
                   {"components", json::array({{{"type", "Slider"}}, {{"type", "UItext"}, {"iniSENSITIVE", true}}})}};
    struct Case {
        const char* name;
        bool with_slider;
    } cases[] = {{"save alone", false}, {"slider and save", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        make_game(on_file());
        prefs().set_float("speedsensitivetambahan", 0.7f);
        // Flushed because the next make_game replaces this game and must find the value in the
        // file.
        prefs().flush();
        make_game(on_file());  // the next launch
        json scene = save_scene("lvlA");
        if (c.with_slider) scene["objects"].insert(scene["objects"].begin(), slider);
        load_scene(scene);
        // Several frames give the slider the chance to write its own value over the stored 0.7,
        // which must not happen.
        step(3);
        EXPECT_FLOAT_EQ(records().PlayerSave.speedsensitivetambahan, 0.7f);
        EXPECT_FLOAT_EQ(prefs().get_float("speedsensitivetambahan", 0), 0.7f);
        if (c.with_slider) {
            EXPECT_FLOAT_EQ(component<Slider>("Sensitivity")->value, 0.7f);
        }
    }
}

}  // namespace
}  // namespace kedai::test
