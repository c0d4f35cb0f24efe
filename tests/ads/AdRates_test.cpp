/*
 * Checks how the rates in an ads script decide the outcomes of loads and shows. A script is parsed
 * from text, then asked for the outcome of the n-th load or show with a seeded random stream
 * passed in. With a rate the stream decides and the script's list still gives the delay; without
 * one the list decides and the stream is left alone. A bad rate is refused while parsing.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ads/networks/AdsScript.h"
#include "engine/JsonReader.h"

namespace kedai {

namespace {

AdsScript script(const char* text) { return AdsScript::parse(nlohmann::json::parse(text), "rates.json"); }

}  // namespace

// A fill rate decides each load by a draw; the sequence still gives delays and the rest.
TEST(AdRates, FillAndShowRatesDrawFromTheRunsStream) {
    // The lists contradict the rates on purpose: "always" lists no_fill but must fill, so a fill
    // there can come only from its rate of 1.
    const AdsScript s = script(R"({"primary": {"units": {
        "*": {"fill_rate": 0.7, "show_rate": 0.25, "loads": [{"outcome": "error", "delay": 2}], "shows": [{"outcome": "closed", "delay": 3}]},
        "never": {"fill_rate": 0}, "always": {"fill_rate": 1, "loads": [{"outcome": "no_fill"}]}}}})");
    Random chance(42);
    int fills = 0, opens = 0;
    for (int i = 0; i < 4000; ++i) {
        const ScriptedLoad l = s.primary.load("u", i, &chance);
        EXPECT_EQ(l.delay, 2.0);
        fills += l.outcome == ScriptedLoad::Outcome::Fill;
        const ScriptedShow sh = s.primary.show("u", i, &chance);
        EXPECT_TRUE(sh.outcome == ScriptedShow::Outcome::Closed || sh.outcome == ScriptedShow::Outcome::Failed);
        opens += sh.outcome == ScriptedShow::Outcome::Closed;
        EXPECT_EQ(s.primary.load("never", i, &chance).outcome, ScriptedLoad::Outcome::NoFill);
        EXPECT_EQ(s.primary.load("always", i, &chance).outcome, ScriptedLoad::Outcome::Fill);
    }
    // Over 4000 draws at 0.7 the standard deviation is about 0.007, so 0.03 leaves some four
    // deviations of room.
    EXPECT_NEAR(fills / 4000.0, 0.7, 0.03);
    EXPECT_NEAR(opens / 4000.0, 0.25, 0.03);
    // The same seed gives the same outcomes.
    Random a(7), b(7);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(s.primary.load("u", i, &a).outcome, s.primary.load("u", i, &b).outcome);
}

TEST(AdRates, WithoutRatesTheSequenceStandsAndNothingIsDrawn) {
    const AdsScript s =
        script(R"({"secondary": {"placements": {"*": {"loads": [{"outcome": "no_fill"}, {"outcome": "fill"}]}}}})");
    // Twins with one seed: had a load drawn from the first, its next value would differ from the
    // second's.
    Random chance(3), untouched(3);
    EXPECT_EQ(s.secondary.load("p", 0, &chance).outcome, ScriptedLoad::Outcome::NoFill);
    EXPECT_EQ(s.secondary.load("p", 1, &chance).outcome, ScriptedLoad::Outcome::Fill);
    EXPECT_EQ(chance.value(), untouched.value());
}

TEST(AdRates, ARateOutsideZeroToOneIsRefusedWithItsPath) {
    for (const char* bad : {R"({"primary": {"units": {"*": {"fill_rate": 1.5}}}})",
                            R"({"secondary": {"placements": {"x": {"show_rate": "high"}}}})"}) {
        try {
            script(bad);
            ADD_FAILURE() << bad;
        } catch (const LoadError& e) {
            // The searched text starts at "_rate:" so that it fits both fill_rate and show_rate.
            EXPECT_NE(std::string(e.what()).find("_rate: expected a probability from 0 to 1"), std::string::npos) << e.what();
        }
    }
}

}  // namespace kedai
