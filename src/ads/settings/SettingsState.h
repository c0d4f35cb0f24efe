#pragma once
#include <memory>

#include "ads/RetrySpacing.h"
#include "core/Http.h"

namespace kedai::settings {

// The ad manager's own settings-chain state (ours): each page routine has its own request
// and retry spacing, and at most one chain runs at a time.
struct SettingsChain {
    bool running = false;                    // a chain is under way
    std::shared_ptr<HttpGet> dialog_request;  // the dialog page's request in flight
    std::shared_ptr<HttpGet> app_request;     // the app page's request in flight
    RetrySpacing dialog_spacing, app_spacing;
    float dialog_wait = 0, app_wait = 0;      // unscaled wait before the next run's fetch
};

}  // namespace kedai::settings
