// The road of one typical event through the sample levels with their bots: a fall, try
// again, the revive, the paced interstitial and its close; and a level skip paid by a
// rewarded video watched to the end after one that was skipped.
#include <fstream>

#include "ads/AdsFixture.h"
#include "engine/InputScript.h"

namespace kedai::test {
namespace {

class AdRoad : public AdsFixture {
protected:
    // The sample level with an ad manager in test mode that is online once the level runs.
    void play(const std::string& level, const nlohmann::json& script, const nlohmann::json& input) {
        GameOptions o;
        o.offline = true;
        o.trace_path = (tmp / "trace.jsonl").string();
        make_game(o);
        sim = &install_simulated_ad_networks(*game, AdsScript::parse(script, level + ".ads.json"));
        std::ifstream in(std::string(KEDAI_SOURCE_DIR) + "/scenes/" + level + ".json");
        nlohmann::json scene = nlohmann::json::parse(in);
        scene["objects"].push_back({{"name", "AdManager"},
                                    {"components",
                                     {{{"type", "ADMOBFULLSETTING"},
                                       {"MODE_TEST", true},
                                       {"test_iklan_admob", true},
                                       {"tambahan_textlenght", 1000000}}}}});
        load_scene(scene, level + ".json");
        game->set_input_script(InputScript::from_json(input, level + ".input.json"));
        step(1);
        ads = component<ADMOBFULLSETTING>("AdManager");
        // What a successful probe does in test mode: online, then the networks start.
        ad().INTERNETSUDAHAKTIF = true;
        ads->ADS_ACTIVE();
    }
    std::vector<nlohmann::json> trace_of(const char* event) {
        ads = nullptr;
        sim = nullptr;
        game.reset();
        std::vector<nlohmann::json> out;
        std::ifstream in(tmp / "trace.jsonl");
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object() && j.value("event", "") == event) out.push_back(j);
        }
        return out;
    }
};

TEST_F(AdRoad, FallTryAgainReviveShowsThePacedInterstitialAndItsCloseRestartsTheClock) {
    std::ifstream bot(std::string(KEDAI_SOURCE_DIR) + "/scenes/level1.input.json");
    play("level1", nlohmann::json::object(), nlohmann::json::parse(bot));
    run_for(6.5);  // the bot falls at 5.9 s and presses try again at 6.0 s
    const auto& a = ad();
    const std::string& t = a.Debugtext;
    const auto served = t.find("\nDETIKWAKTU >60 lsg show inter karna belom show dari tadi");
    ASSERT_NE(served, std::string::npos) << t;
    const auto show = t.find("\n void INTER_SHOW");
    const auto shown = t.find("\n  admob inter show", show);
    EXPECT_LT(show, served) << "INTER_SHOW runs, then the frame loop logs the served request";
    ASSERT_NE(shown, std::string::npos);
    run_for(1.5);
    const auto closed = t.find("\nOnAdFullScreenContentClosed admob inter close  detik_interval reset ke 0");
    ASSERT_NE(closed, std::string::npos);
    EXPECT_LT(a.detik_interval, 1.5f);
    EXPECT_GT(a.detik_interval, 0.0f);
    EXPECT_EQ(calls("primary.InterstitialAd.Load").size(), 2u) << "the start-up load and the one after the close";
    const auto& r = ads->report.at(AdReport::Format::Interstitial);
    EXPECT_EQ(r.requests, 1);
    EXPECT_EQ(r.primary.shows, 1);
    EXPECT_EQ(r.primary.closes, 1);
    EXPECT_EQ(r.pacing_drops, 0);
    const auto report = ads_report_json(*game);
    EXPECT_EQ(report["interstitial"]["primary"]["closes"], 1);

    // The trace tells the same road: the fall's panel, the request, the show and the close.
    const auto texts = trace_of("debugtext");
    std::vector<std::string> road;
    for (const auto& e : texts) {
        const std::string s = e["text"];
        for (const char* step : {"\n void INTER_SHOW", "\n  admob inter show", "\n admob inter open",
                                 "\nOnAdFullScreenContentClosed admob inter close  detik_interval reset ke 0"})
            if (s == step) road.push_back(s);
    }
    EXPECT_EQ(road, (std::vector<std::string>{"\n void INTER_SHOW", "\n  admob inter show", "\n admob inter open",
                                              "\nOnAdFullScreenContentClosed admob inter close  detik_interval reset ke 0"}));
}

TEST_F(AdRoad, LevelSkipPaysWithAWatchedVideoAfterASkippedOne) {
    const nlohmann::json script = {
        {"primary",
         {{"units",
           {{"*", {{"shows", {{{"outcome", "skipped"}, {"delay", 0.5}}, {{"outcome", "completed"}, {"delay", 0.5}}}}}}}}}}};
    const nlohmann::json input = nlohmann::json::parse(R"([
        {"at": 0.0, "joystick": "Canvas/MoveStick", "value": [0, 1]},
        {"at": 1.33, "key": "Space", "down": true},
        {"at": 1.4, "key": "Space", "down": false},
        {"at": 3.3, "joystick": "Canvas/MoveStick", "value": [0, 0]},
        {"at": 4.0, "click": "SkillUi/SkipLevel"},
        {"at": 6.0, "click": "SkillUi/SkipLevel"}
    ])");
    play("level2", script, input);
    run_for(5.5);
    EXPECT_TRUE(in_debug("\n admob reward show"));
    EXPECT_FALSE(in_debug("\n admob dapet reward")) << "the skipped video pays nothing";
    const Vec3 before = find("Player")->position();
    run_for(2.0);
    EXPECT_TRUE(in_debug("\n admob dapet reward"));
    EXPECT_FALSE(ad().DAPETREWARD) << "the skip button took the reward";
    EXPECT_GT(glm::length(find("Player")->position() - before), 1.0f) << "the runner moved to the next position";
    const auto& r = ads->report.at(AdReport::Format::Rewarded);
    EXPECT_EQ(r.requests, 2);
    EXPECT_EQ(r.primary.shows, 2);
    EXPECT_EQ(r.primary.rewards, 1);
}

}  // namespace
}  // namespace kedai::test
