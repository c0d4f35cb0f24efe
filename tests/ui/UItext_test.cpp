/*
 * Checks the text helpers and the HUD component that turns shared game records into on-screen
 * text. The format tests call the two helpers directly. The fixture tests fill the records or the
 * preference store first, then load a scene whose objects each have one switch turned on, advance
 * simulated time, and read back the Text or the record. The order matters because the component
 * picks up starting values while the scene loads and runs. The last test goes the other way, from
 * a Slider back into the record and the store.
 */
#include "ui/UItext.h"

#include <string>
#include <vector>

#include "core/Records.h"
#include "engine/components/Ui.h"
#include "support/GameFixture.h"

namespace kedai::test {
namespace {

using nlohmann::json;

// The minutes get one fixed leading zero rather than padding to two digits, so 600 seconds gives
// "010:00" while 70 gives "01:10". A negative timer is drawn as zero.
TEST(UItextFormat, Countdown) {
    const std::vector<std::pair<int, std::string>> cases = {
        {70, "01:10"}, {69, "01:09"}, {600, "010:00"}, {0, "00:00"}, {-1, "00:00"}, {9, "00:09"}, {10, "00:10"}, {180, "03:00"},
    };
    for (const auto& [timer, text] : cases) EXPECT_EQ(countdown_text(timer), text) << timer;
}

TEST(UItextFormat, ElapsedAndBest) {
    struct Case {
        int minutes, seconds;
        const char* text;
    };
    // Here both parts are padded to at least two digits, so 10 stays "10". Seconds are not carried
    // into minutes: 1000 and 1000 print as "1000:1000".
    const std::vector<Case> cases = {
        {0, 59, "00:59"}, {1, 0, "01:00"},   {3, 7, "03:07"},           {12, 45, "12:45"},
        {9, 9, "09:09"},  {10, 10, "10:10"}, {1000, 1000, "1000:1000"},
    };
    for (const auto& c : cases) EXPECT_EQ(elapsed_text(c.minutes, c.seconds), c.text) << c.minutes << ":" << c.seconds;
}

class UItextTest : public GameFixture {
protected:
    // One HUD object per entry of `switches`, named after its switch, each with a Text.
    void load_hud(const std::vector<std::string>& switches) {
        json objects = json::array();
        // The switch name doubles as the object name, so a test can look an object up by the
        // switch it exercises.
        for (const auto& s : switches)
            objects.push_back({{"name", s}, {"components", {{{"type", "Text"}}, {{"type", "UItext"}, {s, true}}}}});
        load_scene({{"name", "lvl"}, {"objects", objects}});
    }
    std::string text(const std::string& path) { return component<Text>(path)->text; }
};

TEST_F(UItextTest, EachSwitchDrawsItsValue) {
    auto& save = records().PlayerSave;
    // Each value differs from the others, so a switch wired to the wrong record field shows up as
    // a wrong text.
    save.timer = 69;
    save.saveDEAD = 3;
    save.saveSCOREtimer = 2;
    save.detik = 5;
    save.saveHIGHSCOREDEAD = 1000;
    save.saveHIGHSCOREtimer = 11;
    save.saveHIGHSCOREdetik = 40;
    save.LEVELBERAPASEKARANG = 4;
    records().PlayerInventory.UANG = 250;
    load_hud({"iniTIMER", "saveDEAD", "saveSCOREtimer", "saveHIGHSCOREDEAD", "saveHIGHSCOREtimer", "iniUANG", "initextREVIVE",
              "initext_LEVELBERAPA"});
    step(1);
    // The two time entries each join two fields: saveSCOREtimer 2 with detik 5 gives "02:05", and
    // the best time 11 with 40 gives "11:40".
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"iniTIMER", "01:09"},
        {"saveDEAD", "Total Death : 3"},
        {"saveSCOREtimer", "02:05"},
        {"saveHIGHSCOREDEAD", "Total Death : 1000"},
        {"saveHIGHSCOREtimer", "11:40"},
        {"iniUANG", ": 250"},
        {"initextREVIVE", "revive in 4"},
        {"initext_LEVELBERAPA", "LEVEL 4"},
    };
    for (const auto& [path, want] : expected) EXPECT_EQ(text(path), want) << path;

    // A change made after loading must appear one frame later, which shows the text is redrawn
    // from the record and not fixed at start.
    save.saveDEAD = 4;
    step(1);
    EXPECT_EQ(text("saveDEAD"), "Total Death : 4");
}

TEST_F(UItextTest, CountdownLowersTheTimerEverySecond) {
    records().PlayerSave.timer = 70;
    load_hud({"iniTIMER"});
    // The half second offset puts each check midway between two ticks, so rounding of frame times
    // cannot move a tick across a check.
    run_for(0.5);
    EXPECT_EQ(text("iniTIMER"), "01:10");
    run_for(1.0);
    EXPECT_EQ(records().PlayerSave.timer, 69);
    EXPECT_EQ(text("iniTIMER"), "01:09");
    // The component keeps the seconds part of the lowered timer: 69 is 1 minute and 9 seconds.
    EXPECT_EQ(component<UItext>("iniTIMER")->seconds, 9);
    // Paused while the HUD is hidden; reactivation does not start a second countdown.
    find("iniTIMER")->set_active(false);
    run_for(3.0);
    EXPECT_EQ(records().PlayerSave.timer, 69);
    find("iniTIMER")->set_active(true);
    // Two and a half seconds allow two ticks, 69 to 67. A second countdown running beside the
    // first would lower it further.
    run_for(2.5);
    EXPECT_EQ(records().PlayerSave.timer, 67);
}

TEST_F(UItextTest, CountdownStopsAtZero) {
    records().PlayerSave.timer = 2;
    load_hud({"iniTIMER"});
    // Five whole seconds pass but only two can be taken off, so the timer must hold at 0 and not
    // go negative.
    run_for(5.5);
    EXPECT_EQ(records().PlayerSave.timer, 0);
    EXPECT_EQ(text("iniTIMER"), "00:00");
}

TEST_F(UItextTest, MoneyShowsTheStoredValueWithoutAStall) {
    // The amount is put in the preference store only, not in the record, and must be on screen
    // after a single frame.
    prefs().set_int("UANG", 500);
    load_hud({"iniUANG"});
    step(1);
    EXPECT_EQ(text("iniUANG"), ": 500");
}

TEST_F(UItextTest, ReviveCountdownRevivesEveryFourSeconds) {
    load_hud({"initextREVIVE"});
    const std::vector<std::string> shown = {"revive in 4", "revive in 3", "revive in 2",
                                            "revive in 1", "revive in 4", "revive in 3"};
    // The flag is raised in the fifth sample, when the count wraps from 1 back to 4, and not while
    // "revive in 1" is showing.
    const std::vector<bool> revived = {false, false, false, false, true, false};
    run_for(0.5);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(text("initextREVIVE"), shown[i]);
        EXPECT_EQ(records().PlayerControlFps.BANGKIT, revived[i]);
        // Clearing the flag after each check makes the next sample report only what happened in
        // the second between them.
        records().PlayerControlFps.BANGKIT = false;
        run_for(1.0);
    }
}

TEST_F(UItextTest, SensitivitySliderWritesAndStoresTheValue) {
    records().PlayerSave.speedsensitivetambahan = 0.25f;
    load_scene(json::parse(R"({"name": "lvl", "objects": [ {"name": "Sens", "components": [
        {"type": "Slider", "value": 0.9}, {"type": "UItext", "iniSENSITIVE": true} ] } ]})"));
    auto* slider = component<Slider>("Sens");
    // The scene file gives the slider 0.9, yet the record's 0.25 wins at load. Otherwise opening
    // the screen would overwrite the player's setting.
    EXPECT_FLOAT_EQ(slider->value, 0.25f);
    slider->set_value(0.75f);
    step(1);
    EXPECT_FLOAT_EQ(records().PlayerSave.speedsensitivetambahan, 0.75f);
    // The fallback of -1 lies outside the values used here, so a key that was never written fails
    // the check.
    EXPECT_FLOAT_EQ(prefs().get_float("speedsensitivetambahan", -1), 0.75f);
}

}  // namespace
}  // namespace kedai::test
