/*
 * Runs the ad manager against simulated networks and checks which interstitial is loaded, shown or
 * refused next. A test writes flags, ids and the pacing clock into the ad record, then either
 * calls the manager or raises SHOW_INTER and steps a frame, which sends the request through the
 * 40-second gap. Loads and closes arrive as run_for moves time on, and the results are read from
 * the recorded network calls, the debug text, the game log and the report.
 */
#include "ads/AdsFixture.h"

namespace kedai::test {
namespace {

using Strings = std::vector<std::string>;

class Interstitial : public AdsFixture {};

TEST_F(Interstitial, NoFillAnywhereWalksTheBackupsThenHandsOverAtPositionEleven) {
    start({{"primary", no_fill_everywhere()}});
    ad().ADMOBinter = true;
    ads->req_ADMOB_INTER();
    run_for(12.0);
    // Nine different ids and two repeats of the last make eleven failed loads, the number that the
    // position, the deepest backup and the failure count all show below.
    EXPECT_EQ(calls("primary.InterstitialAd.Load"),
              (Strings{"ca-app-i0", "ca-app-i1", "ca-app-i2", "ca-app-i3", "ca-app-i4", "ca-app-i5", "ca-app-i6", "ca-app-i7",
                       "ca-app-i8", "ca-app-i8", "ca-app-i8"}));
    EXPECT_EQ(ad().interval_inter_backup, 11);
    EXPECT_EQ(ads->refresh_admobinter, 5);
    EXPECT_TRUE(in_debug("interval_inter_backup=11 inter ganti ke adunit backup admob ca-app-i8"));
    EXPECT_TRUE(in_debug("\n REQ_BACKUP_ADS aktif"));
    EXPECT_EQ(calls("secondary.Initialize").size(), 1u);
    // Repeats of backup 8 wait 1 s, then 2 s; the walk along different ids did not wait.
    EXPECT_TRUE(game->log().contains("Loading ca-app-i8 again in 1 s"));
    EXPECT_TRUE(game->log().contains("Loading ca-app-i8 again in 2 s"));
    EXPECT_FALSE(game->log().contains("Loading ca-app-i7 again"));
    const auto& r = ads->report.at(AdReport::Format::Interstitial);
    EXPECT_EQ(r.deepest_backup, 11);
    EXPECT_EQ(r.primary.failures, 11);
    run_for(30.0);
    EXPECT_EQ(calls("primary.InterstitialAd.Load").size(), 11u) << "no primary load until a show request asks";
}

TEST_F(Interstitial, ThreeRequestsWithNothingLoadedReloadThenStartTheSecondaryThenShowIt) {
    start({{"primary", {{"units", {{"*", {{"loads", {{{"outcome", "fill"}, {"delay", 500}}}}}}}}}}});
    ad().ADMOBinter = true;
    ad().detik_interval = 100;
    struct Case {
        int primary_loads;
        bool secondary_started;
        bool secondary_shown;
    };
    // The 500 s load outlasts the test, so the primary never has an ad: request 1 loads, request 2
    // loads again and starts the secondary, request 3 shows the secondary's ad without another
    // primary load.
    const Case cases[] = {{1, false, false}, {2, true, false}, {2, true, true}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        ad().SHOW_INTER = true;
        step(1);
        run_for(1.5);
        EXPECT_EQ(calls("primary.InterstitialAd.Load").size(), static_cast<std::size_t>(cases[i].primary_loads));
        EXPECT_EQ(!calls("secondary.Initialize").empty(), cases[i].secondary_started);
        EXPECT_EQ(!calls("secondary.Show").empty(), cases[i].secondary_shown);
        ad().detik_interval = 100;
    }
    EXPECT_EQ(calls("secondary.Show"), (Strings{"Interstitial_Android"}));
    // Loaded when the network started, and again after its show completed.
    EXPECT_EQ(calls("secondary.Load"), (Strings{"Interstitial_Android", "Interstitial_Android"}));
}

// Nothing sets the clock by hand here: the third request shows the secondary network's
// interstitial, and its close puts the next request back behind the 40 seconds.
TEST_F(Interstitial, ASecondaryInterstitialsCloseRestartsThePacingClock) {
    start({{"primary", {{"units", {{"*", {{"loads", {{{"outcome", "fill"}, {"delay", 500}}}}}}}}}}});
    ad().ADMOBinter = true;
    // Set once: the first two requests show nothing and leave the clock running, so the third is
    // past the gap too.
    ad().detik_interval = 100;
    for (int i = 0; i < 3; ++i) {
        ad().SHOW_INTER = true;
        step(1);
        run_for(1.5);
    }
    ASSERT_EQ(calls("secondary.Show"), (Strings{"Interstitial_Android"}));
    // The close fell within the last 1.5 s run, so a clock restarted by it must read less than
    // that.
    EXPECT_LT(ad().detik_interval, 1.5f);
    EXPECT_TRUE(in_debug("\n request interval inter unityadsInterstitial_Android"));
    const std::string early = said([&] {
        ad().SHOW_INTER = true;
        step(1);
    });
    EXPECT_TRUE(early.starts_with("\nDETIKWAKTU=")) << early;
    // Added to the time already passed since the close, 40 s carries the clock over the gap.
    run_for(40.0);
    const std::string later = said([&] {
        ad().SHOW_INTER = true;
        step(1);
    });
    EXPECT_NE(later.find("\n void INTER_SHOW"), std::string::npos) << later;
}

TEST_F(Interstitial, HybridModeAlternatesSecondaryAndPrimaryWhateverEachAchieved) {
    start();
    ads->settings_chain.fields.iklan_HYBRID_INTER = true;
    ad().ADMOBinter = true;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const std::string text = said([&] { ads->INTER_SHOW(); });
        // Turns 0 and 2 go to the secondary, 1 and 3 to the primary; the turn passes on even
        // though the primary reports nothing loaded.
        const bool secondary_turn = i % 2 == 0;
        EXPECT_EQ(text.find("\n hybridinterval +1") != std::string::npos, secondary_turn) << text;
        EXPECT_EQ(text.find("hybrid admob inter not ready loaded") != std::string::npos, !secondary_turn) << text;
    }
    // With an id of neither network the call leaves its entry line and nothing else in the debug
    // text.
    ad().InterAdUnitID = "neither";
    EXPECT_EQ(said([&] { ads->INTER_SHOW(); }), "\n void INTER_SHOW");
}

TEST_F(Interstitial, SecondaryShowMovesToTheNextSlotWithoutLoadingIt) {
    start();
    start_secondary();
    ad().UNITYADSinter = true;
    ads->KLIK_REQ_INTER();
    run_for(1.0);
    ASSERT_TRUE(ad().unityads_inter_isreadytoshow);
    ads->INTER_SHOW_UNITYADS_ONLY();
    EXPECT_EQ(ads->nomor_unityadsinter, 1);
    EXPECT_EQ(ad().unityadsinterAdUnitId_UTAMA, "Interstitial_Android2");
    run_for(2.0);
    EXPECT_EQ(calls("secondary.Load"), (Strings{"Interstitial_Android"})) << "the new placement waits for the next request";
    EXPECT_GT(ad().detik_interval, 40.0f) << "the placement that showed is no longer the one in use: no clock reset";
    const std::string text = said([&] { ads->INTER_SHOW(); });
    EXPECT_NE(text.find("\n unityads inter 1 is notready"), std::string::npos) << text;
    // The request that finds slot 1 not ready is the one that loads it.
    EXPECT_EQ(calls("secondary.Load").back(), "Interstitial_Android2");
}

TEST_F(Interstitial, CloseFromBackupFiveReturnsToTheOriginalIdAtPositionFourAndRestartsTheClock) {
    start();
    ad().ADMOBinter = true;
    // Backup n sits at position n + 1, so ca-app-i5 goes with 6; the close takes two off and
    // leaves 4.
    ad().interval_inter_backup = 6;
    ad().InterAdUnitID = "ca-app-i5";
    ads->req_ADMOB_INTER();
    run_for(1.0);
    ASSERT_TRUE(ad().admob_inter_isload);
    ad().detik_interval = 50;
    ads->INTER_SHOW();
    // Stops at the frame in which the close lowers the loaded mark, or after 300 frames. Running
    // on would let the clock grow past the 0.05 s allowed below, about three frames.
    for (int i = 0; i < 300 && ad().admob_inter_isload; ++i) step(1);
    EXPECT_FALSE(ad().admob_inter_isload);
    EXPECT_EQ(ad().InterAdUnitID, "ca-app-i0");
    EXPECT_EQ(ad().interval_inter_backup, 4);
    EXPECT_EQ(calls("primary.InterstitialAd.Load"), (Strings{"ca-app-i5", "ca-app-i0"}));
    EXPECT_LE(ad().detik_interval, 0.05f);
    EXPECT_EQ(ads->refresh_admobinter, 0);
    EXPECT_TRUE(in_debug("interval_inter_backup -2 =4 timpa keoriginal"));
    EXPECT_TRUE(in_debug("\nOnAdFullScreenContentClosed admob inter close  detik_interval reset ke 0"));
}

TEST_F(Interstitial, RotatingKeywordsRunOneToTenThenTenAgain) {
    start({{"primary", no_fill_everywhere()}});
    auto& a = ad();
    a.HPK_ADREQUEST = a.HPK_ADREQUEST_HYBRID = true;
    for (int i = 0; i < AdRecord::kInterKeywordCount; ++i) a.hpk_inter[i] = "k" + std::to_string(i + 1);
    ads->req_ADMOB_INTER();
    run_for(12.0);
    Strings used;
    const std::string mark = "\n ganti hpk inter & reward ";
    // Each mark is followed by the keyword and a space, so cutting at the next space gives the
    // keywords in the order they were used.
    for (auto p = a.Debugtext.find(mark); p != std::string::npos; p = a.Debugtext.find(mark, p + 1)) {
        const auto from = p + mark.size();
        used.push_back(a.Debugtext.substr(from, a.Debugtext.find(' ', from) - from));
    }
    // Eleven loads meet ten keywords: the eleventh sends k10 again, and the counter ends at 1.
    EXPECT_EQ(used, (Strings{"k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8", "k9", "k10", "k10"}));
    EXPECT_EQ(a.nomorhpk_inter, 1);
}

TEST_F(Interstitial, KeywordsOffSendOneEmptyKeywordAndTheNpaExtra) {
    start();
    ad().npaValue = 0;
    ads->req_ADMOB_INTER();
    ad().npaValue = 1;
    ads->req_ADMOB_INTER();
    const auto requests = traced_requests("InterstitialAd.Load");
    ASSERT_EQ(requests.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(requests[i]["keywords"], nlohmann::json::array({""}));
        // Request 0 was made with npaValue 0 and request 1 with 1, so the index is also the
        // expected value, sent as text.
        EXPECT_EQ(requests[i]["extras"], nlohmann::json({{"npa", std::to_string(i)}}));
    }
}

TEST_F(Interstitial, ALoadThatFinishesAfterANewerOneIsDroppedAndTheNewerAdStays) {
    // The first load would finish at 2 s, the second at about 0.5 s. At 1 s only the newer ad is
    // in, and the later run passes the moment the older one arrives.
    start({{"primary", {{"units", {{"ca-app-i0", {{"loads", {{{"delay", 2.0}}, {{"delay", 0.5}}}}}}}}}}});
    ads->req_ADMOB_INTER();
    step(1);
    ads->req_ADMOB_INTER();
    run_for(1.0);
    ASSERT_TRUE(ads->inter.ad);
    const InterstitialAd* newer = ads->inter.ad.get();
    run_for(2.0);
    EXPECT_EQ(ads->inter.ad.get(), newer);
    EXPECT_TRUE(ads->inter.ad->CanShowAd());
    EXPECT_TRUE(game->log().contains("finished after a newer load started; dropped"));
    EXPECT_TRUE(in_debug("\n admob inter load lama dibuang ca-app-i0"));
    EXPECT_EQ(ads->report.at(AdReport::Format::Interstitial).primary.fills, 1);
}

}  // namespace
}  // namespace kedai::test

namespace kedai::test {
namespace {

TEST_F(Interstitial, RequestsTooEarlyAreCountedAsPacingDropsInTheReport) {
    start();
    ad().ADMOBinter = true;
    struct Case {
        float clock;
        int drops, requests;
    };
    // The counts add up over the cases: 10 and 39.9 are under the gap and raise drops to 2, while
    // 41 passes and becomes the one request.
    for (const Case& c : {Case{10, 1, 0}, Case{39.9f, 2, 0}, Case{41, 2, 1}}) {
        ad().detik_interval = c.clock;
        ad().SHOW_INTER = true;
        step(1);
        const auto& r = ads->report.at(AdReport::Format::Interstitial);
        EXPECT_EQ(r.pacing_drops, c.drops) << c.clock;
        EXPECT_EQ(r.requests, c.requests) << c.clock;
    }
    EXPECT_EQ(ads_report_json(*game)["interstitial"]["pacing_drops"], 2);
}

}  // namespace
}  // namespace kedai::test
