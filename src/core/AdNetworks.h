#pragma once

namespace kedai {

class PrimaryAdSdk;
class SecondaryAdSdk;
class ConsentController;
class ReviewService;

// The ad SDKs and the review service of a run; the ads module installs simulated ones in
// each Game's context.
class AdNetworks {
public:
    virtual ~AdNetworks() = default;
    virtual PrimaryAdSdk& primary() = 0;
    virtual SecondaryAdSdk& secondary() = 0;
    virtual ConsentController& consent() = 0;
    virtual ReviewService& review() = 0;
};

}  // namespace kedai
