#pragma once
#include <algorithm>

namespace kedai {

// The one back-off of the ad manager's retries: waits from a short first one, doubling up
// to a cap, until a success resets them. Two readings of a failure use it:
// - a fetch (probe, settings page): where nothing answered (resolver, refused, timeout) the
//   wait grows; where a server answered with an HTTP error the next try may go on soon, but
//   no faster than a few a second, and the growing wait stays where it was;
// - an ad load: a repeated load of one and the same unit id or placement waits; a load of a
//   different id goes at once and starts the waits afresh.
// Waits are unscaled seconds.
class RetrySpacing {
public:
    static constexpr float kFetchFirst = 0.5f, kFetchCap = 20.0f, kAnsweredWait = 0.25f;
    static constexpr float kLoadFirst = 1.0f, kLoadCap = 30.0f;

    constexpr RetrySpacing() = default;  // the fetch spacing
    constexpr RetrySpacing(float first, float cap) : first_(first), cap_(cap) {}
    static constexpr RetrySpacing for_loads() { return {kLoadFirst, kLoadCap}; }

    // The next wait: the first one, then each twice the last, never past the cap.
    float next() {
        wait_ = wait_ <= 0 ? first_ : std::min(wait_ * 2, cap_);
        return wait_;
    }
    void succeeded() { wait_ = 0; }

    // After a failed fetch; answered = the server sent a status.
    float failed(bool answered) { return answered ? kAnsweredWait : next(); }
    // Before loading `next` after a failed load: 0 (load now) unless it is the unit that failed.
    float before_reload(bool same_unit) {
        if (!same_unit) return succeeded(), 0.0f;
        return next();
    }

private:
    float first_ = kFetchFirst, cap_ = kFetchCap;
    float wait_ = 0;
};

}  // namespace kedai
