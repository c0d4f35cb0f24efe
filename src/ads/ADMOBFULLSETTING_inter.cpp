// Interstitials of the ad manager: loading along the backup-id chain, showing with or without
// the alternation between the networks, escalation to the secondary network, and the step
// after a primary interstitial closed or failed to open.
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

// req_ADMOB_REWARD builds its request here as well, so a change to the keyword or to the npa extra
// reaches rewarded videos too.
AdRequest ADMOBFULLSETTING::build_inter_request() {
    const auto& ad = ctx<AdRecord>();
    return AdRequestBuilder().AddKeyword(ad.FULL_HPK_inter).AddExtra("npa", std::to_string(ad.npaValue)).Build();
}

// Gives up the held interstitial before asking for a new one, so a caller that wants to keep a
// ready ad must test inter.ready() first, as KLIK_REQ_INTER does. The result arrives later in
// on_inter_loaded.
void ADMOBFULLSETTING::req_ADMOB_INTER() {
    auto& ad = ctx<AdRecord>();
    if (inter.drop()) debug("\n admob inter destroy sebelum load");
    log_info("Loading the interstitial ad.");
    AdRequest request = build_inter_request();
    debug("\n adrequest addkeyword" + ad.FULL_HPK_inter);
    // Copied because the record's id can move along the backup chain while the load is under way;
    // the result has to be booked against the id that was really requested.
    const std::string unit = ad.InterAdUnitID;
    const std::uint64_t serial = inter.load(*this, unit);
    // The callback holds a Ref and tests it, so an answer that comes after this object is gone is
    // ignored. The serial lets on_inter_loaded tell this load from a newer one.
    ctx<AdNetworks>().primary().LoadInterstitial(
        unit, request,
        [self = Ref<ADMOBFULLSETTING>(this), serial, unit](std::shared_ptr<InterstitialAd> loaded, std::optional<AdError> error) {
            if (auto* m = self.get()) m->on_inter_loaded(serial, unit, std::move(loaded), error);
        });
}

// Ends in one of three ways: a stale result is destroyed, a good one is stored and gets its event
// handlers, and a failure moves one step along the backup ids or hands over to the secondary
// network.
void ADMOBFULLSETTING::on_inter_loaded(std::uint64_t serial, const std::string& unit, std::shared_ptr<InterstitialAd> loaded,
                                       const std::optional<AdError>& error) {
    auto& ad = ctx<AdRecord>();
    if (!inter.newest(serial)) {
        // A newer load started after this one: its result decides, this one is dropped.
        debug("\n admob inter load lama dibuang " + unit);
        log_info("Interstitial load of " + unit + " finished after a newer load started; dropped.");
        if (loaded) loaded->Destroy();
        return;
    }
    // An ad that comes with an error counts as a failure, and so does an empty result without an
    // error, which is logged as "no ad".
    if (loaded && !error) {
        debug("\n admob inter  load");
        log_info("Interstitial ad loaded with response : " + loaded->GetResponseInfo());
        inter.filled(unit);
        // The response info has to be read before this move, since loaded is empty afterwards.
        inter.ad = std::move(loaded);
        ad.admob_inter_isload = true;
        RegisterEventHandlers(*inter.ad);
        return;
    }
    inter.failed(unit);
    debug(adchain::change_inter_keyword(ad));
    // The id is looked up with the position before it is raised. A failure at position 3 picks
    // inter_id(ad, 3) and leaves the position at 4. It must be in the record before the retry,
    // because req_ADMOB_INTER reads it from there.
    ad.InterAdUnitID = adchain::inter_id(ad, ad.interval_inter_backup);
    // Position 10 still retries and becomes 11; the next failure then lands here. Setting the
    // counter to 5 takes REQ_BACKUP_INTER past its "below 2" test, which would otherwise start
    // another primary load.
    if (ad.interval_inter_backup > 10) {
        refresh_admobinter = 5;
        REQ_BACKUP_INTER();
    } else {
        inter.retry(*this, unit, ad.InterAdUnitID, [this] { req_ADMOB_INTER(); });
        ad.interval_inter_backup++;
        report.backup_position(Fmt::Interstitial, ad.interval_inter_backup);
    }
    debug("interval_inter_backup=" + std::to_string(ad.interval_inter_backup) + " inter ganti ke adunit backup admob " +
          ad.InterAdUnitID);
    log_error("interstitial ad failed to load an ad with error : " + (error ? error->message : std::string("no ad")));
}

// Closing and failing to open both lead to after_inter_shown, which loads the next ad; the other
// events only write to the log. Each handler keeps its own Ref and does nothing once the manager
// is gone.
void ADMOBFULLSETTING::RegisterEventHandlers(InterstitialAd& ad_object) {
    const Ref<ADMOBFULLSETTING> self(this);
    auto& ev = ad_object.events;
    ev.OnAdPaid = [self](const AdValue& v) {
        if (auto* m = self.get())
            m->log_info("Interstitial ad paid " + std::to_string(v.value_micros) + " " + v.currency_code + ".");
    };
    ev.OnAdImpressionRecorded = [self] {
        if (auto* m = self.get()) m->log_info("Interstitial ad recorded an impression.");
    };
    ev.OnAdClicked = [self] {
        if (auto* m = self.get()) m->log_info("Interstitial ad was clicked.");
    };
    ev.OnAdFullScreenContentOpened = [self] {
        if (auto* m = self.get()) {
            m->debug("\n admob inter open");
            m->log_info("Interstitial ad full screen content opened.");
        }
    };
    ev.OnAdFullScreenContentClosed = [self] {
        if (auto* m = self.get()) m->after_inter_shown(true, {});
    };
    ev.OnAdFullScreenContentFailed = [self](const AdError& e) {
        if (auto* m = self.get()) m->after_inter_shown(false, e.message);
    };
}

// Runs after a close and after a failed opening alike; closed only changes the slot's bookkeeping
// and the messages. The id and position are settled before req_ADMOB_INTER, which reads the id
// from the record.
void ADMOBFULLSETTING::after_inter_shown(bool closed, const std::string& error) {
    auto& ad = ctx<AdRecord>();
    if (closed) inter.closed();
    else inter.show_failed();
    // With this flag set, the chain starts over at 0 after each shown or failed ad instead of
    // stepping back by two.
    if (ad.interval_admob_backup_langsungNOL) {
        ad.InterAdUnitID = ad.InterAdUnitID_original;
        ad.interval_inter_backup = 0;
        debug(std::string(closed ? "interval_admob_backup_langsungNOL=true inter "
                                 : "interval_admob_backup_langsungNOL=true inter") +
              std::to_string(ad.interval_inter_backup));
    } else if (ad.interval_inter_backup > 1) {
        // Position 5 becomes 3 and the next load asks for the original id; if that fails,
        // on_inter_loaded goes on with inter_id(ad, 3). Positions 0 and 1 skip this branch, so the
        // position never drops below zero here, and the current id stays.
        ad.InterAdUnitID = ad.InterAdUnitID_original;
        ad.interval_inter_backup -= 2;
        debug("interval_inter_backup -2 =" + std::to_string(ad.interval_inter_backup) + " timpa keoriginal");
    }
    ad.admob_inter_isload = false;
    req_ADMOB_INTER();
    refresh_admobinter = 0;
    ad.detik_interval = 0.0f;
    if (closed) {
        debug("\nOnAdFullScreenContentClosed admob inter close  detik_interval reset ke 0");
        log_info("Interstitial ad full screen content closed.");
    } else {
        debug("\n OnAdFullScreenContentFailed admob inter close  detik_interval reset ke 0");
        log_error("Interstitial ad failed to open full screen content with error : " + error);
    }
}

void ADMOBFULLSETTING::inter_show_or_escalate(const char* shown_text, const char* not_ready_text) {
    if (inter.ready()) {
        inter.ad->Show();
        inter.shown();
        refresh_admobinter = 0;
        debug(shown_text);
    } else {
        REQ_BACKUP_INTER();
        debug(not_ready_text);
    }
}

// Without the hybrid setting, each network whose flag is on gets the request, so both may act on
// one call. With it, the two flags are not consulted and the networks take turns, provided the
// unit id contains "ca-app" or "unity"; for any other id nothing is shown.
void ADMOBFULLSETTING::INTER_SHOW() {
    auto& ad = ctx<AdRecord>();
    debug("\n void INTER_SHOW");
    report.request(Fmt::Interstitial);
    if (!settings_chain.fields.iklan_HYBRID_INTER) {
        if (ad.ADMOBinter) inter_show_or_escalate("\n  admob inter show", "\n  admob inter not ready loaded - req backup inter");
        if (ad.UNITYADSinter) INTER_SHOW_UNITYADS_ONLY();
    } else if (ad.InterAdUnitID.find("ca-app") != std::string::npos || ad.InterAdUnitID.find("unity") != std::string::npos) {
        // hybridinterval 0 gives the turn to the secondary network and becomes 1; the next call
        // uses the primary one and sets it back to 0. The turn passes even when no ad was ready.
        if (hybridinterval <= 0) {
            INTER_SHOW_UNITYADS_ONLY();
            hybridinterval++;
            debug("\n hybridinterval +1");
        } else {
            inter_show_or_escalate("\n hybrid admob inter show", "\n  hybrid admob inter not ready loaded - req backup inter");
            hybridinterval = 0;
        }
    }
    // Opens the retry allowance in OnUnityAdsFailedToLoad again, for rewarded placements as well
    // as interstitial ones.
    refresh_unityreward = 0;
    refresh_unityinter_error = 0;
}

// Escalates with refresh_admobinter. At 0 it only reloads the primary ad, at 1 it also loads or
// starts the secondary network, and from 2 on it uses the secondary network alone. A shown or
// closed primary ad sets the counter back to 0.
void ADMOBFULLSETTING::REQ_BACKUP_INTER() {
    auto& ad = ctx<AdRecord>();
    debug("\n void REQ_BACKUP_INTER");
    if (refresh_admobinter < 2) {
        // While req_coroutine_admob_inter is waiting, a second primary load is not started. The
        // counter goes to 5 and then 6 below, so later calls go straight to the secondary network.
        if (sedangrequest_admobinter) {
            secondary_backup_inter_show();
            refresh_admobinter = 5;
            debug("\n admob sedang request coroutine jadi langsung req backup ads");
        } else {
            req_ADMOB_INTER();
            debug("\n admob inter failed" + std::to_string(refresh_admobinter) + "load tapi di request ulang");
        }
        // Tested before the increment, so the first call after a reset leaves the secondary
        // network alone.
        if (refresh_admobinter > 0) {
            if (BACKUP_ADS_LOADED) unity_load(ad.unityadsinterAdUnitId_UTAMA, Fmt::Interstitial);
            else REQ_BACKUP_ADS();
        }
        refresh_admobinter++;
    } else {
        debug("\n refresh_admobinter =" + std::to_string(refresh_admobinter));
        secondary_backup_inter_show();
        debug("\n admob inter failed load tapi tidak di request ulang tapi REQ BACKUP ADS");
    }
}

// If the secondary network has not been requested yet, this call only starts it and shows nothing.
// Unlike INTER_SHOW_UNITYADS_ONLY, it keeps the current placement.
void ADMOBFULLSETTING::secondary_backup_inter_show() {
    auto& ad = ctx<AdRecord>();
    if (!BACKUP_ADS_LOADED) {
        REQ_BACKUP_ADS();
        return;
    }
    if (ad.unityads_inter_isreadytoshow) {
        debug("\n unityads inter " + std::to_string(nomor_unityadsinter) + " show");
        unity_show(ad.unityadsinterAdUnitId_UTAMA, Fmt::Interstitial);
        // Cleared at once so that one load serves one show; OnUnityAdsAdLoaded sets it again.
        ad.unityads_inter_isreadytoshow = false;
    } else {
        debug("\n unityads inter " + std::to_string(nomor_unityadsinter) + " is notready");
        unity_load(ad.unityadsinterAdUnitId_UTAMA, Fmt::Interstitial);
    }
}

void ADMOBFULLSETTING::REQ_BACKUP_ADS() {
    auto& ad = ctx<AdRecord>();
    debug("\n REQ_BACKUP_ADS aktif");
    if (!ad.unityads_instal_complete) start_secondary_network();
    // Set as soon as the network has been asked for, not when an ad has arrived; readiness is kept
    // in the unityads_*_ready flags of the record.
    BACKUP_ADS_LOADED = true;
}

void ADMOBFULLSETTING::INTER_SHOW_UNITYADS_ONLY() {
    auto& ad = ctx<AdRecord>();
    debug("\n unityads SHOW " + ad.unityadsinterAdUnitId_UTAMA);
    if (ad.unityads_inter_isreadytoshow) {
        debug("\n unityads inter " + std::to_string(nomor_unityadsinter) + ad.unityadsinterAdUnitId_UTAMA + " show");
        unity_show(ad.unityadsinterAdUnitId_UTAMA, Fmt::Interstitial);
        ad.unityads_inter_isreadytoshow = false;
        // The number runs 0, 1, 2, 3 and back to 0, and moves only after a show. The placement
        // itself is replaced below, after unity_show has used the old one.
        nomor_unityadsinter = nomor_unityadsinter > 2 ? 0 : nomor_unityadsinter + 1;
    } else {
        debug("\n unityads inter " + std::to_string(nomor_unityadsinter) + " is notready");
        unity_load(ad.unityadsinterAdUnitId_UTAMA, Fmt::Interstitial);
    }
    ad.unityadsinterAdUnitId_UTAMA = adchain::secondary_inter_slot(ad, nomor_unityadsinter);
    debug("\n ganti unityads ad unit ke " + ad.unityadsinterAdUnitId_UTAMA);
}

// The primary load is skipped when an ad is ready, because loading would drop it. The secondary
// load is requested either way, with its retry count started afresh.
void ADMOBFULLSETTING::KLIK_REQ_INTER() {
    auto& ad = ctx<AdRecord>();
    if (ad.ADMOBinter && !inter.ready()) req_ADMOB_INTER();
    if (ad.UNITYADSinter) {
        refresh_unityinter_error = 0;
        unity_load(ad.unityadsinterAdUnitId_UTAMA, Fmt::Interstitial);
    }
}

// The flag stays up through the 20 seconds, which sends REQ_BACKUP_INTER to the secondary network
// meanwhile. It falls when req_ADMOB_INTER returns, not when the load's result arrives.
Routine ADMOBFULLSETTING::req_coroutine_admob_inter() {
    sedangrequest_admobinter = true;
    co_await wait_seconds(20.0f);
    req_ADMOB_INTER();
    sedangrequest_admobinter = false;
}

}  // namespace kedai
