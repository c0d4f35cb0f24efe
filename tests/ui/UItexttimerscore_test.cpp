/*
 * Checks the count-up level clock, which draws minutes and seconds from the records, advances them
 * once a second and stores both under keys that end in the scene name. Each test sets the starting
 * time in the records before loading the one-object scene, then runs to half a second past a tick
 * so that checks fall between ticks. The later tests cover what stops the clock and the key that
 * resets the best values.
 */
#include "ui/UItexttimerscore.h"

#include <string>

#include "core/Records.h"
#include "engine/InputScript.h"
#include "engine/components/Ui.h"
#include "support/GameFixture.h"

namespace kedai::test {
namespace {

using nlohmann::json;

class UItexttimerscoreTest : public GameFixture {
protected:
    void load_clock(int minutes, int seconds) {
        records().PlayerSave.saveSCOREtimer = minutes;
        records().PlayerSave.detik = seconds;
        load_scene(json::parse(R"({"name": "lvl", "objects": [ {"name": "Clock", "components": [
            {"type": "Text"}, {"type": "UItexttimerscore"} ] } ]})"));
    }
    std::string shown() { return component<Text>("Clock")->text; }
    // The scene is named "lvl", so its name completes the key. The fallback of -1 tells a missing
    // key from a stored 0.
    int stored(const std::string& key) { return prefs().get_int(key + "lvl", -1); }
};

// The clock starts in the first frame; ticks land at 1 s, 2 s, ... after it.
TEST_F(UItexttimerscoreTest, MinuteRollsOverAndBothValuesAreStored) {
    load_clock(0, 58);
    run_for(1.5);
    // A tick draws first and adds the second afterwards, so the text trails the record by one: 58
    // is shown while detik is already 59.
    EXPECT_EQ(shown(), "00:58");
    EXPECT_EQ(records().PlayerSave.detik, 59);
    run_for(1.0);
    EXPECT_EQ(shown(), "00:59");
    // Going from 59 to 60 turns into one minute and zero seconds within the same tick, so detik
    // never rests at 60 here.
    EXPECT_EQ(records().PlayerSave.saveSCOREtimer, 1);
    EXPECT_EQ(records().PlayerSave.detik, 0);
    // A level resumed from the store continues at 01:00, not 01:59.
    EXPECT_EQ(stored("saveSCOREtimer"), 1);
    EXPECT_EQ(stored("detik"), 0);
    run_for(1.0);
    EXPECT_EQ(shown(), "01:00");
    EXPECT_EQ(records().PlayerSave.detik, 1);
}

TEST_F(UItexttimerscoreTest, FrozenWhileTheLevelIsFinished) {
    load_clock(2, 30);
    run_for(1.5);
    records().PlayerControlFps.PLAYERSUDAHFINISH = true;
    run_for(3.0);
    // The single tick before the finish raised detik from 30 to 31. The text still catches up to
    // 31, but no further second is added during the next three.
    EXPECT_EQ(shown(), "02:31");
    EXPECT_EQ(records().PlayerSave.saveSCOREtimer, 2);
    EXPECT_EQ(records().PlayerSave.detik, 31);
    EXPECT_EQ(stored("detik"), 31);
}

TEST_F(UItexttimerscoreTest, HiddenHudPausesTheClock) {
    load_clock(0, 0);
    run_for(1.5);
    find("Clock")->set_active(false);
    run_for(5.0);
    EXPECT_EQ(records().PlayerSave.detik, 1);
    find("Clock")->set_active(true);
    // One second counted before hiding plus two after it gives 3. The five hidden seconds add
    // nothing.
    run_for(2.5);
    EXPECT_EQ(records().PlayerSave.detik, 3);
}

TEST_F(UItexttimerscoreTest, KeyQResetsThisScenesBestValues) {
    records().PlayerSave.saveHIGHSCOREDEAD = 2;
    records().PlayerSave.saveHIGHSCOREtimer = 3;
    records().PlayerSave.saveHIGHSCOREdetik = 4;
    load_clock(0, 0);
    // The key goes down in frame 3, so the three steps below just reach it.
    game->set_input_script(InputScript::from_json(json::parse(R"([{"frame": 3, "key": "Q", "down": true}])"), "keys"));
    step(3);
    // The reset value is 1000, not 0, and it must reach both the store and the live records.
    for (const char* key : {"saveHIGHSCOREDEAD", "saveHIGHSCOREtimer", "saveHIGHSCOREdetik"}) EXPECT_EQ(stored(key), 1000) << key;
    EXPECT_EQ(records().PlayerSave.saveHIGHSCOREDEAD, 1000);
    EXPECT_EQ(records().PlayerSave.saveHIGHSCOREtimer, 1000);
    EXPECT_EQ(records().PlayerSave.saveHIGHSCOREdetik, 1000);
}

}  // namespace
}  // namespace kedai::test
