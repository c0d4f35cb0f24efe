/*
 * Holds one banner view, forwards its events to a listener and counts them in the report. The
 * working order is destroy, create, listen, load: listen needs a view to attach to, and handlers
 * set after the load could miss its result. The handlers may outlive the slot, so they reach it
 * only through a shared cell that the destructor clears.
 */
#include "ads/BannerSlot.h"

#include "core/PrimaryAdSdk.h"

namespace kedai {

using Fmt = AdReport::Format;
using Net = AdReport::Network;

// Handlers hold this cell weakly. Clearing it also covers a handler that has it locked at this
// moment and would otherwise still see the old address.
BannerSlot::~BannerSlot() { *alive_ = nullptr; }

void BannerSlot::destroy() {
    if (!view_) return;
    view_->Destroy();
    view_.reset();
}

void BannerSlot::create(PrimaryAdSdk& sdk, const std::string& unit, const BannerLayout& layout) {
    view_ = sdk.CreateBannerView(unit, layout.ad_size(), layout.ad_position());
    unit_ = unit;
}

void BannerSlot::load(const AdRequest& request) {
    if (!view_) return;
    // Counted before the request goes out, so a result delivered during LoadAd still comes after
    // its load.
    report_.load(Fmt::Banner, Net::Primary, unit_);
    view_->LoadAd(request);
}

void BannerSlot::listen(Listener& listener) {
    if (!view_) return;
    const std::weak_ptr<BannerSlot*> alive = alive_;
    // Copied because unit_ changes with the next create, while late events of this view must still
    // count under its own id.
    const std::string unit = unit_;
    // The listener of a slot still alive, else nullptr.
    auto to = [alive, l = &listener]() -> Listener* {
        // The slot is tested before the listener is touched: l is a plain pointer, so the listener
        // must live at least as long as the slot.
        const auto slot = alive.lock();
        return slot && *slot && l->banner_listening() ? l : nullptr;
    };
    BannerView& view = *view_;
    view.OnBannerAdLoaded = [alive, to, unit] {
        if (Listener* l = to()) {
            BannerSlot& s = **alive.lock();
            s.report_.fill(Fmt::Banner, Net::Primary, unit);
            // Asks the slot's current view, and passes empty text if it has been destroyed
            // meanwhile.
            l->banner_loaded(s.view_ ? s.view_->GetResponseInfo() : std::string());
        }
    };
    view.OnBannerAdLoadFailed = [alive, to, unit](const AdError& e) {
        if (Listener* l = to()) {
            (*alive.lock())->report_.failure(Fmt::Banner, Net::Primary, unit);
            l->banner_load_failed(e.message);
        }
    };
    view.events.OnAdPaid = [to](const AdValue& v) {
        if (Listener* l = to()) l->banner_log("Banner view paid " + std::to_string(v.value_micros) + " " + v.currency_code + ".");
    };
    view.events.OnAdImpressionRecorded = [alive, to] {
        if (Listener* l = to()) {
            (*alive.lock())->report_.show(Fmt::Banner, Net::Primary);
            l->banner_impression();
        }
    };
    view.events.OnAdClicked = [to] {
        if (Listener* l = to()) l->banner_log("Banner view was clicked.");
    };
    view.events.OnAdFullScreenContentOpened = [to] {
        if (Listener* l = to()) l->banner_log("Banner view full screen content opened.");
    };
    view.events.OnAdFullScreenContentClosed = [to] {
        if (Listener* l = to()) l->banner_log("Banner view full screen content closed.");
    };
}

}  // namespace kedai
