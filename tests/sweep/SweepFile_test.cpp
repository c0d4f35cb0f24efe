/*
 * Checks two gates of the sweep code: the loading of a sweep file, and the set of preference keys
 * a sweep may set. The first test passes faulty sweep texts one by one through the fixture's write
 * and Sweep::load and compares the text of the LoadError; it starts no run. The second reads the
 * game's C++ sources as plain text, pulls out the keys by regular expression and asks
 * saved_key_kind about them.
 */
#include <filesystem>
#include <regex>

#include "SweepFixture.h"
#include "app/sweep/SavedKeys.h"
#include "engine/JsonReader.h"

namespace kedai::test {

// Each bad sweep file is refused before any run, naming the place and the axis.
TEST_F(SweepFixture, BadInputIsRefusedBeforeTheFirstRun) {
    const std::string game = std::string(KEDAI_SOURCE_DIR) + "/scenes/game.json";
    // Both heads stop inside the open axes array, so a case adds its axis and closes with ]}, or
    // closes the empty array and goes on, as the cells case does. The relative till.json is the
    // copy SetUp wrote into the directory that also receives the sweep file.
    const std::string axis_head = R"({"game": "till.json", "frames": 1, "metrics": {"m": "frame"}, "axes": [)";
    const std::string game_head = R"({"game": ")" + game + R"(", "frames": 1, "metrics": {"m": "frame"}, "axes": [)";
    // expect is a fragment of the message, not the whole: "(axis 'p'): " asks just that the axis
    // is named and leaves the wording after it free.
    struct Case {
        std::string sweep, expect;
    } cases[] = {
        {axis_head + R"({"name": "b", "field": "Canvas/Buy/Button.clickable", "values": [true]}]})",
         "$.axes[0] (axis 'b'): Button has no field 'clickable'"},
        {axis_head + R"({"name": "b", "field": "Canvas/Buy/Buton.interactable", "values": [true]}]})",
         "(axis 'b'): no component type 'Buton'"},
        {axis_head + R"({"name": "b", "field": "Canvas/Sell/Button.interactable", "values": [true]}]})",
         "(axis 'b'): no scene of"},
        {axis_head + R"({"name": "b", "field": "Canvas/Buy/Button.interactable", "values": [true, "yes"]}]})",
         "$.axes[0] (axis 'b').values[1]"},
        {axis_head + R"({"name": "m", "pref": "UANGG", "values": [1]}]})", "(axis 'm'): the game stores no preference 'UANGG'"},
        {axis_head + R"({"name": "m", "pref": "UANG", "values": [1.5]}]})", "(axis 'm').values[0]: 'UANG' is stored as an int"},
        {axis_head + R"({"name": "p", "page": "dialog.html", "line": 73, "values": ["5"]}]})", "(axis 'p'): "},
        {game_head + R"({"name": "p", "page": "dialog.html", "line": 9999, "values": ["5"]}]})",
         "(axis 'p'): page 'dialog.html' has no line 9999"},
        {game_head + R"({"name": "p", "page": "nothere.html", "line": 3, "values": ["5"]}]})", "(axis 'p'): the site"},
        {game_head + R"({"name": "p", "page": "../scenes/game.json", "line": 0, "values": ["5"]}]})", "(axis 'p'): the site"},
        {game_head + R"({"name": "a", "ads": "primary.units.*.fill", "values": [0.5]}]})", "(axis 'a').values[0]"},
        {game_head + R"({"name": "a", "ads": "primary.units.ca-app-pub-0000/1.fill_rate", "values": [0.5]}]})",
         "(axis 'a'): no scene, settings page or ads script names the unit 'ca-app-pub-0000/1'"},
        {game_head + R"({"name": "a", "ads": "primary.units.*.fill_rate", "values": [1.5]}]})",
         "expected a probability from 0 to 1"},
        {axis_head + R"(], "cells": [{"nope": 1}]})", "$.cells[0]: no axis 'nope'"},
        {R"({"game": "till.json", "frames": 1, "metrics": {"m": "records.PlayerInventory.MONEY"}})",
         "$.metrics.m: no record field"},
        {R"({"game": "till.json", "frames": 1, "metrics": {"m": "speed"}})", "$.metrics.m: unknown metric source 'speed'"},
        {R"({"game": "till.json", "frames": 1, "axis": [], "metrics": {"m": "frame"}})", "$: unknown key 'axis'"},
        {R"({"game": "gone.json", "frames": 1, "metrics": {"m": "frame"}})", "$.game: no such file"},
        {R"({"game": "till.json", "frames": 1, "seeds": {"from": 5, "to": 1}, "metrics": {"m": "frame"}})", "$.seeds:"},
    };
    for (const auto& c : cases) {
        const std::string file = write("bad.sweep.json", c.sweep);
        try {
            Sweep::load(file);
            // A non-fatal failure, so one accepted file does not hide the results of the cases
            // after it.
            ADD_FAILURE() << "accepted: " << c.sweep;
        } catch (const LoadError& e) {
            const std::string what = e.what();
            // rfind with position 0 can match at the very start alone, so this is a "starts with"
            // test: the message must open with the sweep file's path.
            EXPECT_EQ(what.rfind(file + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(c.expect), std::string::npos) << "expected '" << c.expect << "' in: " << what;
        }
    }
}

// Every key the game's sources read or write, plain or with the scene's name, is one a sweep
// may set; a new key in the code without its entry here would be refused.
TEST(SavedKeys, CoverEveryKeyTheSourcesStore) {
    // Group 3 is the key: set_int("UANG", 5) gives UANG. The pattern itself contains )" and so
    // needs the raw string delimiter re. The comma after the quote keeps this pattern and the next
    // from matching the same call.
    const std::regex plain(R"re((get|set)_(int|float|string)\("([A-Za-z_0-9]+)",)re");
    const std::regex scene(R"re((get|set)_(int|float|string)\("([A-Za-z_0-9]+)" \+ (s|scene_name\(\)),)re");
    std::size_t seen = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(std::string(KEDAI_SOURCE_DIR) + "/src")) {
        if (e.path().extension() != ".cpp" || e.path().string().find("/app/") != std::string::npos) continue;
        std::ifstream in(e.path());
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string code = ss.str();
        // The iterator points into code, so the text must be a named string that outlives the
        // loop. seen counts matches, not distinct keys.
        for (std::sregex_iterator it(code.begin(), code.end(), plain), end; it != end; ++it, ++seen)
            EXPECT_TRUE(saved_key_kind((*it)[3], {"stall"})) << (*it)[3] << " in " << e.path();
        // The scene's name is known only when the game runs, so level1 stands in for it, both in
        // the key and in the list of scenes.
        for (std::sregex_iterator it(code.begin(), code.end(), scene), end; it != end; ++it, ++seen)
            EXPECT_TRUE(saved_key_kind(std::string((*it)[3]) + "level1", {"level1"})) << (*it)[3] << " + scene in " << e.path();
    }
    // Without this floor the test would pass with nothing checked if the patterns stopped matching
    // the sources.
    EXPECT_GT(seen, 50u);
    EXPECT_EQ(saved_key_kind("UANG", {}), PrefKind::Int);
    EXPECT_EQ(saved_key_kind("saveposXlevel2", {"level2"}), PrefKind::Float);
    EXPECT_FALSE(saved_key_kind("saveposXlevel9", {"level2"}));
}

}  // namespace kedai::test
