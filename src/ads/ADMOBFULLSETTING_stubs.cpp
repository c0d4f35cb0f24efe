#include "ads/ADMOBFULLSETTING.h"

#include "core/AdRecord.h"

// Bodies still to come; each is deleted from here when its real one lands.

namespace kedai {

void ADMOBFULLSETTING::build_app_page_address() {}
bool ADMOBFULLSETTING::start_settings_chain() { return false; }
Routine ADMOBFULLSETTING::runSETTING_DIALOG() { co_return; }
Routine ADMOBFULLSETTING::runSETTING() { co_return; }
void ADMOBFULLSETTING::SHOW_DIALOG_IMAGE_ADS() {}

void ADMOBFULLSETTING::INTER_SHOW() {}
void ADMOBFULLSETTING::REWARD_SHOW() {}
void ADMOBFULLSETTING::BANNER_SHOW_BOTTOM_xx() {}
void ADMOBFULLSETTING::BANNER_SHOW_TOP_xx() {}
void ADMOBFULLSETTING::BANNER_HIDE_xx() {}
void ADMOBFULLSETTING::req_ADMOB_INTER() {}
void ADMOBFULLSETTING::req_ADMOB_REWARD() {}
void ADMOBFULLSETTING::OnInitializationComplete() {
    ad_record().unityads_instal_complete = true;
    unity_init_pending = false;
}
void ADMOBFULLSETTING::OnInitializationFailed(UnityAdsInitializationError, const std::string&) { unity_init_pending = false; }
void ADMOBFULLSETTING::OnUnityAdsAdLoaded(const std::string&) {}
void ADMOBFULLSETTING::OnUnityAdsFailedToLoad(const std::string&, UnityAdsLoadError, const std::string&) {}
void ADMOBFULLSETTING::OnUnityAdsShowFailure(const std::string&, UnityAdsShowError, const std::string&) {}
void ADMOBFULLSETTING::OnUnityAdsShowStart(const std::string&) {}
void ADMOBFULLSETTING::OnUnityAdsShowClick(const std::string&) {}
void ADMOBFULLSETTING::OnUnityAdsShowComplete(const std::string&, UnityAdsShowCompletionState) {}

}  // namespace kedai
