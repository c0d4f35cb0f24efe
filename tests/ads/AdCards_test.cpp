// Shows held for cards: the player's action on a card is the outcome the network reports.
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/networks/SimulatedNetworks.h"
#include "engine/InputScript.h"
#include "support/GameFixture.h"

namespace kedai::test {
namespace {

// Each check of the journal appends this same id, so the unit that is loaded and the unit in the
// expected line can't drift apart.
const std::string kRewardUnit = "ca-app-pub-3940256099942544/5224354917";

// show_video() opens a held card, act() answers it through the input script as a player would, and
// journal_has() reads what the network reported. The members outlive a single game, so a test that
// calls make_game() again must reset the counters itself.
class AdCardsTest : public GameFixture {
protected:
    std::shared_ptr<RewardedAd> video;
    int rewards = 0;
    // Looked up on every call because make_game() replaces the game; a reference kept from before
    // would point into the old one.
    SimAdNetworks& ads() { return *simulated_ad_networks(*game); }
    // Matches a whole journal line, not a part of it, so the text must hold the network, the
    // callback, the format and the unit exactly.
    bool journal_has(const std::string& line) {
        const auto& j = ads().context().journal;
        return std::find(j.begin(), j.end(), line) != j.end();
    }
    // A rewarded video loaded and shown as a card; the script's default video lasts 1 s.
    void show_video() {
        load_scene({{"objects", nlohmann::json::array()}});
        // Set before the show, so that the video waits for an action on its card instead of ending
        // by its script.
        ads().hold_shows_for_cards(true);
        ads().sim_primary().LoadRewarded(kRewardUnit, AdRequest{}, [this](std::shared_ptr<RewardedAd> a, auto) { video = a; });
        // The load answers through its callback while simulated time passes, so the ad is there
        // only after this run.
        run_for(1.0);
        ASSERT_TRUE(video);
        video->Show([this](const AdReward&) { ++rewards; });
        step(2);
        ASSERT_EQ(ads().ad_overlays().size(), 1u);
        EXPECT_EQ(ads().ad_overlays()[0].kind, AdOverlay::Kind::Rewarded);
    }
    // Needs an open card, since it takes the id of the first one. The action is scripted for the
    // next frame: at frame count 120 it is due at 121, and the two steps carry the game past it.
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
    // The video lasts 1 s and the length decides only for "close": after 0.2 s it pays nothing,
    // after 2.0 s it pays once. "skip" and "complete" carry their own outcome, so both are sent
    // with no time watched.
    for (const Case& c : {Case{"skip", 0, 0}, Case{"complete", 0, 1}, Case{"close", 0.2, 0}, Case{"close", 2.0, 1}}) {
        SCOPED_TRACE(std::string(c.action) + " after " + std::to_string(c.watched) + " s");
        make_game();
        // The counter belongs to the fixture, not the game, so a reward from the case before would
        // otherwise be counted here.
        rewards = 0;
        show_video();
        run_for(c.watched);
        // In the last case 2.0 s have passed on a 1 s video, and the card must still be there.
        ASSERT_EQ(ads().ad_overlays().size(), 1u) << "a held video does not end by itself";
        act(c.action);
        EXPECT_TRUE(ads().ad_overlays().empty());
        EXPECT_EQ(rewards, c.rewards);
        // The close is reported for every outcome, a skipped video included; only the reward
        // differs.
        EXPECT_TRUE(journal_has("primary.OnAdFullScreenContentClosed rewarded " + kRewardUnit));
    }
}

// An action that does not fit the card, or a card that is not open, changes nothing.
TEST_F(AdCardsTest, ActionsThatDoNotFitAreLoggedAndIgnored) {
    show_video();
    const int id = ads().ad_overlays()[0].id;
    // show_video() has made sure that exactly one card is open, so the next id belongs to none.
    ads().ad_overlay_action(id + 1, "close");
    EXPECT_TRUE(game->log().contains("no ad card " + std::to_string(id + 1) + " is open"));
    ads().ad_overlay_action(id, "dismiss");
    EXPECT_TRUE(game->log().contains("takes close, skip or complete, not 'dismiss'"));
    // Gives an action that was wrongly accepted the frames to take effect before the card and the
    // journal are checked.
    step(2);
    EXPECT_EQ(ads().ad_overlays().size(), 1u);
    EXPECT_FALSE(journal_has("primary.OnAdFullScreenContentClosed rewarded " + kRewardUnit));
}

// The secondary network's show ends by its card too: skip is SKIPPED, watching it COMPLETED.
struct SecondaryListener final : IUnityAdsInitializationListener, IUnityAdsLoadListener, IUnityAdsShowListener {
    bool ready = false, loaded = false;
    // A list and not a flag, so that a completion reported twice shows up as a size of 2.
    std::vector<UnityAdsShowCompletionState> completions;
    void OnInitializationComplete() override { ready = true; }
    void OnInitializationFailed(UnityAdsInitializationError, const std::string&) override {}
    void OnUnityAdsAdLoaded(const std::string&) override { loaded = true; }
    void OnUnityAdsFailedToLoad(const std::string&, UnityAdsLoadError, const std::string&) override {}
    std::vector<UnityAdsShowError> failures;
    void OnUnityAdsShowFailure(const std::string&, UnityAdsShowError e, const std::string&) override { failures.push_back(e); }
    void OnUnityAdsShowStart(const std::string&) override {}
    void OnUnityAdsShowClick(const std::string&) override {}
    void OnUnityAdsShowComplete(const std::string&, UnityAdsShowCompletionState s) override { completions.push_back(s); }
};

TEST_F(AdCardsTest, SecondaryCardActionsAreTheShowsCompletion) {
    struct Case {
        const char* placement;
        const char* action;
        AdOverlay::Kind kind;
        UnityAdsShowCompletionState state;
    };
    for (const Case& c :
         {Case{"Rewarded_Android", "skip", AdOverlay::Kind::Rewarded, UnityAdsShowCompletionState::SKIPPED},
          Case{"Rewarded_Android", "complete", AdOverlay::Kind::Rewarded, UnityAdsShowCompletionState::COMPLETED},
          Case{"Interstitial_Android", "close", AdOverlay::Kind::Interstitial, UnityAdsShowCompletionState::COMPLETED}}) {
        SCOPED_TRACE(std::string(c.placement) + " " + c.action);
        make_game();
        load_scene({{"objects", nlohmann::json::array()}});
        ads().hold_shows_for_cards(true);
        SecondaryListener l;
        SecondaryAdSdk& sdk = ads().secondary();
        // Initialize, load and show go in this order with time between them, as each step is
        // confirmed to the listener only while the game runs.
        sdk.Initialize("1234567", true, &l);
        run_for(1.0);
        ASSERT_TRUE(l.ready);
        sdk.Load(c.placement, &l);
        run_for(1.0);
        ASSERT_TRUE(l.loaded);
        sdk.Show(c.placement, &l);
        // Three seconds without an action: a show that ended by itself would leave a completion in
        // the list or no card.
        run_for(3.0);
        ASSERT_EQ(ads().ad_overlays().size(), 1u) << "the show ended without its card";
        EXPECT_EQ(ads().ad_overlays()[0].kind, c.kind);
        EXPECT_TRUE(l.completions.empty());
        act(c.action);
        EXPECT_TRUE(ads().ad_overlays().empty());
        ASSERT_EQ(l.completions.size(), 1u);
        EXPECT_EQ(l.completions[0], c.state);
        // The SDK was handed a plain pointer to l, which dies at the end of this pass, so it is
        // taken out first.
        sdk.RemoveListener(&l);
    }
}

// One full-screen ad at a time per network: an interstitial asked for while the rewarded
// video is open (as a card, or headless until its scripted close) fails "ad already
// showing" through its show-failed callback, and the trace says so; once the video has
// closed, a show opens again.
TEST_F(AdCardsTest, ShowWhileAnotherIsOpenFailsAlreadyShowing) {
    const std::string inter_unit = "ca-app-pub-3940256099942544/1033173712";
    for (bool cards : {true, false}) {
        SCOPED_TRACE(cards ? "cards" : "headless");
        make_game();
        rewards = 0;
        if (cards) {
            show_video();
        } else {  // the script's video closes by itself after 1 s
            load_scene({{"objects", nlohmann::json::array()}});
            ads().sim_primary().LoadRewarded(kRewardUnit, AdRequest{},
                                             [this](std::shared_ptr<RewardedAd> a, auto) { video = a; });
            run_for(0.6);
            ASSERT_TRUE(video);
            video->Show([this](const AdReward&) { ++rewards; });
        }
        std::shared_ptr<InterstitialAd> inter;
        ads().sim_primary().LoadInterstitial(inter_unit, AdRequest{},
                                             [&](std::shared_ptr<InterstitialAd> a, auto) { inter = a; });
        // Headless, the video is 0.6 s into its 1 s when this wait ends, so it is still open for
        // the interstitial's show. The 1.0 s further down then takes it to about 1.6 s, past its
        // close.
        run_for(0.6);
        ASSERT_TRUE(inter);
        std::optional<AdError> failed;
        inter->events.OnAdFullScreenContentFailed = [&](const AdError& e) { failed = e; };
        inter->Show();
        step(2);
        ASSERT_TRUE(failed) << "the second show opened";
        EXPECT_EQ(failed->message, "ad already showing");
        // A bound rather than an exact count, because the headless pass holds no show for a card.
        EXPECT_LE(ads().ad_overlays().size(), 1u);
        EXPECT_TRUE(journal_has("primary.OnAdFullScreenContentFailed interstitial " + inter_unit));
        if (cards) act("complete");
        else run_for(1.0);
        EXPECT_TRUE(journal_has("primary.OnAdFullScreenContentClosed rewarded " + kRewardUnit));
        // A newly loaded ad, not the refused one, so the result depends only on whether the
        // network is free again.
        std::shared_ptr<InterstitialAd> next;
        ads().sim_primary().LoadInterstitial(inter_unit, AdRequest{}, [&](std::shared_ptr<InterstitialAd> a, auto) { next = a; });
        run_for(0.6);
        ASSERT_TRUE(next);
        bool opened = false;
        next->events.OnAdFullScreenContentOpened = [&] { opened = true; };
        next->Show();
        step(2);
        EXPECT_TRUE(opened) << "the network stayed busy after the video closed";
    }
}

TEST_F(AdCardsTest, SecondaryShowWhileAnotherIsOpenFailsAlreadyShowing) {
    load_scene({{"objects", nlohmann::json::array()}});
    ads().hold_shows_for_cards(true);
    SecondaryListener l;
    SecondaryAdSdk& sdk = ads().secondary();
    sdk.Initialize("1234567", true, &l);
    run_for(1.0);
    // Both placements are loaded before the first show, so the second can be refused only for the
    // open one and not for a missing ad.
    for (const char* p : {"Rewarded_Android", "Interstitial_Android"}) sdk.Load(p, &l);
    run_for(1.0);
    sdk.Show("Rewarded_Android", &l);
    step(2);
    sdk.Show("Interstitial_Android", &l);
    step(2);
    ASSERT_EQ(l.failures.size(), 1u);
    EXPECT_EQ(l.failures[0], UnityAdsShowError::ALREADY_SHOWING);
    EXPECT_EQ(ads().ad_overlays().size(), 1u);
    EXPECT_TRUE(ads().sim_secondary().loaded("Interstitial_Android")) << "a refused show keeps its placement loaded";
    sdk.RemoveListener(&l);
}

}  // namespace
}  // namespace kedai::test
