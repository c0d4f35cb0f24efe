// The ad manager as the secondary network's listener: initialisation, loads, shows, and the
// slot rotation of its interstitial placements after repeated failed loads.
#include "ads/ADMOBFULLSETTING.h"

#include <string>

#include "ads/AdChains.h"
#include "core/AdNetworks.h"
#include "core/AdRecord.h"
#include "core/PrimaryAdSdk.h"
#include "core/SecondaryAdSdk.h"
#include "engine/Game.h"

namespace kedai {

using Fmt = AdReport::Format;
using Net = AdReport::Network;

namespace {
// Case-sensitive substring test. OnInitializationComplete uses it to see which unit ids name the
// secondary network.
bool has(const std::string& s, const char* word) { return s.find(word) != std::string::npos; }
}  // namespace

// The slot is told before the network is, so its state is in place when an answer comes. Passing
// this as listener brings the result to the OnUnityAds methods, which get only the placement name
// and must work out the format from it.
void ADMOBFULLSETTING::unity_load(const std::string& placement, AdReport::Format f) {
    secondary_slot(f).load(*this, placement);
    ctx<AdNetworks>().secondary().Load(placement, this);
}

void ADMOBFULLSETTING::unity_show(const std::string& placement, AdReport::Format f) {
    secondary_slot(f).shown();
    // The listener callbacks carry no request number, so it is kept here for
    // OnUnityAdsShowComplete to pass to grant_reward. It must be stored before Show.
    if (f == Fmt::Rewarded) secondary_reward_watch = reward_watch_serial;
    ctx<AdNetworks>().secondary().Show(placement, this);
}

// Everything but the rewarded placement counts as interstitial. That also covers an interstitial
// placement that INTER_SHOW_UNITYADS_ONLY has already rotated out of the record while its ad was
// showing.
AdReport::Format ADMOBFULLSETTING::secondary_format(const std::string& placement) const {
    return placement == ctx<AdRecord>().unityadsrewardAdUnitId ? Fmt::Rewarded : Fmt::Interstitial;
}

// Loads have two independent causes: a unit id that names this network, which also switches the
// format's flag on, and an escalation that began before initialisation finished.
void ADMOBFULLSETTING::OnInitializationComplete() {
    auto& ad = ctx<AdRecord>();
    debug("\n unityads sudah OnInitializationComplete");
    ad.unityads_instal_complete = true;
    unity_init_pending = false;
    if (has(ad.InterAdUnitID, "unityads")) {
        unity_load(ad.unityadsinterAdUnitId_UTAMA, Fmt::Interstitial);
        ad.UNITYADSinter = true;
        debug("\n unityads inter aktif");
    }
    if (has(ad.BannerAdUnitID, "unityads")) {
        ad.UNITYADSbanner = true;
        debug("\n unityads banner aktif");
    }
    if (has(ad.NativeAdUnitID, "unityads")) {
        ad.UNITYADSnative = true;
        debug("\n unityads native aktif");
    }
    if (has(ad.RewardAdUnitID, "unityads")) {
        unity_load(ad.unityadsrewardAdUnitId, Fmt::Rewarded);
        ad.UNITYADSreward = true;
        debug("\n unityads reward aktif");
    }
    // A counter above 0 means REQ_BACKUP_INTER has been at work and may be waiting for this
    // network. The UNITYADSinter flag stays as it is, so INTER_SHOW outside hybrid mode still
    // treats the network as a backup only.
    if (refresh_admobinter > 0) {
        unity_load(ad.unityadsinterAdUnitId_UTAMA, Fmt::Interstitial);
        debug("\n backupunityads inter aktif");
    }
    if (refresh_admobreward > 0) {
        unity_load(ad.unityadsrewardAdUnitId, Fmt::Rewarded);
        debug("\n backupunityads reward aktif");
    }
    log_info("Secondary ad network initialization complete.");
}

// Ends the pending state only; unityads_instal_complete is not touched, and REQ_BACKUP_ADS reads
// that flag to decide whether to start the network.
void ADMOBFULLSETTING::OnInitializationFailed(UnityAdsInitializationError error, const std::string& message) {
    log_info(std::string("Secondary ad network initialization failed: ") + error_name(error) + " - " + message);
    debug("\n unityads  INSTAL FAILED");
    unity_init_pending = false;
}

// The name is compared with the placements now in the record, so a load for an interstitial
// placement that has since been rotated out is logged but marks nothing ready.
void ADMOBFULLSETTING::OnUnityAdsAdLoaded(const std::string& placement) {
    auto& ad = ctx<AdRecord>();
    log_info("Secondary ad loaded: " + placement);
    if (placement == ad.unityadsinterAdUnitId_UTAMA) {
        secondary_inter.filled(placement);
        refresh_unityinter_error = 0;
        ad.unityads_inter_isreadytoshow = true;
        debug("\n unityads_inter_isreadytoshow" + placement + "=true");
    }
    if (placement == ad.unityadsrewardAdUnitId) {
        secondary_reward.filled(placement);
        ad.REWARD_ISLOAD = true;
        refresh_unityreward = 0;
        ad.unityads_reward_isready = true;
        debug("\n unityads_reward_isready" + placement + "=true");
    }
    debug("\n unityads" + placement + "OnUnityAdsAdLoaded");
}

// Failures on a current placement are retried up to 20 times, with the counter going from 0 to 19.
// After that no retry is scheduled from here, and a later load has to come from another call.
void ADMOBFULLSETTING::OnUnityAdsFailedToLoad(const std::string& placement, UnityAdsLoadError error, const std::string& message) {
    auto& ad = ctx<AdRecord>();
    log_error("Error loading Ad Unit: " + placement + " - " + error_name(error) + " - " + message);
    if (placement == ad.unityadsinterAdUnitId_UTAMA) {
        secondary_inter.failed(placement);
        if (refresh_unityinter_error > 19) {
            if (nomor_unityadsinter > 2) {
                nomor_unityadsinter = 0;
            } else {
                // With slot 0, the failure that finds the counter at 20 moves to slot 1 and starts
                // counting from 0. Only the number changes here; the placement follows when
                // secondary_inter_slot is next asked.
                refresh_unityinter_error = 0;
                nomor_unityadsinter++;
            }
        } else {
            ad.unityadsinterAdUnitId_UTAMA = adchain::secondary_inter_slot(ad, nomor_unityadsinter);
            // The lambda owns a copy of the name, because the retry may run later, when the record
            // already holds another placement.
            const std::string next = ad.unityadsinterAdUnitId_UTAMA;
            secondary_inter.retry(*this, placement, next, [this, next] { unity_load(next, Fmt::Interstitial); });
            debug("\n unityads nomor " + std::to_string(nomor_unityadsinter) + " " + std::to_string(refresh_unityinter_error) +
                  next + "OnUnityAdsFailedToLoad");
            refresh_unityinter_error++;
        }
    }
    if (placement == ad.unityadsrewardAdUnitId) {
        secondary_reward.failed(placement);
        // Rewarded videos have one placement, so there is no rotation. The counter returns to 0 on
        // a successful load or through INTER_SHOW.
        if (refresh_unityreward <= 19) {
            secondary_reward.retry(*this, placement, placement, [this, placement] { unity_load(placement, Fmt::Rewarded); });
            refresh_unityreward++;
        }
    }
    debug("\n unityads" + placement + "OnUnityAdsFailedToLoad");
}

void ADMOBFULLSETTING::OnUnityAdsShowStart(const std::string& placement) { debug("\n unityads  OnUnityAdsShowStart"); }

void ADMOBFULLSETTING::OnUnityAdsShowClick(const std::string& placement) { debug("\n unityads  OnUnityAdsShowClick"); }

// The slot is closed for every completion state, but a reward needs COMPLETED. A skipped video is
// not reloaded here; the next REWARD_SHOW finds it not ready and loads it.
void ADMOBFULLSETTING::OnUnityAdsShowComplete(const std::string& placement, UnityAdsShowCompletionState state) {
    auto& ad = ctx<AdRecord>();
    secondary_slot(secondary_format(placement)).closed();
    if (placement == ad.unityadsrewardAdUnitId && state == UnityAdsShowCompletionState::COMPLETED) {
        log_info("Secondary rewarded ad completed: " + placement);
        debug("\n unityads dapet reward");
        // Uses the number saved by unity_show, so a reward already paid by the primary network for
        // the same request is refused.
        grant_reward(Net::Secondary, secondary_reward_watch);
        unity_load(ad.unityadsrewardAdUnitId, Fmt::Rewarded);
    }
    if (placement == ad.unityadsinterAdUnitId_UTAMA) {
        unity_load(placement, Fmt::Interstitial);
        debug("\n request interval inter unityads" + placement);
        ad.detik_interval = 0.0f;
    }
}

// Nothing is reloaded here. The ready flag was already cleared when the show was started, so the
// next request for that format finds no ad and loads one.
void ADMOBFULLSETTING::OnUnityAdsShowFailure(const std::string& placement, UnityAdsShowError error, const std::string& message) {
    secondary_slot(secondary_format(placement)).show_failed();
    log_error("Error showing Ad Unit " + placement + ": " + error_name(error) + " - " + message);
    debug("\n unityads" + placement + "OnUnityAdsShowFailure");
}

}  // namespace kedai
