// Rewarded videos of the ad manager: showing on either network, loading along the six-id
// backup chain, escalation to the secondary network, the earned reward and the step after a
// primary video closed or failed to open.
#include "ads/ADMOBFULLSETTING.h"

#include <optional>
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

// The two networks are not alternatives: with both flags on, one call can start a video on each.
// The serial raised here identifies the call, so that grant_reward pays for it once. A network
// without a ready video only loads or escalates.
void ADMOBFULLSETTING::REWARD_SHOW() {
    auto& ad = ctx<AdRecord>();
    debug("\n void REWARD_SHOW");
    report.request(Fmt::Rewarded);
    // Has to come before either show, since the primary callback and unity_show both copy the new
    // number.
    ++reward_watch_serial;
    if (ad.ADMOBreward) {
        if (reward.ready()) {
            // Captured by value so that a reward earned late still counts for this request, even
            // if REWARD_SHOW has been called again since.
            const std::uint64_t watch = reward_watch_serial;
            reward.ad->Show([self = Ref<ADMOBFULLSETTING>(this), watch](const AdReward&) {
                if (auto* m = self.get()) m->on_reward_earned(Net::Primary, watch);
            });
            reward.shown();
            refresh_admobreward = 0;
            debug("\n admob reward show");
        } else {
            REQ_BACKUP_REWARD();
            debug("\n admob reward belum keload \n req backup reward");
        }
    }
    if (ad.UNITYADSreward) {
        if (!ad.unityads_reward_isready) {
            debug("\n unityads reward is notready");
            unity_load(ad.unityadsrewardAdUnitId, Fmt::Rewarded);
        } else {
            debug("\n unityads reward show");
            unity_show(ad.unityadsrewardAdUnitId, Fmt::Rewarded);
            ad.unityads_reward_isready = false;
        }
    }
}

// The count is zeroed and the panel hidden whether or not a video was ready to show.
void ADMOBFULLSETTING::KLIK_WATCH_REWARD() {
    REWARD_SHOW();
    ctx<AdRecord>().count_REWARD = 0.0f;
    if (Object* p = PANEL_readyREWARD.get()) p->set_active(false);
}

// Returns whether the reward was granted. If request 7 is served by both networks, the first to
// report stores 7 and grants; the second finds 7 already stored and gets false. Only the last
// granted number is kept.
bool ADMOBFULLSETTING::grant_reward(Net network, std::uint64_t watch) {
    auto& ad = ctx<AdRecord>();
    if (watch == reward_granted_serial) {
        // Both networks served the same watch request: one reward per request.
        debug("\n reward sudah diberikan untuk permintaan ini");
        log_info("A second earned reward for one watch request was not granted.");
        return false;
    }
    reward_granted_serial = watch;
    ad.DAPETREWARD = true;
    // This flag is shared by both networks: a load on either one sets it, and granting a reward
    // clears it.
    ad.REWARD_ISLOAD = false;
    report.reward(network);
    return true;
}

void ADMOBFULLSETTING::on_reward_earned(Net network, std::uint64_t watch) {
    debug("\n admob dapet reward");
    if (grant_reward(network, watch)) debug("\n admob reward dapet reward");
}

// Follows the same pattern as req_ADMOB_INTER, down to the keyword, which is the interstitial one.
// The held video is dropped first, so callers must not use this while they still want to show it.
void ADMOBFULLSETTING::req_ADMOB_REWARD() {
    auto& ad = ctx<AdRecord>();
    debug("\n request admob reward ");
    reward.drop();
    log_info("Loading the rewarded ad.");
    AdRequest request = build_inter_request();
    debug("\nreward adrequest addkeyword" + ad.FULL_HPK_inter);
    // A copy, because the record's id may change before the answer comes; failed and retry need
    // the id that was requested.
    const std::string unit = ad.RewardAdUnitID;
    const std::uint64_t serial = reward.load(*this, unit);
    ctx<AdNetworks>().primary().LoadRewarded(
        unit, request,
        [self = Ref<ADMOBFULLSETTING>(this), serial, unit](std::shared_ptr<RewardedAd> loaded, std::optional<AdError> error) {
            if (auto* m = self.get()) m->on_reward_loaded(serial, unit, std::move(loaded), error);
        });
}

// Only the newest load may change the state; a stale video is destroyed so that it cannot replace
// the current one. A failure also runs the keyword change used for interstitials, on the record
// both formats share.
void ADMOBFULLSETTING::on_reward_loaded(std::uint64_t serial, const std::string& unit, std::shared_ptr<RewardedAd> loaded,
                                        const std::optional<AdError>& error) {
    auto& ad = ctx<AdRecord>();
    if (!reward.newest(serial)) {
        debug("\n admob reward load lama dibuang " + unit);
        log_info("Rewarded load of " + unit + " finished after a newer load started; dropped.");
        if (loaded) loaded->Destroy();
        return;
    }
    if (loaded && !error) {
        ad.REWARD_ISLOAD = true;
        debug("\n admob reward loaded / script reward isload  true");
        log_info("Rewarded ad loaded with response : " + loaded->GetResponseInfo());
        // The slot is told of the fill and the response is logged before the move, which leaves
        // loaded empty. The handlers are then attached through reward.ad.
        reward.filled(unit);
        reward.ad = std::move(loaded);
        RegisterEventHandlers_2(*reward.ad);
        return;
    }
    reward.failed(unit);
    debug(adchain::change_inter_keyword(ad));
    ad.RewardAdUnitID = adchain::reward_id(ad, ad.interval_reward_backup);
    // The counter value 5 makes REQ_BACKUP_REWARD skip its primary reload and go to the secondary
    // network. Without it, a failure past the end of the chain could start the same primary load
    // again.
    if (ad.interval_reward_backup > 10) {
        refresh_admobreward = 5;
        REQ_BACKUP_REWARD();
    } else {
        // At position 2 the retry uses reward_id(ad, 2) and the position becomes 3. The retry is
        // told both the failed and the next id, and the load itself reads the id from the record.
        reward.retry(*this, unit, ad.RewardAdUnitID, [this] { req_ADMOB_REWARD(); });
        ad.interval_reward_backup++;
        report.backup_position(Fmt::Rewarded, ad.interval_reward_backup);
    }
    debug("\n interval reward backup:" + std::to_string(ad.interval_reward_backup) + " reward ganti ke adunit backup admob " +
          ad.RewardAdUnitID);
    log_error("Rewarded ad failed to load an ad with error : " + (error ? error->message : std::string("no ad")));
}

// No reward is granted from these events. It comes through the callback passed to Show in
// REWARD_SHOW, so closing a video early simply leads to the next load.
void ADMOBFULLSETTING::RegisterEventHandlers_2(RewardedAd& ad_object) {
    const Ref<ADMOBFULLSETTING> self(this);
    auto& ev = ad_object.events;
    ev.OnAdPaid = [self](const AdValue& v) {
        if (auto* m = self.get()) m->log_info("Rewarded ad paid " + std::to_string(v.value_micros) + " " + v.currency_code + ".");
    };
    ev.OnAdImpressionRecorded = [self] {
        if (auto* m = self.get()) m->log_info("Rewarded ad recorded an impression.");
    };
    ev.OnAdClicked = [self] {
        if (auto* m = self.get()) m->log_info("Rewarded ad was clicked.");
    };
    ev.OnAdFullScreenContentOpened = [self] {
        if (auto* m = self.get()) {
            m->debug("\n admob reward ad open");
            m->log_info("Rewarded ad full screen content opened.");
        }
    };
    ev.OnAdFullScreenContentClosed = [self] {
        if (auto* m = self.get()) m->after_reward_shown(true, {});
    };
    ev.OnAdFullScreenContentFailed = [self](const AdError& e) {
        if (auto* m = self.get()) m->after_reward_shown(false, e.message);
    };
}

// Shared by a close and a failed opening. req_ADMOB_REWARD copies the id when called, so this load
// uses the id from before the lines below restore the original one.
void ADMOBFULLSETTING::after_reward_shown(bool closed, const std::string& error) {
    auto& ad = ctx<AdRecord>();
    if (closed) reward.closed();
    else reward.show_failed();
    req_ADMOB_REWARD();
    // Gives the primary network its two reload attempts in REQ_BACKUP_REWARD again.
    refresh_admobreward = 0;
    if (ad.interval_admob_backup_langsungNOL) {
        ad.RewardAdUnitID = ad.RewardAdUnitID_original;
        ad.interval_reward_backup = 0;
        debug("interval_admob_backup_langsungNOL=true reward " + std::to_string(ad.interval_reward_backup));
    } else if (ad.interval_reward_backup > 1) {
        ad.RewardAdUnitID = ad.RewardAdUnitID_original;
        ad.interval_reward_backup -= 2;
        debug("interval_reward_backup -2 =" + std::to_string(ad.interval_reward_backup) + " timpa keoriginal");
    }
    debug("\n admob reward ad close");
    if (closed) log_info("Rewarded ad full screen content closed.");
    else log_error("Rewarded ad failed to open full screen content with error : " + error);
}

// Works in stages by refresh_admobreward: 0 reloads the primary video, 1 does so and also loads or
// starts the secondary network, and 2 or more leaves the primary one out. In that last stage a
// ready secondary video is shown at once.
void ADMOBFULLSETTING::REQ_BACKUP_REWARD() {
    auto& ad = ctx<AdRecord>();
    debug("\n void REQ_BACKUP_REWARD");
    if (refresh_admobreward < 2) {
        req_ADMOB_REWARD();
        // Read before the increment below, so the secondary network joins in on the second call,
        // not the first.
        if (refresh_admobreward > 0) {
            if (BACKUP_ADS_LOADED) unity_load(ad.unityadsrewardAdUnitId, Fmt::Rewarded);
            else REQ_BACKUP_ADS();
        }
        debug("\n admob reward failed " + std::to_string(refresh_admobreward) + "load tapi di request ulang");
        refresh_admobreward++;
        return;
    }
    if (!BACKUP_ADS_LOADED) {
        REQ_BACKUP_ADS();
    } else if (ad.unityads_reward_isready) {
        debug("\n unityads reward show");
        unity_show(ad.unityadsrewardAdUnitId, Fmt::Rewarded);
        // The video is used up by this show; the flag returns with the next OnUnityAdsAdLoaded for
        // the rewarded placement.
        ad.unityads_reward_isready = false;
    } else {
        debug("\n unityads reward is notready");
        unity_load(ad.unityadsrewardAdUnitId, Fmt::Rewarded);
    }
    debug("\n admob reward failed load tapi tidak di request ulang tapi REQ BACKUP ADS");
}

}  // namespace kedai
