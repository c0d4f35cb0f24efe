/*
 * Runs banners through the whole ad manager on simulated networks. The record returned by ad() is
 * the shared state: size, alignment and network flags set there decide what a show request
 * creates. A request comes from a screen being activated, from a raised SHOW flag followed by a
 * step, or from a direct BANNER_SHOW call. The tests then check the live view, the traced network
 * calls and the debug text.
 */
#include "ads/AdsFixture.h"
#include "ads/BannerSwitch.h"

namespace kedai::test {
namespace {

using Strings = std::vector<std::string>;

class Banner : public AdsFixture {
protected:
    // A screen (inactive at first) carrying a banner component with these fields.
    static nlohmann::json screen(const char* type, nlohmann::json fields) {
        fields["type"] = type;
        // The screen starts inactive because its component acts on activation, and a test has to
        // set the record before that.
        return {{"name", "Screen"}, {"active", false}, {"components", {fields}}};
    }
};

TEST_F(Banner, SmallRightScreenShowsA300By32ViewAtTheBottomRight) {
    start(nlohmann::json::object(),
          {screen("ADMOBbanneronoff_biasa", {{"size_SMALL", true}, {"posisi_RIGHT", true}, {"onENABLE_SHOW_BOTTOM", true}})});
    ad().ADMOBbanner = true;
    find("Screen")->set_active(true);
    // Activation only raises the request flag; the view is looked for after the next step.
    EXPECT_TRUE(ad().SHOW_Banner_BOTTOM);
    step(1);
    ASSERT_TRUE(ads->banner.view());
    EXPECT_EQ(ads->banner.view()->ad_unit_id(), "ca-app-b0");
    EXPECT_EQ(ads->banner.view()->size(), (AdSize{300, 32}));
    EXPECT_EQ(ads->banner.view()->position(), AdPosition::BottomRight);
    EXPECT_EQ(calls("primary.BannerView.LoadAd"), (Strings{"ca-app-b0"}));
    EXPECT_TRUE(in_debug("\non enable banner bottom called"));
    EXPECT_TRUE(in_debug("\n admob banner small size \n admob banner AdRequestBuild_BANNER "));
}

// Rotating keyword mode: every other banner request moves to the next line (line 5 twice
// per cycle, as the number runs 1 to 6).
TEST_F(Banner, RotatingKeywordChangesEverySecondRequest) {
    start();
    auto& a = ad();
    a.ADMOBbanner = a.size_NORMAL = a.posisi_CENTER = true;
    a.HPK_ADREQUEST = a.HPK_ADREQUEST_HYBRID = true;
    // Each line gets its own keyword, so the keyword sent tells which line a request used.
    for (int i = 0; i < AdRecord::kBannerKeywordCount; ++i) a.hpk_banner[i] = "k" + std::to_string(i + 1);
    a.FULL_HPK_banner = a.hpk_banner[0];
    for (int i = 0; i < 14; ++i) {
        // The flag is raised again on each round, giving one request per step. Fourteen rounds
        // cover one whole cycle and the return to the first line.
        a.SHOW_Banner_BOTTOM = true;
        step(1);
    }
    Strings sent;
    for (const auto& r : traced_requests("BannerView.LoadAd")) sent.push_back(r["keywords"].at(0).get<std::string>());
    // Three requests with k1, two each with k2, k3 and k4, then four with k5 make 13, and the 14th
    // is back at k1.
    EXPECT_EQ(sent, (Strings{"k1", "k1", "k1", "k2", "k2", "k3", "k3", "k4", "k4", "k5", "k5", "k5", "k5", "k1"}));
}

TEST_F(Banner, NoSizeOrAlignmentWantedCreatesNoView) {
    start();
    ad().ADMOBbanner = true;
    // The first call has neither size nor alignment, the second has an alignment but still no
    // size; both must stop before a view is created.
    ads->BANNER_SHOW_BOTTOM_xx();
    ad().posisi_CENTER = true;
    ads->BANNER_SHOW_TOP_xx();
    EXPECT_FALSE(ads->banner.view());
    EXPECT_TRUE(calls("primary.BannerView.Create").empty());
}

TEST_F(Banner, BigTopBannerThatFailsIsRebuiltAtTheTopAtTheStandardSize) {
    // Only the first unit is scripted to fail, 0.1 seconds after its load, so the backup that
    // replaces it is still there at the end.
    start({{"primary", {{"units", {{"ca-app-b0", {{"loads", {{{"outcome", "no_fill"}, {"delay", 0.1}}}}}}}}}}});
    ad().ADMOBbanner = true;
    ads->KLIK_posisi_bannersize_BIG();
    ads->KLIK_posisi_bannerCENTER();
    ads->BANNER_SHOW_TOP_xx();
    ASSERT_TRUE(ads->banner.view());
    EXPECT_EQ(ads->banner.view()->size(), AdSize::IABBanner());
    // Long enough for the failure at 0.1 seconds and for the rebuild that follows it.
    run_for(0.5);
    ASSERT_TRUE(ads->banner.view());
    EXPECT_EQ(ads->banner.view()->ad_unit_id(), "ca-app-b1");
    // The rebuilt view keeps the top position but loses the big size asked for at the start.
    EXPECT_EQ(ads->banner.view()->size(), AdSize::Banner());
    EXPECT_EQ(ads->banner.view()->position(), AdPosition::Top);
    EXPECT_EQ(ad().interval_banner_backup, 2);
    EXPECT_TRUE(in_debug("\ninterval backup banner :2 banner ganti ke adunit backup admob ca-app-b1"));
    EXPECT_TRUE(in_debug("\n Banner failed  to load\n ganti hpk banner "));
}

TEST_F(Banner, EightFailuresReloadWithBackupsOneToFiveThenTheNinthOnlyMovesTheId) {
    start({{"primary", no_fill_everywhere()}});
    ad().ADMOBbanner = true;
    ad().size_NORMAL = ad().posisi_LEFT = true;
    ads->BANNER_SHOW_BOTTOM_xx();
    run_for(3.0);
    // Nine loads in all: the original, backups one to five, then three more with b5. The first
    // eight failures each cause a reload and the ninth causes none, which ends the chain.
    EXPECT_EQ(calls("primary.BannerView.LoadAd"), (Strings{"ca-app-b0", "ca-app-b1", "ca-app-b2", "ca-app-b3", "ca-app-b4",
                                                           "ca-app-b5", "ca-app-b5", "ca-app-b5", "ca-app-b5"}));
    EXPECT_EQ(ad().interval_banner_backup, 9);
}

TEST_F(Banner, ImpressionAtPositionSixGoesBackToTheOriginalIdAtFour) {
    start();
    auto& a = ad();
    a.ADMOBbanner = true;
    a.size_NORMAL = a.posisi_CENTER = true;
    // Sets up the state that a run of failures would leave, a raised counter and a backup id,
    // without playing the failures.
    a.interval_banner_backup = 6;
    a.BannerAdUnitID = "ca-app-b5";
    ads->BANNER_SHOW_BOTTOM_xx();
    run_for(1.0);
    EXPECT_EQ(a.BannerAdUnitID, "ca-app-b0");
    // The impression takes 2 off the counter, 6 - 2 = 4, and the original id returns although the
    // counter is not back at its start.
    EXPECT_EQ(a.interval_banner_backup, 4);
    EXPECT_TRUE(in_debug("\n interval_banner_backup -2 :4"));
}

TEST_F(Banner, ActivationBeforeTheFirstProbeRaisesNothing) {
    start(nlohmann::json::object(), {screen("ANYMINDbannerOnOff", {{"size_NORMAL", true}, {"onENABLE_SHOW_TOP", true}})});
    ad().INTERNETSUDAHAKTIF = false;
    find("Screen")->set_active(true);
    EXPECT_FALSE(ad().SHOW_Banner_TOP);
    // The size flag stays down as well, so an activation without a connection leaves no half-made
    // request behind.
    EXPECT_FALSE(ad().size_NORMAL);
    // The screen has to go inactive first, or the next set_active(true) would not be a new
    // activation.
    find("Screen")->set_active(false);
    ad().INTERNETSUDAHAKTIF = true;
    find("Screen")->set_active(true);
    EXPECT_TRUE(ad().SHOW_Banner_TOP);
    EXPECT_TRUE(ad().size_NORMAL);
}

TEST_F(Banner, NativeBannerSwitchMakesNoRequestAndLogsFromTheSecondActivation) {
    start(nlohmann::json::object(), {screen("admobbannerOnOff", {{"onENABLE_SHOW_BOTTOM", true}, {"onDISABLE_HIDE", true}})});
    auto& a = ad();
    a.WEB_BLOG_AKTIF = a.hybrid_native_banner = a.aktifkan_banner_unityads = true;
    Object* s = find("Screen");
    // The first activation is silent, the hide in between is logged, and only the second
    // activation logs its text.
    EXPECT_EQ(said([&] { s->set_active(true); }), "");
    EXPECT_EQ(said([&] { s->set_active(false); }), "\n unityads banner hide\non disable banner_KHUSUS_unity hide called");
    EXPECT_EQ(said([&] { s->set_active(true); }), "\non enable banner_KHUSUS_unity bottom called");
    // Neither request flag of the ordinary banner is raised, so this switch cannot cause an ad
    // request.
    EXPECT_FALSE(a.SHOW_Banner_BOTTOM);
    EXPECT_FALSE(a.HIDE_Banner);
}

TEST_F(Banner, SecondaryBannerFollowsTheAlignmentAndHidesWithoutDestroying) {
    start();
    start_secondary();
    auto& a = ad();
    a.UNITYADSbanner = true;
    a.posisi_LEFT = true;
    ads->BANNER_SHOW_TOP_xx();
    // The corner combines the LEFT flag in the record with the TOP of the call.
    EXPECT_EQ(sim->sim_secondary().banner_position(), BannerPosition::TOP_LEFT);
    EXPECT_TRUE(sim->sim_secondary().banner_visible());
    ads->BANNER_HIDE_xx();
    EXPECT_FALSE(sim->sim_secondary().banner_visible());
    EXPECT_EQ(sim->context().journal.back(), "secondary.Banner.Hide") << "hidden, not destroyed";
}

TEST_F(Banner, NativeViewIsHiddenOnTheFirstActivationThenShownAndHiddenInTurn) {
    start(nlohmann::json::object(),
          {{{"name", "NativeView"}},
           {{"name", "Screen"},
            {"active", false},
            {"components", {{{"type", "nativeshowhide"}, {"NATIBEGAMEOBJECT", {{"object", "NativeView"}}}}}}}});
    Object* s = find("Screen");
    std::vector<bool> seen;
    for (int i = 0; i < 4; ++i) {
        s->set_active(true);
        // Read while the screen is still active, before set_active(false) can affect the result.
        seen.push_back(find("NativeView")->active_self());
        step(1);
        s->set_active(false);
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));
}

}  // namespace
}  // namespace kedai::test
