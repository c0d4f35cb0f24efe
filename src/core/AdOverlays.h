#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kedai {

// What an ad network has on screen right now, for a window to draw (headless runs draw
// nothing). Ours: the simulated networks expose their open shows through AdOverlaySource.
struct AdOverlay {
    enum class Kind { Interstitial, Rewarded, Banner };
    int id = 0;  // stable while the show is open
    Kind kind = Kind::Interstitial;
    std::string network;
    std::string unit_id;
    // Banners: size in screen pixels, and where the strip sits: "top", "bottom" or "center",
    // and along that edge "left", "center" or "right".
    float width = 320, height = 50;
    std::string position = "bottom";
    std::string align = "center";
    // Rewarded videos: seconds of game time until the video has played to its end.
    double seconds_left = 0;
};

// Implemented by the ad network layer. Actions on a card: "close" (interstitial, rewarded
// once it has run out), "skip" and "complete" (rewarded); the network then reports what it
// would report for that outcome.
class AdOverlaySource {
public:
    virtual ~AdOverlaySource() = default;
    virtual std::vector<AdOverlay> ad_overlays() const = 0;
    virtual void ad_overlay_action(int id, std::string_view action) = 0;
    // From now on full-screen shows wait for an action on their card (a window); otherwise
    // they end as the network's own script says (headless).
    virtual void hold_shows_for_cards(bool) {}
    // A readable account of the networks' calls and callbacks so far.
    virtual std::string ad_report() const { return {}; }
};

}  // namespace kedai
