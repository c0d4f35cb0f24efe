#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "ads/networks/AdsScript.h"
#include "core/AdNetworks.h"
#include "core/AdOverlays.h"
#include "core/ConsentController.h"
#include "core/PrimaryAdSdk.h"
#include "core/ReviewService.h"
#include "core/SecondaryAdSdk.h"
#include "engine/Game.h"

// Simulated ad SDKs that behave like the real ones: every call returns at once, its
// outcome comes from the ads script and is delivered on the frame thread after the
// scripted delay (Game::deliveries(), so headless runs repeat exactly). Every call and
// every callback goes to the trace ("ad_call" / "ad_callback") and to journal().
//
// Cards (ours, for a window): once shows are held for cards, an interstitial or rewarded
// show opens as a card (AdOverlaySource) and ends only by the player's action on it
// ("close", "skip", "complete"), which the network reports as that outcome instead of the
// script's; the script still decides fills, failed opens, clicks and the video's length.
// Actions arrive as input-script events ({"ad": ...}), so a recorded session replays.
//
// One full-screen ad at a time per network, as a real SDK allows: a show asked for while
// another of the same network is open (from its show until its close is delivered) fails at
// once with an "ad already showing" error through that network's show-failed callback.

namespace kedai {

// What the four simulations share: the game, the script, the trace and the journal.
class SimContext {
public:
    SimContext(Game& game, AdsScript script)
        : game(game), script(std::move(script)), chance(game.options().seed ^ 0x9e3779b97f4a7c15ull) {}
    Game& game;
    AdsScript script;
    // Fill and show rates draw here: a stream of the run's seed apart from the game's own, so
    // a rate changes what the networks do and nothing else.
    Random chance;
    // "network.Call detail" and "network.Callback detail" lines, in order (tests read them).
    std::vector<std::string> journal;

    void call(const char* network, const char* name, const std::string& detail, const nlohmann::json& extra);
    void callback(const char* network, const char* name, const std::string& detail, const nlohmann::json& extra);
    // Runs fn after `delay` unscaled game seconds, at a frame's hand-over point.
    void after(double delay, std::function<void()> fn);

    // An open full-screen show waiting for the player (see cards above).
    struct Card {
        int id = 0;
        AdOverlay::Kind kind = AdOverlay::Kind::Interstitial;
        std::string network, unit;
        double video_end = 0;                                    // unscaled time the video has played to its end
        std::function<void(const std::string& outcome)> finish;  // "closed", "skipped", "completed"
    };
    bool hold_for_cards = false;
    static constexpr const char* kAlreadyShowing = "ad already showing";
    // Whether a full-screen show of this network is open now (cards or not).
    bool fullscreen_showing(const std::string& network) const {
        auto it = fullscreen_open_.find(network);
        return it != fullscreen_open_.end() && it->second > 0;
    }
    // Marks a show open now and closed just before the events scheduled after `delay` (its
    // close) are delivered; a card closes when its action schedules the close.
    void open_fullscreen(const std::string& network) { ++fullscreen_open_[network]; }
    void close_fullscreen_after(const std::string& network, double delay) {
        after(delay, [this, network] {
            int& n = fullscreen_open_[network];
            n = n > 0 ? n - 1 : 0;
        });
    }
    std::vector<Card> cards;
    int open_card(AdOverlay::Kind kind, const char* network, const std::string& unit, double length,
                  std::function<void(const std::string&)> finish);

private:
    int next_card_ = 1;
    std::map<std::string, int> fullscreen_open_;
};

class SimPrimaryAds final : public PrimaryAdSdk {
public:
    explicit SimPrimaryAds(SimContext& ctx) : ctx_(ctx) {}
    void Initialize(std::function<void(const InitializationStatus*)> on_done) override;
    void LoadInterstitial(const std::string& ad_unit_id, const AdRequest& request,
                          std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)> on_loaded) override;
    void LoadRewarded(const std::string& ad_unit_id, const AdRequest& request,
                      std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)> on_loaded) override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& ad_unit_id, AdSize size, AdPosition position) override;
    void OpenAdInspector(std::function<void(std::optional<AdError>)> on_done) override;

    int next_load(const std::string& unit) { return loads_[unit]++; }
    int next_show(const std::string& unit) { return shows_[unit]++; }
    SimContext& ctx() { return ctx_; }
    // The banner views that are loaded, shown and not destroyed, as strips.
    std::vector<AdOverlay> banner_overlays() const;

private:
    SimContext& ctx_;
    std::map<std::string, int> loads_, shows_;
    std::vector<std::weak_ptr<BannerView>> banners_;
};

class SimSecondaryAds final : public SecondaryAdSdk {
public:
    explicit SimSecondaryAds(SimContext& ctx) : ctx_(ctx) {}
    void Initialize(const std::string& game_id, bool test_mode, IUnityAdsInitializationListener* listener) override;
    bool isInitialized() const override { return initialized_; }
    void Load(const std::string& placement_id, IUnityAdsLoadListener* listener) override;
    void Show(const std::string& placement_id, IUnityAdsShowListener* listener) override;
    void BannerSetPosition(BannerPosition position) override;
    void BannerLoad(const std::string& placement_id, BannerLoadOptions options) override;
    void BannerShow(const std::string& placement_id, BannerOptions options) override;
    void BannerHide(bool destroy) override;
    void RemoveListener(const void* listener) override;

    bool loaded(const std::string& placement) const;
    BannerPosition banner_position() const { return banner_position_; }
    bool banner_visible() const { return banner_visible_; }
    const std::string& banner_loaded() const { return banner_loaded_; }

private:
    // Runs fn later unless the listener was removed in between.
    void to_listener(const void* listener, double delay, std::function<void()> fn);
    SimContext& ctx_;
    bool initialized_ = false;
    bool initializing_ = false;
    std::map<std::string, int> loads_, shows_;
    std::map<std::string, bool> loaded_;
    std::unordered_map<const void*, std::uint64_t> listener_epoch_;
    BannerPosition banner_position_ = BannerPosition::BOTTOM_CENTER;
    std::string banner_loaded_;
    bool banner_visible_ = false;
};

class SimConsent final : public ConsentController {
public:
    explicit SimConsent(SimContext& ctx);
    bool CanRequestAds() const override { return can_request_ads_; }
    void GatherConsent(std::function<void(std::optional<std::string>)> on_done) override;
    void ShowPrivacyOptionsForm(std::function<void(std::optional<std::string>)> on_done) override;

private:
    SimContext& ctx_;
    bool can_request_ads_ = false;
};

class SimReview final : public ReviewService {
public:
    explicit SimReview(SimContext& ctx) : ctx_(ctx) {}
    void RequestReviewFlow(std::function<void(std::shared_ptr<ReviewInfo>, std::optional<std::string>)> on_done) override;
    void LaunchReviewFlow(std::shared_ptr<ReviewInfo> info, std::function<void(std::optional<std::string>)> on_done) override;

private:
    SimContext& ctx_;
    int next_id_ = 1;
};

// The four simulations of one run, as the Game holds them.
class SimAdNetworks final : public AdNetworks, public AdOverlaySource {
public:
    SimAdNetworks(Game& game, AdsScript script);
    PrimaryAdSdk& primary() override { return primary_; }
    SecondaryAdSdk& secondary() override { return secondary_; }
    ConsentController& consent() override { return consent_; }
    ReviewService& review() override { return review_; }
    SimContext& context() { return ctx_; }
    SimPrimaryAds& sim_primary() { return primary_; }
    SimSecondaryAds& sim_secondary() { return secondary_; }

    std::vector<AdOverlay> ad_overlays() const override;
    // Unknown ids and actions that do not fit the card are logged and change nothing.
    void ad_overlay_action(int id, std::string_view action) override;
    void hold_shows_for_cards(bool hold) override { ctx_.hold_for_cards = hold; }
    std::string ad_report() const override;

private:
    SimContext ctx_;
    SimPrimaryAds primary_{ctx_};
    SimSecondaryAds secondary_{ctx_};
    SimConsent consent_{ctx_};
    SimReview review_{ctx_};
};

// Installs simulations driven by `script` (replacing any installed before); the script's
// HTTP latency, when it gives one, becomes the run's.
SimAdNetworks& install_simulated_ad_networks(Game& game, AdsScript script);
// The simulations a Game was given (nullptr when it has others or none).
SimAdNetworks* simulated_ad_networks(Game& game);

}  // namespace kedai
