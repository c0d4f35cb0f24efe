/*
 * Answers the secondary network's calls from the script, through listener objects for start-up,
 * loads and shows and through option callbacks for banners. Initialize must have completed before
 * Load or Show can succeed; a filled Load marks the placement as loaded, and Show spends that
 * mark. Listener results pass through to_listener, which drops them if the listener was removed in
 * between. Refusals are also delivered later, never from inside the call.
 */
#include <nlohmann/json.hpp>

#include "ads/networks/SimulatedNetworks.h"

namespace kedai {

namespace {
constexpr const char* kNet = "secondary";

// Used for loads that did not fill; whatever is not NoFill counts as an internal error.
UnityAdsLoadError load_error(const ScriptedLoad& l) {
    return l.outcome == ScriptedLoad::Outcome::NoFill ? UnityAdsLoadError::NO_FILL : UnityAdsLoadError::INTERNAL_ERROR;
}
}  // namespace

// Remembers the listener's epoch when the delivery is scheduled and compares it when it is due. A
// load scheduled at epoch 0 is dropped if RemoveListener has raised it to 1, while a call made
// afterwards with the same listener starts from 1 and is delivered. Without a listener the test is
// skipped, so fn still runs and writes its trace.
void SimSecondaryAds::to_listener(const void* listener, double delay, std::function<void()> fn) {
    const std::uint64_t epoch = listener_epoch_[listener];
    ctx_.after(delay, [this, listener, epoch, fn = std::move(fn)] {
        if (listener && listener_epoch_[listener] != epoch) return;  // removed meanwhile
        fn();
    });
}

void SimSecondaryAds::RemoveListener(const void* listener) {
    ctx_.call(kNet, "RemoveListener", "", nlohmann::json::object());
    // Raising the number cancels everything pending for this listener at once, with no need to
    // search the scheduled deliveries.
    ++listener_epoch_[listener];
}

void SimSecondaryAds::Initialize(const std::string& game_id, bool test_mode, IUnityAdsInitializationListener* listener) {
    ctx_.call(kNet, "Initialize", game_id + (test_mode ? " test" : ""), {{"game_id", game_id}, {"test_mode", test_mode}});
    // Casting to void gives the address of the complete object, so one object implementing several
    // listener interfaces has a single key. RemoveListener must be given that same address, which
    // a pointer to one of its base classes may not be.
    const void* key = listener ? dynamic_cast<const void*>(listener) : nullptr;
    // Once initialised, a further call just reports success at the next hand-over and ignores the
    // script and the game id.
    if (initialized_) {
        to_listener(key, 0, [this, listener] {
            ctx_.callback(kNet, "OnInitializationComplete", "", nlohmann::json::object());
            if (listener) listener->OnInitializationComplete();
        });
        return;
    }
    initializing_ = true;
    const ScriptedStep s = ctx_.script.secondary.init;
    // An empty game id fails even when the script says ok, but still after the scripted delay.
    const bool bad_id = game_id.empty();
    to_listener(key, s.delay, [this, listener, s, bad_id] {
        initializing_ = false;
        if (!s.ok || bad_id) {
            const std::string msg = bad_id ? "game id is empty" : s.message;
            const auto err = bad_id ? UnityAdsInitializationError::INVALID_ARGUMENT : UnityAdsInitializationError::INTERNAL_ERROR;
            ctx_.callback(kNet, "OnInitializationFailed", msg, {{"error", error_name(err)}, {"message", msg}});
            if (listener) listener->OnInitializationFailed(err, msg);
            return;
        }
        // Set before the listener is told, so it can call Load directly from
        // OnInitializationComplete. After a failure it stays false and Initialize may be called
        // again.
        initialized_ = true;
        ctx_.callback(kNet, "OnInitializationComplete", "", nlohmann::json::object());
        if (listener) listener->OnInitializationComplete();
    });
}

// Looks up without inserting, so a placement never seen counts as not loaded.
bool SimSecondaryAds::loaded(const std::string& placement) const {
    auto it = loaded_.find(placement);
    return it != loaded_.end() && it->second;
}

void SimSecondaryAds::Load(const std::string& placement, IUnityAdsLoadListener* listener) {
    ctx_.call(kNet, "Load", placement, {{"placement", placement}});
    const void* key = listener ? dynamic_cast<const void*>(listener) : nullptr;
    // Judged at the time of the call: a Load made while start-up is pending fails even if start-up
    // finishes first. It takes no script entry.
    if (!initialized_) {
        to_listener(key, 0, [this, listener, placement] {
            const std::string msg = "the SDK is not initialised";
            ctx_.callback(kNet, "OnUnityAdsFailedToLoad", placement,
                          {{"placement", placement}, {"error", "INITIALIZE_FAILED"}, {"message", msg}});
            if (listener) listener->OnUnityAdsFailedToLoad(placement, UnityAdsLoadError::INITIALIZE_FAILED, msg);
        });
        return;
    }
    const ScriptedLoad l = ctx_.script.secondary.load(placement, loads_[placement]++, &ctx_.chance);
    to_listener(key, l.delay, [this, listener, placement, l] {
        // A failed load does not clear the mark, so a placement filled earlier can still be shown.
        if (l.outcome != ScriptedLoad::Outcome::Fill) {
            ctx_.callback(kNet, "OnUnityAdsFailedToLoad", placement,
                          {{"placement", placement}, {"error", error_name(load_error(l))}, {"message", l.message}});
            if (listener) listener->OnUnityAdsFailedToLoad(placement, load_error(l), l.message);
            return;
        }
        // Set first so that the listener may call Show from inside OnUnityAdsAdLoaded.
        loaded_[placement] = true;
        ctx_.callback(kNet, "OnUnityAdsAdLoaded", placement, {{"placement", placement}});
        if (listener) listener->OnUnityAdsAdLoaded(placement);
    });
}

void SimSecondaryAds::Show(const std::string& placement, IUnityAdsShowListener* listener) {
    ctx_.call(kNet, "Show", placement, {{"placement", placement}});
    const void* key = listener ? dynamic_cast<const void*>(listener) : nullptr;
    // Shared by the refusals and the scripted failure; captures by value because it runs after
    // Show has returned.
    auto failure = [this, listener, placement](UnityAdsShowError e, std::string msg) {
        ctx_.callback(kNet, "OnUnityAdsShowFailure", placement,
                      {{"placement", placement}, {"error", error_name(e)}, {"message", msg}});
        if (listener) listener->OnUnityAdsShowFailure(placement, e, msg);
    };
    if (!initialized_ || !loaded(placement)) {
        const auto e = initialized_ ? UnityAdsShowError::NOT_READY : UnityAdsShowError::NOT_INITIALIZED;
        to_listener(key, 0, [failure, e] {
            failure(e, e == UnityAdsShowError::NOT_READY ? "placement is not loaded" : "the SDK is not initialised");
        });
        return;
    }
    if (ctx_.fullscreen_showing(kNet)) {  // stays loaded: it was never opened
        to_listener(key, 0, [failure] { failure(UnityAdsShowError::ALREADY_SHOWING, SimContext::kAlreadyShowing); });
        return;
    }
    // From here the load is spent, even if the script then fails the show. The refusals above
    // leave both this mark and the show counter untouched.
    loaded_[placement] = false;
    const ScriptedShow s = ctx_.script.secondary.show(placement, shows_[placement]++, &ctx_.chance);
    if (s.outcome == ScriptedShow::Outcome::Failed) {
        to_listener(key, 0, [failure, s] { failure(UnityAdsShowError::VIDEO_PLAYER_ERROR, s.message); });
        return;
    }
    // Takes effect within the call, so another Show before the start event is already refused.
    ctx_.open_fullscreen(kNet);
    to_listener(key, 0, [this, listener, placement] {
        ctx_.callback(kNet, "OnUnityAdsShowStart", placement, {{"placement", placement}});
        if (listener) listener->OnUnityAdsShowStart(placement);
    });
    if (s.clicked)
        to_listener(key, 0, [this, listener, placement] {
            ctx_.callback(kNet, "OnUnityAdsShowClick", placement, {{"placement", placement}});
            if (listener) listener->OnUnityAdsShowClick(placement);
        });
    // Releases the open mark ahead of the completion event, so the listener can show another
    // loaded placement from its handler. The release goes straight to the context, not through
    // to_listener, so removing the listener does not leave the network marked as showing.
    auto complete = [this, key, listener, placement](double delay, UnityAdsShowCompletionState state) {
        ctx_.close_fullscreen_after(kNet, delay);
        to_listener(key, delay, [this, listener, placement, state] {
            ctx_.callback(kNet, "OnUnityAdsShowComplete", placement, {{"placement", placement}, {"state", state_name(state)}});
            if (listener) listener->OnUnityAdsShowComplete(placement, state);
        });
    };
    if (ctx_.hold_for_cards) {
        // The SDK does not say what a placement serves; our placements name their format.
        const bool rewarded = placement.find("eward") != std::string::npos;
        // The fragment without its first letter matches both "Rewarded" and "reward"; other
        // placements get an interstitial card. The scripted delay serves as the video's length.
        ctx_.open_card(
            rewarded ? AdOverlay::Kind::Rewarded : AdOverlay::Kind::Interstitial, kNet, placement, s.delay,
            [complete](const std::string& outcome) {
                // Only "skipped" counts as skipped; "closed" and "completed" both report
                // COMPLETED, just as the script's Closed and Completed do below.
                complete(0, outcome == "skipped" ? UnityAdsShowCompletionState::SKIPPED : UnityAdsShowCompletionState::COMPLETED);
            });
        return;
    }
    complete(s.delay, s.outcome == ScriptedShow::Outcome::Skipped ? UnityAdsShowCompletionState::SKIPPED
                                                                  : UnityAdsShowCompletionState::COMPLETED);
}

void SimSecondaryAds::BannerSetPosition(BannerPosition position) {
    ctx_.call(kNet, "Banner.SetPosition", banner_position_name(position), {{"position", banner_position_name(position)}});
    banner_position_ = position;
}

void SimSecondaryAds::BannerLoad(const std::string& placement, BannerLoadOptions options) {
    ctx_.call(kNet, "Banner.Load", placement, {{"placement", placement}});
    // Shares the placement's counter with Load and is taken before the start-up check, so a banner
    // load refused for lack of initialisation still uses an entry.
    const ScriptedLoad l = ctx_.script.secondary.load(placement, loads_[placement]++, &ctx_.chance);
    const bool ready = initialized_;
    // Goes to the context directly, since options carry callbacks and no listener; RemoveListener
    // therefore does not cancel it.
    ctx_.after(ready ? l.delay : 0, [this, placement, l, ready, options] {
        if (!ready || l.outcome != ScriptedLoad::Outcome::Fill) {
            const std::string msg = ready ? l.message : "the SDK is not initialised";
            ctx_.callback(kNet, "Banner.errorCallback", placement, {{"placement", placement}, {"message", msg}});
            if (options.errorCallback) options.errorCallback(msg);
            return;
        }
        // One slot for the whole network: a newer fill replaces the previous banner, while a
        // failed load leaves it in place.
        banner_loaded_ = placement;
        ctx_.callback(kNet, "Banner.loadCallback", placement, {{"placement", placement}});
        if (options.loadCallback) options.loadCallback();
    });
}

void SimSecondaryAds::BannerShow(const std::string& placement, BannerOptions options) {
    ctx_.call(kNet, "Banner.Show", placement, {{"placement", placement}});
    // Visible at once, with the callback following at a hand-over; a BannerHide in between clears
    // the flag but does not stop the callback.
    banner_visible_ = true;
    ctx_.after(0, [this, placement, options] {
        ctx_.callback(kNet, "Banner.showCallback", placement, {{"placement", placement}});
        if (options.showCallback) options.showCallback();
    });
}

void SimSecondaryAds::BannerHide(bool destroy) {
    ctx_.call(kNet, "Banner.Hide", destroy ? "destroy" : "", {{"destroy", destroy}});
    banner_visible_ = false;
    // A plain hide keeps the loaded banner, so BannerShow can bring it back without another load.
    if (destroy) banner_loaded_.clear();
}

}  // namespace kedai
