// Shows held for cards: the player's action on a card is the outcome the network reports.
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/networks/SimulatedNetworks.h"
#include "engine/InputScript.h"
#include "support/GameFixture.h"

namespace kedai::test {
namespace {

const std::string kRewardUnit = "ca-app-pub-3940256099942544/5224354917";

class AdCardsTest : public GameFixture {
protected:
    std::shared_ptr<RewardedAd> video;
    int rewards = 0;
    SimAdNetworks& ads() { return *simulated_ad_networks(*game); }
    bool journal_has(const std::string& line) {
        const auto& j = ads().context().journal;
        return std::find(j.begin(), j.end(), line) != j.end();
    }
    // A rewarded video loaded and shown as a card; the script's default video lasts 1 s.
    void show_video() {
        load_scene({{"objects", nlohmann::json::array()}});
        ads().hold_shows_for_cards(true);
        ads().sim_primary().LoadRewarded(kRewardUnit, AdRequest{}, [this](std::shared_ptr<RewardedAd> a, auto) { video = a; });
        run_for(1.0);
        ASSERT_TRUE(video);
        video->Show([this](const AdReward&) { ++rewards; });
        step(2);
        ASSERT_EQ(ads().ad_overlays().size(), 1u);
        EXPECT_EQ(ads().ad_overlays()[0].kind, AdOverlay::Kind::Rewarded);
    }
    void act(const std::string& action) {
        const auto frame = static_cast<std::int64_t>(game->time().frame_count()) + 1;
        game->set_input_script(InputScript::from_json(
            {{{"frame", frame}, {"ad", {{"id", ads().ad_overlays()[0].id}, {"action", action}}}}}, "card"));
        step(2);
    }
};

TEST_F(AdCardsTest, RewardedCardActionsAreTheVideosOutcome) {
    struct Case {
        const char* action;
        double watched;  // seconds before the action
        int rewards;
    };
    for (const Case& c : {Case{"skip", 0, 0}, Case{"complete", 0, 1}, Case{"close", 0.2, 0}, Case{"close", 2.0, 1}}) {
        SCOPED_TRACE(std::string(c.action) + " after " + std::to_string(c.watched) + " s");
        make_game();
        rewards = 0;
        show_video();
        run_for(c.watched);
        ASSERT_EQ(ads().ad_overlays().size(), 1u) << "a held video does not end by itself";
        act(c.action);
        EXPECT_TRUE(ads().ad_overlays().empty());
        EXPECT_EQ(rewards, c.rewards);
        EXPECT_TRUE(journal_has("primary.OnAdFullScreenContentClosed rewarded " + kRewardUnit));
    }
}

// An action that does not fit the card, or a card that is not open, changes nothing.
TEST_F(AdCardsTest, ActionsThatDoNotFitAreLoggedAndIgnored) {
    show_video();
    const int id = ads().ad_overlays()[0].id;
    ads().ad_overlay_action(id + 1, "close");
    EXPECT_TRUE(game->log().contains("no ad card " + std::to_string(id + 1) + " is open"));
    ads().ad_overlay_action(id, "dismiss");
    EXPECT_TRUE(game->log().contains("takes close, skip or complete, not 'dismiss'"));
    step(2);
    EXPECT_EQ(ads().ad_overlays().size(), 1u);
    EXPECT_FALSE(journal_has("primary.OnAdFullScreenContentClosed rewarded " + kRewardUnit));
}

}  // namespace
}  // namespace kedai::test
