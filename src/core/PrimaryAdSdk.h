#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/AdTypes.h"

// The primary ad network's SDK as the game sees it. Every operation returns at once; every
// completion and event is delivered later on the frame thread (never inside the call), so a
// handler may start the next load or show. Handlers capture handles, not raw pointers: they
// may arrive after the component that asked has gone.

namespace kedai {

// Start-up state of one mediation adapter.
struct AdapterStatus {
    std::string name;
    bool ready = false;
    std::string description;
    int latency_ms = 0;
};

// What initialisation reports: one status per adapter.
struct InitializationStatus {
    std::vector<AdapterStatus> adapters;
};

// Events of an ad that opens full-screen content (interstitial, rewarded) and of a banner.
struct AdEvents {
    std::function<void(const AdValue&)> OnAdPaid;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const AdError&)> OnAdFullScreenContentFailed;
};

// An interstitial that loaded. Shown at most once; closed or failed follows the show.
class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual const std::string& ad_unit_id() const = 0;
    // True only while loaded and not yet shown or destroyed.
    virtual bool CanShowAd() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
    virtual std::string GetResponseInfo() const = 0;
    AdEvents events;
};

// A rewarded ad that loaded; the reward handler runs when the viewer has earned it, before closed.
class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    virtual const std::string& ad_unit_id() const = 0;
    virtual bool CanShowAd() const = 0;
    virtual void Show(std::function<void(const AdReward&)> on_reward) = 0;
    virtual void Destroy() = 0;
    virtual std::string GetResponseInfo() const = 0;
    AdEvents events;
};

// A banner view: created at a size and position, loaded with a request, destroyed to go away.
class BannerView {
public:
    virtual ~BannerView() = default;
    virtual const std::string& ad_unit_id() const = 0;
    virtual AdSize size() const = 0;
    virtual AdPosition position() const = 0;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual std::string GetResponseInfo() const = 0;
    // Loaded and failed-to-load come with each load; the others as the viewer acts.
    std::function<void()> OnBannerAdLoaded;
    std::function<void(const AdError&)> OnBannerAdLoadFailed;
    AdEvents events;
};

class PrimaryAdSdk {
public:
    virtual ~PrimaryAdSdk() = default;
    // Starts the SDK once; the handler gets the adapters' status, or nullptr when start-up
    // ended without one.
    virtual void Initialize(std::function<void(const InitializationStatus*)> on_done) = 0;
    // The handler is called once: (ad, nullopt) on a fill, (nullptr, error) otherwise.
    virtual void LoadInterstitial(const std::string& ad_unit_id, const AdRequest& request,
                                  std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)> on_loaded) = 0;
    virtual void LoadRewarded(const std::string& ad_unit_id, const AdRequest& request,
                              std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)> on_loaded) = 0;
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& ad_unit_id, AdSize size, AdPosition position) = 0;
    // Opens the ad inspector; the handler gets nullopt when it opened.
    virtual void OpenAdInspector(std::function<void(std::optional<AdError>)> on_done) = 0;
};

}  // namespace kedai
