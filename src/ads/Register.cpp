#include "engine/Registry.h"

namespace kedai {

void register_ad_format_components(Registry& r);  // banner and reward-button components (RegisterFormats.cpp)
void register_ad_manager(Registry& r);            // the ad manager and the simulated SDKs (ADMOBFULLSETTING.cpp)
void register_ad_panel_components(Registry& r);   // panel buttons, announcements, promotion, debug text (AdPanels.cpp)

// The component types of this module, each under its own name.
void register_ads_components(Registry& r) {
    register_ad_manager(r);
    register_ad_format_components(r);
    register_ad_panel_components(r);
}

}  // namespace kedai
