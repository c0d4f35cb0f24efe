#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ads/AdReport.h"
#include "ads/RetrySpacing.h"
#include "engine/Routine.h"

// One full-screen ad format on one network: the ad manager holds four (primary interstitial
// and rewarded, secondary interstitial and rewarded placements).
//
// Contract:
// - A slot keeps the serial of its newest load; a result whose serial is older is dropped by
//   the caller (newest() says which), so a late answer never replaces a newer ad.
// - A failed load is retried through retry(): a different unit at once, the same unit after
//   the one back-off (RetrySpacing::for_loads()), waited out in the slot's own routine on the
//   host; a new load drops a retry still waiting. A fill resets the back-off.
// - Every load, fill, failure, show, show failure and close is counted in the run's report.
// - The slot knows no SDK and no World: the caller makes the network calls and does what its
//   format does with their results; the host runs the slot's waits and takes its log lines.

namespace kedai {

// What a slot needs from its owner: routines by name (unscaled waits), and the system log.
class SlotHost {
public:
    virtual void start_slot_routine(std::string_view name, Routine routine) = 0;
    virtual void stop_slot_routines(std::string_view name) = 0;
    virtual void slot_log(std::string_view text) = 0;

protected:
    ~SlotHost() = default;
};

class FormatSlot {
public:
    FormatSlot(AdReport& report, AdReport::Format format, AdReport::Network network, const char* retry_routine)
        : report_(report), format_(format), network_(network), retry_routine_(retry_routine) {}

    // A load of `unit` starts (a waiting retry is dropped); returns its serial.
    std::uint64_t load(SlotHost& host, std::string_view unit);
    bool newest(std::uint64_t serial) const { return serial == serial_; }
    void filled(std::string_view unit);
    void failed(std::string_view unit) { report_.failure(format_, network_, unit); }
    // After `failed_unit` failed, `reload` loads `next_unit`: at once when it is another unit,
    // else after the back-off (with a log line saying so).
    void retry(SlotHost& host, const std::string& failed_unit, const std::string& next_unit, std::function<void()> reload);

    void shown() { report_.show(format_, network_); }
    void show_failed() { report_.show_failure(format_, network_); }
    void closed() { report_.close(format_, network_); }

    AdReport::Format format() const { return format_; }
    const char* retry_routine() const { return retry_routine_; }

private:
    AdReport& report_;
    AdReport::Format format_;
    AdReport::Network network_;
    const char* retry_routine_;
    std::uint64_t serial_ = 0;
    RetrySpacing spacing_ = RetrySpacing::for_loads();
};

// A primary-network slot with the ad its newest load gave (InterstitialAd or RewardedAd).
template <class Ad> struct PrimarySlot : FormatSlot {
    using FormatSlot::FormatSlot;
    std::shared_ptr<Ad> ad;  // the loaded ad; empty until a load fills
    bool ready() const { return ad && ad->CanShowAd(); }
    // Destroys the ad held; true when there was one.
    bool drop() {
        if (!ad) return false;
        ad->Destroy();
        ad.reset();
        return true;
    }
};

}  // namespace kedai
