#include <algorithm>

#include "ads/AdsFixture.h"

namespace kedai::test {
namespace {

using Strings = std::vector<std::string>;

class SecondaryCallbacks : public AdsFixture {};

TEST_F(SecondaryCallbacks, TwentyOneFailedLoadsOfSlotZeroAdvanceTheSlotWithoutALoad) {
    start({{"secondary", {{"placements", {{"*", {{"loads", {{{"outcome", "no_fill"}, {"delay", 0.1}}}}}}}}}}});
    start_secondary();
    ad().UNITYADSinter = true;
    ads->KLIK_REQ_INTER();
    run_for(600.0);
    EXPECT_EQ(calls("secondary.Load").size(), 21u);
    EXPECT_EQ(calls("secondary.Load").back(), "Interstitial_Android");
    EXPECT_EQ(ads->nomor_unityadsinter, 1);
    EXPECT_EQ(ads->refresh_unityinter_error, 0);
    EXPECT_EQ(ad().unityadsinterAdUnitId_UTAMA, "Interstitial_Android") << "the new slot applies at the next failure or show";
    EXPECT_TRUE(in_debug("\n unityads nomor 0 19Interstitial_AndroidOnUnityAdsFailedToLoad"));
    // The retries of one placement were spaced, the longest by the cap.
    EXPECT_TRUE(game->log().contains("Loading Interstitial_Android again in 30 s"));
    // A served request applies the slot: the next placement is loaded.
    ads->INTER_SHOW_UNITYADS_ONLY();
    EXPECT_EQ(ad().unityadsinterAdUnitId_UTAMA, "Interstitial_Android2");
}

TEST_F(SecondaryCallbacks, InitialisationAfterTwoFailedPrimaryLoadsLoadsThePlacementInUse) {
    start();
    ads->refresh_admobinter = 2;
    ads->REQ_BACKUP_ADS();
    run_for(1.0);
    EXPECT_TRUE(ad().unityads_instal_complete);
    EXPECT_EQ(calls("secondary.Load"), (Strings{"Interstitial_Android"}));
    EXPECT_TRUE(in_debug("\n backupunityads inter aktif"));
    EXPECT_FALSE(ad().UNITYADSinter) << "the interstitial id is a primary one";
    EXPECT_TRUE(ad().unityads_inter_isreadytoshow);
}

TEST_F(SecondaryCallbacks, StartOnSecondaryIdsMarksTheFormatsAndLoadsTheirPlacements) {
    start();
    auto& a = ad();
    a.InterAdUnitID = a.BannerAdUnitID = a.RewardAdUnitID = "unityads";
    ads->REQ_BACKUP_ADS();
    run_for(1.0);
    EXPECT_TRUE(a.UNITYADSinter && a.UNITYADSbanner && a.UNITYADSreward);
    EXPECT_FALSE(a.UNITYADSnative);
    EXPECT_EQ(calls("secondary.Load"), (Strings{"Interstitial_Android", "Rewarded_Android"}));
    EXPECT_TRUE(a.REWARD_ISLOAD);
}

TEST_F(SecondaryCallbacks, FailedRewardedLoadsRetryTwentyTimesSpaced) {
    start({{"secondary", {{"placements", {{"Rewarded_Android", {{"loads", {{{"outcome", "error"}, {"delay", 0.1}}}}}}}}}}});
    start_secondary();
    ad().UNITYADSreward = true;
    ads->REWARD_SHOW();
    run_for(700.0);
    EXPECT_EQ(calls("secondary.Load").size(), 21u);
    EXPECT_EQ(ads->refresh_unityreward, 20);
    ads->INTER_SHOW();  // a served interstitial request renews the budget
    EXPECT_EQ(ads->refresh_unityreward, 0);
}

// After a run of failed loads, a served interstitial request gives each secondary placement
// its twenty retries again: the interstitial walks 1 + 20 loads before its slot moves on, the
// rewarded placement 1 + 20.
TEST_F(SecondaryCallbacks, AServedInterstitialRequestRestoresTheTwentyRetries) {
    start({{"secondary", {{"placements", {{"*", {{"loads", {{{"outcome", "no_fill"}, {"delay", 0.1}}}}}}}}}}});
    start_secondary();
    auto& a = ad();
    a.UNITYADSinter = a.UNITYADSreward = true;
    ads->refresh_unityinter_error = 15;  // as after fifteen failed loads of slot 0
    ads->refresh_unityreward = 20;       // and a rewarded placement out of retries
    a.detik_interval = 100;
    a.SHOW_INTER = true;
    step(1);
    EXPECT_EQ(ads->refresh_unityinter_error, 0);
    EXPECT_EQ(ads->refresh_unityreward, 0);
    ads->REWARD_SHOW();
    run_for(900.0);
    const Strings loads = calls("secondary.Load");
    EXPECT_EQ(std::count(loads.begin(), loads.end(), "Interstitial_Android"), 21);
    EXPECT_EQ(std::count(loads.begin(), loads.end(), "Rewarded_Android"), 21);
    EXPECT_EQ(ads->nomor_unityadsinter, 1);
}

// A second settings chain lowers the secondary network's formats; as the network is already
// started, it serves what the new page gives it at once (and so does a started primary
// network after a banned page), loading only what is not loaded yet.
TEST_F(SecondaryCallbacks, ASecondSettingsChainKeepsEachStartedNetworkServing) {
    start();
    auto& a = ad();
    a.InterAdUnitID = a.BannerAdUnitID = a.RewardAdUnitID = "unityads";
    ads->ADS_ACTIVE();
    run_for(1.0);
    ASSERT_TRUE(a.UNITYADSinter && a.UNITYADSbanner && a.UNITYADSreward);
    ASSERT_EQ(calls("secondary.Load"), (Strings{"Interstitial_Android", "Rewarded_Android"}));
    // The connection-retry button reads the pages again: the dialog page lowers the flags.
    a.UNITYADSinter = a.UNITYADSbanner = a.UNITYADSnative = a.UNITYADSreward = false;
    ads->ADS_ACTIVE();
    EXPECT_TRUE(a.UNITYADSinter && a.UNITYADSbanner && a.UNITYADSreward);
    EXPECT_FALSE(a.UNITYADSnative);
    EXPECT_EQ(calls("secondary.Initialize").size(), 1u);
    EXPECT_EQ(calls("secondary.Load").size(), 2u) << "both placements are still loaded";
    a.detik_interval = 100;
    a.SHOW_INTER = true;
    step(1);
    EXPECT_EQ(calls("secondary.Show"), (Strings{"Interstitial_Android"}));

    // The primary network, started once, then banned, then given its ids back.
    a.InterAdUnitID = "ca-app-i0";
    a.RewardAdUnitID = "ca-app-r0";
    ads->ADS_ACTIVE();
    run_for(1.0);
    ASSERT_TRUE(a.ADMOBinter && a.ADMOBreward);
    a.KEBANNED = true;
    ads->ADS_ACTIVE();
    ASSERT_FALSE(a.ADMOBinter || a.ADMOBreward);
    a.KEBANNED = false;
    a.UNITYADSinter = a.UNITYADSbanner = a.UNITYADSnative = a.UNITYADSreward = false;
    a.InterAdUnitID = "ca-app-i0";
    a.RewardAdUnitID = "ca-app-r0";
    const std::size_t inter_loads = calls("primary.InterstitialAd.Load").size();
    ads->ADS_ACTIVE();
    EXPECT_TRUE(a.ADMOBinter && a.ADMOBreward);
    const auto& journal = sim->context().journal;
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "primary.Initialize"), 1);
    EXPECT_EQ(calls("primary.InterstitialAd.Load").size(), inter_loads) << "its interstitial is still loaded";
}

TEST_F(SecondaryCallbacks, FailedInitialisationCanBeStartedAgain) {
    start({{"secondary", {{"init", {{"outcome", "failed"}, {"delay", 0.1}}}}}});
    ads->REQ_BACKUP_ADS();
    run_for(0.5);
    EXPECT_FALSE(ad().unityads_instal_complete);
    EXPECT_TRUE(in_debug("\n unityads  INSTAL FAILED"));
    ads->REQ_BACKUP_ADS();
    EXPECT_EQ(calls("secondary.Initialize").size(), 2u);
}

}  // namespace
}  // namespace kedai::test
