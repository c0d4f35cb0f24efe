#include "ads/BannerSwitch.h"
#include "ads/RewardButtons.h"
#include "engine/Registry.h"

namespace kedai {

// The banner and reward-button components, each under its own name.
void register_ad_format_components(Registry& r) {
    r.add<ADMOBbanneronoff_biasa>("ADMOBbanneronoff_biasa");
    r.add<ANYMINDbannerOnOff>("ANYMINDbannerOnOff");
    r.add<admobbannerOnOff>("admobbannerOnOff");
    r.add<nativeshowhide>("nativeshowhide");
    r.add<Btn_Video_reward>("Btn_Video_reward");
    r.add<button_watch_ad>("button_watch_ad");
}

}  // namespace kedai
