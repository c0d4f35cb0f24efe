/*
 * Drives a BannerSlot against banner views whose events the test fires by hand, so each load
 * result, click or impression comes at a chosen moment. HeldViews plays the ad network and keeps
 * the views it creates, which lets a test raise events on a view after the slot has destroyed it
 * or has itself gone. Heard turns the listener callbacks into one ordered list of strings. The
 * tests compare that list with the tallies the slot leaves in its AdReport.
 */
#include "ads/BannerSlot.h"

#include <gtest/gtest.h>

#include "ads/AdsFixture.h"
#include "core/PrimaryAdSdk.h"

namespace kedai::test {
namespace {

using Fmt = AdReport::Format;
using Net = AdReport::Network;

// Banner views that the test drives; no Game, no World.
class HeldView final : public BannerView {
public:
    HeldView(std::string unit, AdSize size, AdPosition position) : unit_(std::move(unit)), size_(size), position_(position) {}
    const std::string& ad_unit_id() const override { return unit_; }
    AdSize size() const override { return size_; }
    AdPosition position() const override { return position_; }
    // Only records the request; no result follows until the test raises a loaded or failed event
    // itself.
    void LoadAd(const AdRequest& r) override { requests.push_back(r); }
    void Show() override {}
    void Hide() override {}
    // Sets a flag and frees nothing, so events can still be raised on the view afterwards.
    void Destroy() override { destroyed = true; }
    std::string GetResponseInfo() const override { return "response of " + unit_; }
    std::vector<AdRequest> requests;
    bool destroyed = false;

private:
    std::string unit_;
    AdSize size_;
    AdPosition position_;
};

class HeldViews final : public PrimaryAdSdk {
public:
    void Initialize(std::function<void(const InitializationStatus*)>) override {}
    void LoadInterstitial(const std::string&, const AdRequest&,
                          std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>) override {}
    void LoadRewarded(const std::string&, const AdRequest&,
                      std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>) override {}
    std::shared_ptr<BannerView> CreateBannerView(const std::string& unit, AdSize size, AdPosition position) override {
        // The list shares ownership with the caller, so a view outlives the slot's own pointer to
        // it.
        views.push_back(std::make_shared<HeldView>(unit, size, position));
        return views.back();
    }
    void OpenAdInspector(std::function<void(std::optional<AdError>)>) override {}
    std::vector<std::shared_ptr<HeldView>> views;
};

struct Heard final : BannerSlot::Listener {
    std::vector<std::string> events;
    bool listening = true;
    void banner_loaded(const std::string& response) override { events.push_back("loaded " + response); }
    void banner_load_failed(const std::string& error) override { events.push_back("failed " + error); }
    void banner_impression() override { events.push_back("impression"); }
    void banner_log(std::string_view text) override { events.emplace_back(text); }
    // Answers from a plain field, so a test can mute the listener without destroying it.
    bool banner_listening() const override { return listening; }
};

TEST(BannerSlot, ViewsLoadAndTheirEventsReachTheListener) {
    AdReport report;
    HeldViews sdk;
    Heard heard;
    BannerSlot slot(report);
    slot.load(AdRequest{});  // no view: nothing
    slot.create(sdk, "ca-app-b0", BannerLayout{BannerLayout::Size::Small, BannerLayout::Align::Right, false});
    ASSERT_EQ(slot.view(), sdk.views[0]);
    EXPECT_EQ(slot.view()->size(), (AdSize{300, 32}));
    EXPECT_EQ(slot.view()->position(), AdPosition::BottomRight);
    slot.listen(heard);
    slot.load(AdRequestBuilder().AddKeyword("bakso").Build());
    // One request, not two: the load made before create() was dropped, not queued for the new
    // view.
    ASSERT_EQ(sdk.views[0]->requests.size(), 1u);
    EXPECT_EQ(sdk.views[0]->requests[0].keywords, std::vector<std::string>{"bakso"});

    // The reference stays good when a second view is added, because the vector holds pointers and
    // the view itself does not move.
    HeldView& first = *sdk.views[0];
    first.OnBannerAdLoaded();
    first.events.OnAdImpressionRecorded();
    first.events.OnAdClicked();
    // A view destroyed meanwhile still reports under the unit it was made for.
    slot.destroy();
    EXPECT_TRUE(first.destroyed);
    EXPECT_FALSE(slot.view());
    slot.create(sdk, "ca-app-b1", BannerLayout{BannerLayout::Size::Normal, BannerLayout::Align::Center, true});
    first.OnBannerAdLoadFailed(AdError{0, "no fill"});
    EXPECT_EQ(heard.events, (std::vector<std::string>{"loaded response of ca-app-b0", "impression", "Banner view was clicked.",
                                                      "failed no fill"}));
    // One load() with a view, one loaded event, one late failure and one impression give 1 in each
    // count. The b1 view was created but not loaded, so b0 is the only unit listed.
    const auto& tally = report.at(Fmt::Banner).primary;
    EXPECT_EQ(tally.loads, 1);
    EXPECT_EQ(tally.fills, 1);
    EXPECT_EQ(tally.failures, 1);
    EXPECT_EQ(tally.shows, 1);
    ASSERT_EQ(tally.units.size(), 1u);
    EXPECT_EQ(tally.units[0].id, "ca-app-b0");
}

TEST(BannerSlot, EventsAfterTheListenerOrTheSlotWentAreDropped) {
    AdReport report;
    HeldViews sdk;
    Heard heard;
    auto slot = std::make_unique<BannerSlot>(report);
    slot->create(sdk, "ca-app-b0", BannerLayout{});
    slot->listen(heard);
    // The loaded event is lost because the listener is muted. It listens again before the slot
    // goes, so the last two events can only be lost through the missing slot.
    heard.listening = false;
    sdk.views[0]->OnBannerAdLoaded();
    heard.listening = true;
    slot.reset();
    sdk.views[0]->OnBannerAdLoadFailed(AdError{0, "late"});
    sdk.views[0]->events.OnAdImpressionRecorded();
    EXPECT_TRUE(heard.events.empty());
    EXPECT_TRUE(report.empty());
}

}  // namespace
}  // namespace kedai::test
