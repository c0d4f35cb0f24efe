/*
 * Plays the primary network's ads from the script: a request is traced, its outcome is fixed at
 * call time from the unit's load or show counter, and the result goes through SimContext::after
 * for later delivery. A filled load makes a one-use interstitial or rewarded ad owned by whoever
 * receives it, and its Show runs through play_show, which schedules the show's events and its
 * close. Banners are created first and loaded afterwards, repeatedly if wanted. Ads and banners
 * are held weakly by their pending events, so dropping or destroying one silences it. The SDK
 * object and context must outlive pending deliveries.
 */
#include <nlohmann/json.hpp>

#include "ads/networks/SimulatedNetworks.h"

namespace kedai {

namespace {

constexpr const char* kNet = "primary";
constexpr double kEventGap = 0.0;  // events of one show come in order at the same hand-over

// Starts extras as an explicit object so that a request without extras is traced as {} and not as
// null, which a default json value would give.
nlohmann::json request_json(const AdRequest& r) {
    nlohmann::json extras = nlohmann::json::object();
    for (const auto& [k, v] : r.extras) extras[k] = v;
    return {{"keywords", r.keywords}, {"extras", extras}};
}

// Meant for loads that did not fill, which the callers check first: NoFill gives code 3 and Error
// gives code 0, both with the script's message.
AdError load_error(const ScriptedLoad& l) { return {l.outcome == ScriptedLoad::Outcome::NoFill ? 3 : 0, l.message}; }

// A show that does not open, with the SDK's reason.
ScriptedShow failed_show(const char* message) {
    // Of this record play_show uses only the outcome and the message, since its Failed branch
    // returns before the delay, impression or payment is looked at.
    ScriptedShow s;
    s.outcome = ScriptedShow::Outcome::Failed;
    s.delay = 0;
    s.message = message;
    return s;
}

std::string response_info(const std::string& unit) { return "{ \"ad_unit\": \"" + unit + "\", \"adapter\": \"simulated\" }"; }

// The events of one show of a full-screen ad, scheduled from the show's outcome.
template <class Ad> void play_show(SimContext& ctx, const std::shared_ptr<Ad>& ad, const char* kind, const ScriptedShow& s,
                                   std::function<void()> on_reward) {
    // Held weakly so that scheduled events do not keep the ad alive: once the caller drops its
    // last reference, the remaining events are skipped.
    std::weak_ptr<Ad> weak = ad;
    const std::string unit = ad->ad_unit_id();
    // Schedules one traced event. The ad is tested at delivery, not here, because a handler of an
    // earlier event may destroy it: Destroy inside OnAdFullScreenContentOpened suppresses the
    // impression, payment, click and close that follow. The trace line is written before the
    // handler runs, so calls the handler makes appear after it in the journal.
    auto event = [&ctx, weak, unit, kind](double delay, const char* name, std::function<void(Ad&)> fire) {
        ctx.after(delay, [&ctx, weak, unit, kind, name, fire] {
            auto a = weak.lock();
            if (!a || a->destroyed) return;
            ctx.callback(kNet, name, std::string(kind) + " " + unit, {{"unit", unit}});
            fire(*a);
        });
    };
    // A failed show returns before open_fullscreen, so it leaves the network's open count alone
    // and has no close to schedule. It does not use the event helper because its trace line also
    // carries the error.
    if (s.outcome == ScriptedShow::Outcome::Failed) {
        const AdError err{1, s.message};
        ctx.after(kEventGap, [&ctx, weak, unit, kind, err] {
            auto a = weak.lock();
            if (!a || a->destroyed) return;
            ctx.callback(kNet, "OnAdFullScreenContentFailed", std::string(kind) + " " + unit,
                         {{"unit", unit}, {"error", err.message}});
            if (a->events.OnAdFullScreenContentFailed) a->events.OnAdFullScreenContentFailed(err);
        });
        return;
    }
    // Marked during the Show call itself, not at the opened event, so a second Show in the same
    // frame is already refused.
    ctx.open_fullscreen(kNet);
    event(kEventGap, "OnAdFullScreenContentOpened", [](Ad& a) {
        if (a.events.OnAdFullScreenContentOpened) a.events.OnAdFullScreenContentOpened();
    });
    if (s.impression)
        event(kEventGap, "OnAdImpressionRecorded", [](Ad& a) {
            if (a.events.OnAdImpressionRecorded) a.events.OnAdImpressionRecorded();
        });
    if (s.paid) {
        // Copied because s refers to a temporary of the caller that is gone by the time the event
        // is delivered.
        const AdValue v = *s.paid;
        event(kEventGap, "OnAdPaid", [v](Ad& a) {
            if (a.events.OnAdPaid) a.events.OnAdPaid(v);
        });
    }
    if (s.clicked)
        event(kEventGap, "OnAdClicked", [](Ad& a) {
            if (a.events.OnAdClicked) a.events.OnAdClicked();
        });
    // Ends the show. The order of scheduling matters: the open mark is released first, so a
    // handler of the reward or the close may show the next ad; then the reward, then the close.
    // For a rewarded ad completed with a delay of 5, all three fall due at 5 seconds in that
    // order. The release does not depend on the ad still existing, so an ad destroyed while open
    // does not block the network. Everything is captured by value because a card may call this
    // long after play_show has returned.
    auto close = [&ctx, event, on_reward](double delay, bool rewarded) {
        ctx.close_fullscreen_after(kNet, delay);
        if (on_reward && rewarded) event(delay, "OnUserEarnedReward", [on_reward](Ad&) { on_reward(); });
        event(delay, "OnAdFullScreenContentClosed", [](Ad& a) {
            if (a.events.OnAdFullScreenContentClosed) a.events.OnAdFullScreenContentClosed();
        });
    };
    // With cards the scripted delay becomes the length of the video, and the script's choice
    // between closed and completed is ignored. The close is scheduled with delay 0 once the player
    // acts, and only "completed" earns the reward. The presence of on_reward is what makes the
    // card a rewarded one.
    if (ctx.hold_for_cards) {
        ctx.open_card(on_reward ? AdOverlay::Kind::Rewarded : AdOverlay::Kind::Interstitial, kNet, unit, s.delay,
                      [close](const std::string& outcome) { close(0, outcome == "completed"); });
        return;
    }
    // Completed on an interstitial just closes it, as on_reward is empty there.
    close(s.delay, s.outcome == ScriptedShow::Outcome::Completed);
}

// Good for one show. Must be owned by a shared_ptr, as LoadInterstitial arranges with make_shared,
// because Show calls shared_from_this.
class SimInterstitial final : public InterstitialAd, public std::enable_shared_from_this<SimInterstitial> {
public:
    SimInterstitial(SimPrimaryAds& sdk, std::string unit) : sdk_(sdk), unit_(std::move(unit)) {}
    const std::string& ad_unit_id() const override { return unit_; }
    bool CanShowAd() const override { return !shown_ && !destroyed; }
    void Show() override {
        SimContext& ctx = sdk_.ctx();
        ctx.call(kNet, "InterstitialAd.Show", unit_, {{"unit", unit_}});
        // Tested before the network's open mark, so a second Show on the ad that is open now
        // reports that it was already shown, not that another ad is showing.
        if (!CanShowAd()) {
            play_show(ctx, shared_from_this(), "interstitial", failed_show("The ad has already been shown or destroyed."), {});
            return;
        }
        // Refused before shown_ is set and before next_show counts, so this ad can still be shown
        // later and the script entry is not used up.
        if (ctx.fullscreen_showing(kNet)) {
            play_show(ctx, shared_from_this(), "interstitial", failed_show(SimContext::kAlreadyShowing), {});
            return;
        }
        // Set before the outcome is known: a show the script fails uses up the ad as well, and a
        // new load is needed.
        shown_ = true;
        // The counter belongs to the SDK object and is kept per unit, so the second ad loaded for
        // a unit takes show entry 1 although it is a new object.
        play_show(ctx, shared_from_this(), "interstitial", ctx.script.primary.show(unit_, sdk_.next_show(unit_), &ctx.chance),
                  {});
    }
    // A repeated call does nothing and is not traced. The flag stops pending events, while the
    // network's open mark stays until the close that was scheduled, or until the card is acted on.
    void Destroy() override {
        if (destroyed) return;
        destroyed = true;
        sdk_.ctx().call(kNet, "InterstitialAd.Destroy", unit_, {{"unit", unit_}});
    }
    std::string GetResponseInfo() const override { return response_info(unit_); }
    bool destroyed = false;

private:
    SimPrimaryAds& sdk_;
    std::string unit_;
    bool shown_ = false;
};

// Follows the same one-show rules as SimInterstitial, with a reward handler passed along to
// play_show.
class SimRewarded final : public RewardedAd, public std::enable_shared_from_this<SimRewarded> {
public:
    SimRewarded(SimPrimaryAds& sdk, std::string unit) : sdk_(sdk), unit_(std::move(unit)) {}
    const std::string& ad_unit_id() const override { return unit_; }
    bool CanShowAd() const override { return !shown_ && !destroyed; }
    void Show(std::function<void(const AdReward&)> on_reward) override {
        SimContext& ctx = sdk_.ctx();
        ctx.call(kNet, "RewardedAd.Show", unit_, {{"unit", unit_}});
        if (!CanShowAd()) {
            // No reward handler is needed here, since the Failed branch returns before looking at
            // it.
            play_show(ctx, shared_from_this(), "rewarded", failed_show("The ad has already been shown or destroyed."), {});
            return;
        }
        if (ctx.fullscreen_showing(kNet)) {
            play_show(ctx, shared_from_this(), "rewarded", failed_show(SimContext::kAlreadyShowing), {});
            return;
        }
        shown_ = true;
        // Wrapped so that play_show gets a non-empty function even when the caller passed none;
        // the show then still counts as rewarded, with a rewarded card and a traced
        // OnUserEarnedReward.
        auto reward = [on_reward] {
            if (on_reward) on_reward(AdReward{"Reward", 1});
        };
        play_show(ctx, shared_from_this(), "rewarded", ctx.script.primary.show(unit_, sdk_.next_show(unit_), &ctx.chance),
                  reward);
    }
    void Destroy() override {
        if (destroyed) return;
        destroyed = true;
        sdk_.ctx().call(kNet, "RewardedAd.Destroy", unit_, {{"unit", unit_}});
    }
    std::string GetResponseInfo() const override { return response_info(unit_); }
    bool destroyed = false;

private:
    SimPrimaryAds& sdk_;
    std::string unit_;
    bool shown_ = false;
};

// Unlike the full-screen ads it can be loaded again and again, and its loads report through
// handlers on the view instead of a callback argument.
class SimBanner final : public BannerView, public std::enable_shared_from_this<SimBanner> {
public:
    SimBanner(SimPrimaryAds& sdk, std::string unit, AdSize size, AdPosition pos)
        : sdk_(sdk), unit_(std::move(unit)), size_(size), pos_(pos) {}
    const std::string& ad_unit_id() const override { return unit_; }
    AdSize size() const override { return size_; }
    AdPosition position() const override { return pos_; }
    void LoadAd(const AdRequest& request) override {
        SimContext& ctx = sdk_.ctx();
        ctx.call(kNet, "BannerView.LoadAd", unit_, {{"unit", unit_}, {"request", request_json(request)}});
        // After Destroy the call is traced but takes no script entry and no random draw, so later
        // loads of the unit are not shifted.
        if (destroyed) return;
        // Decided now, not at delivery, so random draws follow the order of the calls whatever the
        // delays are.
        const ScriptedLoad l = ctx.script.primary.load(unit_, sdk_.next_load(unit_), &ctx.chance);
        std::weak_ptr<SimBanner> weak = shared_from_this();
        const std::string unit = unit_;
        ctx.after(l.delay, [&ctx, weak, unit, l] {
            auto b = weak.lock();
            if (!b || b->destroyed) return;
            // A failed reload leaves loaded as it was, so a banner that filled earlier stays up.
            if (l.outcome != ScriptedLoad::Outcome::Fill) {
                ctx.callback(kNet, "OnBannerAdLoadFailed", "banner " + unit, {{"unit", unit}, {"error", l.message}});
                if (b->OnBannerAdLoadFailed) b->OnBannerAdLoadFailed(load_error(l));
                return;
            }
            b->loaded = true;
            ctx.callback(kNet, "OnBannerAdLoaded", "banner " + unit, {{"unit", unit}});
            if (b->OnBannerAdLoaded) b->OnBannerAdLoaded();
            // The loaded handler may have destroyed the view. The locked pointer keeps the object
            // valid to the end of this function, but no more events may follow. The payment below
            // repeats the test because the impression handler can do the same.
            if (b->destroyed) return;
            if (l.impression) {
                ctx.callback(kNet, "OnAdImpressionRecorded", "banner " + unit, {{"unit", unit}});
                if (b->events.OnAdImpressionRecorded) b->events.OnAdImpressionRecorded();
            }
            if (l.paid && !b->destroyed) {
                ctx.callback(kNet, "OnAdPaid", "banner " + unit, {{"unit", unit}});
                if (b->events.OnAdPaid) b->events.OnAdPaid(*l.paid);
            }
        });
    }
    void Show() override {
        sdk_.ctx().call(kNet, "BannerView.Show", unit_, {{"unit", unit_}});
        visible = true;
    }
    void Hide() override {
        sdk_.ctx().call(kNet, "BannerView.Hide", unit_, {{"unit", unit_}});
        visible = false;
    }
    void Destroy() override {
        if (destroyed) return;
        destroyed = true;
        visible = false;
        sdk_.ctx().call(kNet, "BannerView.Destroy", unit_, {{"unit", unit_}});
    }
    std::string GetResponseInfo() const override { return response_info(unit_); }
    bool destroyed = false;
    // Starts true, so a banner appears as soon as it fills, without a call to Show; calling Hide
    // before the fill keeps it off screen.
    bool visible = true;
    bool loaded = false;

private:
    SimPrimaryAds& sdk_;
    std::string unit_;
    AdSize size_;
    AdPosition pos_;
};

}  // namespace

// Loads do not check whether this has completed, so the primary network accepts them at any time.
void SimPrimaryAds::Initialize(std::function<void(const InitializationStatus*)> on_done) {
    ctx_.call(kNet, "Initialize", "", nlohmann::json::object());
    const ScriptedStep s = ctx_.script.primary.init;
    ctx_.after(s.delay, [this, s, on_done] {
        if (!s.ok) {
            ctx_.callback(kNet, "OnInitializationComplete", "no status", {{"status", nullptr}});
            if (on_done) on_done(nullptr);
            return;
        }
        // Lives only for this delivery: on_done gets a pointer to a local and must copy what it
        // wants to keep. A failed start-up passes nullptr instead.
        InitializationStatus st{ctx_.script.primary.adapters};
        nlohmann::json adapters = nlohmann::json::array();
        for (const auto& a : st.adapters)
            adapters.push_back({{"name", a.name}, {"ready", a.ready}, {"description", a.description}});
        ctx_.callback(kNet, "OnInitializationComplete", "ready", {{"adapters", adapters}});
        if (on_done) on_done(&st);
    });
}

// The callback receives either an ad and no error, or a null ad and an error. The ad is created at
// delivery and nothing here keeps it, so the callback has to store it.
void SimPrimaryAds::LoadInterstitial(const std::string& unit, const AdRequest& request,
                                     std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)> on_loaded) {
    ctx_.call(kNet, "InterstitialAd.Load", unit, {{"unit", unit}, {"request", request_json(request)}});
    const ScriptedLoad l = ctx_.script.primary.load(unit, next_load(unit), &ctx_.chance);
    ctx_.after(l.delay, [this, unit, l, on_loaded] {
        if (l.outcome != ScriptedLoad::Outcome::Fill) {
            ctx_.callback(kNet, "InterstitialAd.LoadFailed", unit, {{"unit", unit}, {"error", l.message}});
            if (on_loaded) on_loaded(nullptr, load_error(l));
            return;
        }
        ctx_.callback(kNet, "InterstitialAd.Loaded", unit, {{"unit", unit}});
        if (on_loaded) on_loaded(std::make_shared<SimInterstitial>(*this, unit), std::nullopt);
    });
}

void SimPrimaryAds::LoadRewarded(const std::string& unit, const AdRequest& request,
                                 std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)> on_loaded) {
    ctx_.call(kNet, "RewardedAd.Load", unit, {{"unit", unit}, {"request", request_json(request)}});
    // The load counter goes by unit id alone, so interstitial, rewarded and banner loads of one id
    // would share a single sequence.
    const ScriptedLoad l = ctx_.script.primary.load(unit, next_load(unit), &ctx_.chance);
    ctx_.after(l.delay, [this, unit, l, on_loaded] {
        if (l.outcome != ScriptedLoad::Outcome::Fill) {
            ctx_.callback(kNet, "RewardedAd.LoadFailed", unit, {{"unit", unit}, {"error", l.message}});
            if (on_loaded) on_loaded(nullptr, load_error(l));
            return;
        }
        ctx_.callback(kNet, "RewardedAd.Loaded", unit, {{"unit", unit}});
        if (on_loaded) on_loaded(std::make_shared<SimRewarded>(*this, unit), std::nullopt);
    });
}

std::shared_ptr<BannerView> SimPrimaryAds::CreateBannerView(const std::string& unit, AdSize size, AdPosition position) {
    ctx_.call(kNet, "BannerView.Create", unit,
              {{"unit", unit}, {"size", {size.width, size.height}}, {"position", ad_position_name(position)}});
    auto view = std::make_shared<SimBanner>(*this, unit, size, position);
    // Drops entries of views that no longer exist, so creating banners over and over does not grow
    // the list. Only weak references are kept: the caller owns the view, and releasing it also
    // takes the banner off screen.
    std::erase_if(banners_, [](const std::weak_ptr<BannerView>& w) { return w.expired(); });
    banners_.push_back(view);
    return view;
}

std::vector<AdOverlay> SimPrimaryAds::banner_overlays() const {
    std::vector<AdOverlay> out;
    for (const auto& w : banners_) {
        // The cast can be static because CreateBannerView is the one place that fills banners_,
        // and with SimBanner objects. An expired entry gives a null view, which the next test
        // skips.
        const auto view = std::static_pointer_cast<SimBanner>(w.lock());
        if (!view || view->destroyed || !view->visible || !view->loaded) continue;
        AdOverlay b;
        b.kind = AdOverlay::Kind::Banner;
        b.network = kNet;
        b.unit_id = view->ad_unit_id();
        b.width = static_cast<float>(view->size().width);
        b.height = static_cast<float>(view->size().height);
        const AdPosition p = view->position();
        // Splits the position into a vertical and a horizontal word: TopRight becomes "top" and
        // "right", BottomLeft "bottom" and "left", and Center "center" for both.
        b.position = p == AdPosition::Top || p == AdPosition::TopLeft || p == AdPosition::TopRight ? "top"
                     : p == AdPosition::Center                                                     ? "center"
                                                                                                   : "bottom";
        b.align = p == AdPosition::TopLeft || p == AdPosition::BottomLeft     ? "left"
                  : p == AdPosition::TopRight || p == AdPosition::BottomRight ? "right"
                                                                              : "center";
        out.push_back(b);
    }
    return out;
}

// Does not touch the full-screen mark, so the inspector neither blocks a show nor is refused
// during one.
void SimPrimaryAds::OpenAdInspector(std::function<void(std::optional<AdError>)> on_done) {
    ctx_.call(kNet, "OpenAdInspector", "", nlohmann::json::object());
    const ScriptedStep s = ctx_.script.primary.inspector;
    ctx_.after(s.delay, [this, s, on_done] {
        ctx_.callback(kNet, "OnAdInspectorClosed", s.ok ? "opened" : s.message, {{"ok", s.ok}});
        if (on_done) on_done(s.ok ? std::nullopt : std::optional<AdError>(AdError{1, s.message}));
    });
}

}  // namespace kedai
