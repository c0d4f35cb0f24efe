#pragma once
#include "core/AdNetworks.h"
#include "core/ConsentController.h"
#include "engine/Component.h"
#include "engine/Game.h"

namespace kedai {

template <class T> class TypeBuilder;

// The ad SDK's consent controller as a scene component: the ad manager's consentController
// points at it. It forwards to the run's consent service.
class AdConsentController : public Component, public ConsentController {
public:
    bool CanRequestAds() const override { return ctx<AdNetworks>().consent().CanRequestAds(); }
    void GatherConsent(std::function<void(std::optional<std::string>)> on_done) override {
        ctx<AdNetworks>().consent().GatherConsent(std::move(on_done));
    }
    void ShowPrivacyOptionsForm(std::function<void(std::optional<std::string>)> on_done) override {
        ctx<AdNetworks>().consent().ShowPrivacyOptionsForm(std::move(on_done));
    }
    static void describe(TypeBuilder<AdConsentController>&) {}
};

}  // namespace kedai
