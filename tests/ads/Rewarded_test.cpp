/*
 * Runs the ad manager against simulated networks through the rewarded video's life: request, load,
 * show, earned reward, close and reload. An earned reward raises DAPETREWARD in the ad record, and
 * it stays up until something lowers it, a reward button in a scene or the helper below;
 * REWARD_ISLOAD is the mark the buttons go by. The tests step time on and compare the recorded
 * loads, the two marks and the debug text, for one network and for both answering the same
 * request.
 */
#include "ads/AdsFixture.h"
#include "ads/RewardButtons.h"

namespace kedai::test {
namespace {

using Strings = std::vector<std::string>;

class Rewarded : public AdsFixture {
protected:
    // Steps frame by frame, lowering each raised DAPETREWARD as a reward button would; returns
    // how many rewards were handed out.
    int consume_rewards_for(double seconds) {
        int granted = 0;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            step(1);
            // Looked at after each frame: rewards raised in different frames count separately, two
            // in one frame would count as one.
            if (ad().DAPETREWARD) {
                ++granted;
                ad().DAPETREWARD = false;
            }
        }
        return granted;
    }
};

TEST_F(Rewarded, NoFillWalksBackupsOneToFiveThenSixFiveTimesAndHandsOver) {
    start({{"primary", no_fill_everywhere()}});
    ad().ADMOBreward = true;
    ads->req_ADMOB_REWARD();
    // The four repeats wait 1 + 2 + 4 + 8 = 15 s, so 40 s leaves room for all eleven loads.
    run_for(40.0);
    EXPECT_EQ(calls("primary.RewardedAd.Load"),
              (Strings{"ca-app-r0", "ca-app-r1", "ca-app-r2", "ca-app-r3", "ca-app-r4", "ca-app-r5", "ca-app-r6", "ca-app-r6",
                       "ca-app-r6", "ca-app-r6", "ca-app-r6"}));
    EXPECT_EQ(ad().interval_reward_backup, 11);
    EXPECT_EQ(ads->refresh_admobreward, 5);
    EXPECT_TRUE(in_debug("\n admob reward failed load tapi tidak di request ulang tapi REQ BACKUP ADS"));
    for (const char* wait : {"1 s", "2 s", "4 s", "8 s"})
        EXPECT_TRUE(game->log().contains(std::string("Loading ca-app-r6 again in ") + wait)) << wait;
}

TEST_F(Rewarded, WatchedToTheEndGrantsOnceSkippedGrantsNothingAndReloads) {
    struct Case {
        const char* outcome;
        int rewards;
    };
    for (const Case& c : {Case{"completed", 1}, Case{"skipped", 0}, Case{"closed", 0}}) {
        SCOPED_TRACE(c.outcome);
        start({{"primary", {{"units", {{"*", {{"shows", {{{"outcome", c.outcome}}}}}}}}}}});
        ad().ADMOBreward = true;
        ads->req_ADMOB_REWARD();
        run_for(1.0);
        ASSERT_TRUE(ad().REWARD_ISLOAD);
        ad().SHOW_REWARD = true;
        EXPECT_EQ(consume_rewards_for(2.0), c.rewards);
        // The request and the reload after the close, whichever way the video ended.
        EXPECT_EQ(calls("primary.RewardedAd.Load"), (Strings{"ca-app-r0", "ca-app-r0"}));
        EXPECT_TRUE(in_debug("\n admob reward ad close"));
        EXPECT_EQ(ads->report.at(AdReport::Format::Rewarded).primary.rewards, c.rewards);
    }
}

TEST_F(Rewarded, AfterAVideoFromBackupThreeTheReloadKeepsItThenTheOriginalFollows) {
    start({{"primary",
            {{"units", {{"*", {{"loads", {{{"delay", 0.5}}, {{"delay", 0.5}}, {{"outcome", "no_fill"}, {"delay", 0.5}}}}}}}}}}});
    auto& a = ad();
    a.ADMOBreward = true;
    a.interval_reward_backup = 4;
    // Backup three sits at position 4, one above its number.
    a.RewardAdUnitID = "ca-app-r3";
    ads->req_ADMOB_REWARD();
    run_for(1.0);
    ads->REWARD_SHOW();
    run_for(1.2);  // watched and closed: the reload fills again with backup 3
    // The second fill comes from ca-app-r3 but turns the record back to ca-app-r0 and takes the
    // position from 4 to 2. The video now in hand is still the backup's; the original is first
    // loaded after the next close.
    EXPECT_EQ(a.RewardAdUnitID, "ca-app-r0");
    EXPECT_EQ(a.interval_reward_backup, 2);
    EXPECT_TRUE(in_debug("interval_reward_backup -2 =2 timpa keoriginal"));
    ads->REWARD_SHOW();
    run_for(1.2);
    EXPECT_EQ(calls("primary.RewardedAd.Load"), (Strings{"ca-app-r3", "ca-app-r3", "ca-app-r0"}));
}

TEST_F(Rewarded, AnEarlyCloseLeavesTheLoadedMarkWhileTheNextVideoLoads) {
    start({{"primary",
            {{"units", {{"*", {{"loads", {{{"delay", 0.5}}, {{"delay", 30}}}}, {"shows", {{{"outcome", "skipped"}}}}}}}}}}});
    ad().ADMOBreward = true;
    ads->req_ADMOB_REWARD();
    run_for(1.0);
    ads->REWARD_SHOW();
    // The next load needs 30 s, so the mark still raised here is left from the first video.
    run_for(2.0);
    EXPECT_FALSE(ad().DAPETREWARD);
    EXPECT_TRUE(ad().REWARD_ISLOAD);
    EXPECT_EQ(calls("primary.RewardedAd.Load").size(), 2u);
}

TEST_F(Rewarded, BothNetworksRewardingOneWatchGrantOneReward) {
    // The two earned rewards arrive a second apart, in different frames.
    start({{"primary", {{"units", {{"*", {{"shows", {{{"outcome", "completed"}, {"delay", 0.5}}}}}}}}}},
           {"secondary", {{"placements", {{"*", {{"shows", {{{"outcome", "completed"}, {"delay", 1.5}}}}}}}}}}});
    start_secondary();
    auto& a = ad();
    a.ADMOBreward = a.UNITYADSreward = true;
    ads->req_ADMOB_REWARD();
    ads->REWARD_SHOW();  // loads the secondary placement; the primary one is still on its way
    run_for(1.0);
    ASSERT_TRUE(a.unityads_reward_isready);
    ASSERT_TRUE(ads->reward.ad && ads->reward.ad->CanShowAd());
    ads->REWARD_SHOW();
    // The primary earns after 0.5 s and the secondary after 1.5 s, both inside these 3 s. The
    // first raises the mark, the second finds the request already rewarded and only writes the
    // debug line.
    EXPECT_EQ(consume_rewards_for(3.0), 1);
    EXPECT_TRUE(in_debug("\n unityads dapet reward"));
    EXPECT_TRUE(in_debug("\n admob dapet reward"));
    EXPECT_TRUE(in_debug("\n reward sudah diberikan untuk permintaan ini"));
    ads->REWARD_SHOW();  // a new request earns again
    run_for(1.0);
    // A reward earned in the second before stays raised, as this scene has nothing to lower it,
    // and is counted on the first frame here.
    EXPECT_GE(consume_rewards_for(3.0), 1);
}

TEST_F(Rewarded, SkippedSecondaryVideoGrantsNothingAndIsNotReloaded) {
    start({{"secondary", {{"placements", {{"Rewarded_Android", {{"shows", {{{"outcome", "skipped"}}}}}}}}}}});
    start_secondary();
    ad().UNITYADSreward = true;
    // Nothing is loaded yet, so this call loads the placement; the second one shows it.
    ads->REWARD_SHOW();
    run_for(1.0);
    const bool loaded_before = ad().REWARD_ISLOAD;
    ads->REWARD_SHOW();
    EXPECT_EQ(consume_rewards_for(2.0), 0);
    // Compared with the value before the show, since a skipped video must leave the mark as it
    // was.
    EXPECT_EQ(ad().REWARD_ISLOAD, loaded_before);
    EXPECT_EQ(calls("secondary.Load"), (Strings{"Rewarded_Android"}));
}

TEST_F(Rewarded, WatchButtonWaitsForThirtySecondsSinceTheLastRequest) {
    start(nlohmann::json::object(),
          {{{"name", "Watch"}, {"components", {{{"type", "Button"}, {"interactable", true}}, {{"type", "button_watch_ad"}}}}}});
    step(1);
    auto* b = component<Button>("Watch");
    auto& a = ad();
    struct Case {
        bool loaded;
        float count;
        bool before, after;
    };
    // No video turns the button off, even at a count of 50. With a video, a count of 10 leaves the
    // button as it was, on or off, and 31 turns it on.
    for (const Case& c :
         {Case{false, 50, true, false}, Case{true, 10, false, false}, Case{true, 10, true, true}, Case{true, 31, false, true}}) {
        a.REWARD_ISLOAD = c.loaded;
        a.count_REWARD = c.count;
        b->interactable = c.before;
        step(1);
        EXPECT_EQ(b->interactable, c.after) << c.loaded << " " << c.count;
    }
    component<button_watch_ad>("Watch")->WATCH_REWARD();
    EXPECT_TRUE(a.SHOW_REWARD);
    EXPECT_EQ(a.count_REWARD, 0.0f);
}

TEST_F(Rewarded, VideoRewardButtonHandsOutTheRewardOnce) {
    start(nlohmann::json::object(), {{{"name", "Prize"}, {"active", false}},
                                     {{"name", "Offer"}},
                                     {{"name", "Video"},
                                      {"components",
                                       {{{"type", "Button"}},
                                        {{"type", "Btn_Video_reward"},
                                         {"targetHADIAH", {{"object", "Prize"}}},
                                         {"targetNONAKTIF", {{"object", "Offer"}}}}}}}});
    step(1);
    ad().REWARD_ISLOAD = true;
    step(1);
    EXPECT_TRUE(component<Button>("Video")->interactable);
    ad().DAPETREWARD = true;
    step(1);
    // Lowering the mark in the same frame is what keeps the reward to one; the hidden target
    // appears and the visible one goes.
    EXPECT_FALSE(ad().DAPETREWARD);
    EXPECT_TRUE(find("Prize")->active_self());
    EXPECT_FALSE(find("Offer")->active_self());
}

}  // namespace
}  // namespace kedai::test
