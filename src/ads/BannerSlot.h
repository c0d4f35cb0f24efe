#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "ads/AdReport.h"
#include "ads/BannerLayout.h"
#include "core/AdTypes.h"

// The primary network's one banner view: created at a layout for a unit id, loaded with a
// request, destroyed to go away, its events handed to a listener.
//
// Contract:
// - At most one view is held; create() replaces none (the caller destroys first).
// - A view's events reach the listener while the slot lives and the listener listens (a view destroyed meanwhile
//   included: its unit is the one it was made for); every load, fill, failure and
//   impression is counted in the run's report under that unit.
// - The slot knows no World: the listener decides what an event does.

namespace kedai {

class BannerView;
class PrimaryAdSdk;

class BannerSlot {
public:
    // What the banner's events do (the ad manager).
    class Listener {
    public:
        virtual void banner_loaded(const std::string& response) = 0;
        virtual void banner_load_failed(const std::string& error) = 0;
        virtual void banner_impression() = 0;
        virtual void banner_log(std::string_view text) = 0;
        // False once the listener is going away: its events are dropped from then on.
        virtual bool banner_listening() const = 0;

    protected:
        ~Listener() = default;
    };

    explicit BannerSlot(AdReport& report) : report_(report) {}
    ~BannerSlot();
    BannerSlot(const BannerSlot&) = delete;
    BannerSlot& operator=(const BannerSlot&) = delete;

    void destroy();
    void create(PrimaryAdSdk& sdk, const std::string& unit, const BannerLayout& layout);
    // Hands the view's events to `listener` (nothing without a view).
    void listen(Listener& listener);
    // Loads the view with the request (nothing without a view).
    void load(const AdRequest& request);

    const std::shared_ptr<BannerView>& view() const { return view_; }
    const std::string& unit() const { return unit_; }

private:
    AdReport& report_;
    std::shared_ptr<BannerView> view_;
    std::string unit_;                                                          // the unit id of the current view
    std::shared_ptr<BannerSlot*> alive_ = std::make_shared<BannerSlot*>(this);  // events check it
};

}  // namespace kedai
