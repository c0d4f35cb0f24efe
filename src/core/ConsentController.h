#pragma once
#include <functional>
#include <optional>
#include <string>

namespace kedai {

// The primary ad SDK's consent controller. Forms report back later on the frame thread:
// nullopt when all went well, else the error text.
class ConsentController {
public:
    virtual ~ConsentController() = default;
    // Whether ads may be requested, from consent already given.
    virtual bool CanRequestAds() const = 0;
    // Runs the consent form flow (shows the form only where it is required).
    virtual void GatherConsent(std::function<void(std::optional<std::string>)> on_done) = 0;
    // Re-opens the privacy options form.
    virtual void ShowPrivacyOptionsForm(std::function<void(std::optional<std::string>)> on_done) = 0;
};

}  // namespace kedai
