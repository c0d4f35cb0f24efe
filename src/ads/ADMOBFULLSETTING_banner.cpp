// The game's one banner: shown at the top or bottom and hidden on either network, its
// request with the keyword modes, and its events (impression back-off, the rebuild at the
// standard size along the backup chain after a failed load).
#include "ads/ADMOBFULLSETTING.h"

#include <string>

#include "ads/AdChains.h"
#include "ads/BannerLayout.h"
#include "core/AdNetworks.h"
#include "core/AdRecord.h"
#include "core/PrimaryAdSdk.h"
#include "core/SecondaryAdSdk.h"
#include "engine/Game.h"

namespace kedai {

using Fmt = AdReport::Format;
using Net = AdReport::Network;

void ADMOBFULLSETTING::BANNER_SHOW_BOTTOM_xx() { banner_show(false); }
void ADMOBFULLSETTING::BANNER_SHOW_TOP_xx() { banner_show(true); }

// Both network flags are tested on their own, so one call can show a banner on each network while
// the report counts a single request. BANNER_TOP_POSITION is kept because banner_load_failed needs
// it to rebuild at the same edge.
void ADMOBFULLSETTING::banner_show(bool top) {
    auto& ad = ctx<AdRecord>();
    BANNER_TOP_POSITION = top;
    report.request(Fmt::Banner);
    if (ad.ADMOBbanner) {
        debug(top ? "\n admob banner TOP show" : "\n admob banner bottom show");
        // The old view goes before the layout is worked out, so when wanted() yields no layout the
        // call ends with no primary banner.
        banner.destroy();
        if (auto layout = BannerLayout::wanted(ad, top)) {
            if (layout->size == BannerLayout::Size::Small) debug("\n admob banner small size ");
            else if (layout->size == BannerLayout::Size::Normal) debug("\n admob banner normal size ");
            banner.create(ctx<AdNetworks>().primary(), ad.BannerAdUnitID, *layout);
            load_banner_view();
            debug("\n admob banner AdRequestBuild_BANNER ");
        }
    }
    if (ad.UNITYADSbanner) {
        debug("\n unityads banner show");
        auto& sdk = ctx<AdNetworks>().secondary();
        // Without a wanted alignment the position is not sent at all, and the secondary SDK keeps
        // the one it has.
        if (auto align = BannerLayout::wanted_align(ad))
            sdk.BannerSetPosition(BannerLayout{BannerLayout::Size::Normal, *align, top}.secondary_position());
        report.load(Fmt::Banner, Net::Secondary, ad.unityadsbannerAdUnitId);
        sdk.BannerLoad(ad.unityadsbannerAdUnitId);
        // Show follows load without waiting for an answer, so the report counts a show when it is
        // asked for, not when a banner appears.
        sdk.BannerShow(ad.unityadsbannerAdUnitId);
        report.show(Fmt::Banner, Net::Secondary);
    }
}

// The primary view is destroyed and must be created and loaded again by the next show; the
// secondary banner is only hidden.
void ADMOBFULLSETTING::BANNER_HIDE_xx() {
    auto& ad = ctx<AdRecord>();
    if (ad.ADMOBbanner) {
        debug("\n admob banner hide");
        banner.destroy();
    }
    if (ad.UNITYADSbanner) {
        debug("\n unityads banner hide");
        ctx<AdNetworks>().secondary().BannerHide();
    }
}

void ADMOBFULLSETTING::load_banner_view() {
    if (!banner.view()) return;
    // The argument is evaluated first, and building it attaches the listener, so the events of
    // this load already have somewhere to go.
    banner.load(AdRequestBuild_BANNER());
}

AdRequest ADMOBFULLSETTING::AdRequestBuild_BANNER() {
    auto& ad = ctx<AdRecord>();
    ListenToAdEvents();
    debug(adchain::banner_request_keyword(ad));
    return AdRequestBuilder().AddKeyword(ad.FULL_HPK_banner).AddExtra("npa", std::to_string(ad.npaValue)).Build();
}

void ADMOBFULLSETTING::ListenToAdEvents() { banner.listen(*this); }

void ADMOBFULLSETTING::banner_loaded(const std::string& response) {
    log_info("Banner view loaded an ad with response : " + response);
}
void ADMOBFULLSETTING::banner_log(std::string_view text) { log_info(text); }
bool ADMOBFULLSETTING::banner_listening() const { return !destroyed(); }

// Steps back towards the original unit after a success. The counter drops by 2, for example from 5
// to 3 and then to 1, where it stays, or goes straight to 0 with
// interval_admob_backup_langsungNOL. The restored id serves the next view created; the one on
// screen is untouched.
void ADMOBFULLSETTING::banner_impression() {
    auto& ad = ctx<AdRecord>();
    if (ad.interval_admob_backup_langsungNOL) {
        ad.BannerAdUnitID = ad.BannerAdUnitID_original;
        ad.interval_banner_backup = 0;
        debug("interval_admob_backup_langsungNOL=true banner " + std::to_string(ad.interval_banner_backup));
    } else if (ad.interval_banner_backup >= 2) {
        ad.BannerAdUnitID = ad.BannerAdUnitID_original;
        ad.interval_banner_backup -= 2;
        debug("\n interval_banner_backup -2 :" + std::to_string(ad.interval_banner_backup));
    }
    log_info("Banner view recorded an impression.");
}

// Moves one step along the backup chain. The id is picked with the counter before it is raised, so
// the first failure from 0 uses position 0 and leaves 1. Counters 0 to 8 rebuild the view at once;
// at 9 only the id is set, with no further load, which ends the run of immediate retries.
void ADMOBFULLSETTING::banner_load_failed(const std::string& error) {
    auto& ad = ctx<AdRecord>();
    ad.BannerAdUnitID = adchain::banner_id(ad, ad.interval_banner_backup);
    if (ad.interval_banner_backup <= 8) {
        banner.destroy();
        debug("\n admob banner normal size ");
        const auto align = BannerLayout::wanted_align(ad).value_or(BannerLayout::Align::Center);
        // The rebuild uses the normal size whatever size had failed, and centres the banner when
        // no alignment is wanted.
        banner.create(ctx<AdNetworks>().primary(), ad.BannerAdUnitID,
                      BannerLayout{BannerLayout::Size::Normal, align, BANNER_TOP_POSITION});
        load_banner_view();
        ad.interval_banner_backup++;
        report.backup_position(Fmt::Banner, ad.interval_banner_backup);
    }
    debug("\ninterval backup banner :" + std::to_string(ad.interval_banner_backup) + " banner ganti ke adunit backup admob " +
          ad.BannerAdUnitID);
    // The rebuilt view's request was put together above, so a keyword changed here can only reach
    // a later request.
    debug(adchain::change_banner_keyword_after_failure(ad));
    log_error("Banner view failed to load an ad with error : " + error);
}

// Callers pass exactly one true, so the three sizes exclude each other. Only the record changes; a
// banner on screen keeps its size until banner_show builds a new one.
void ADMOBFULLSETTING::set_banner_size(bool small, bool normal, bool big) {
    auto& ad = ctx<AdRecord>();
    ad.size_SMALL = small;
    ad.size_NORMAL = normal;
    ad.size_BIG = big;
}

// Works like the size flags, except that the rebuild after a failed load reads the alignment too.
void ADMOBFULLSETTING::set_banner_align(bool left, bool center, bool right) {
    auto& ad = ctx<AdRecord>();
    ad.posisi_LEFT = left;
    ad.posisi_CENTER = center;
    ad.posisi_RIGHT = right;
}

void ADMOBFULLSETTING::KLIK_posisi_bannersize_small() {
    set_banner_size(true, false, false);
    debug("\nklik size small");
}
void ADMOBFULLSETTING::KLIK_posisi_bannersize_normal() {
    set_banner_size(false, true, false);
    debug("\nklik size normal");
}
void ADMOBFULLSETTING::KLIK_posisi_bannersize_BIG() { set_banner_size(false, false, true); }
void ADMOBFULLSETTING::KLIK_posisi_bannerLEFT() {
    set_banner_align(true, false, false);
    debug("\nklik left true");
}
void ADMOBFULLSETTING::KLIK_posisi_bannerCENTER() {
    set_banner_align(false, true, false);
    debug("\nklik center true");
}
void ADMOBFULLSETTING::KLIK_posisi_bannerRIGHT() {
    set_banner_align(false, false, true);
    debug("\nklik right true");
}

// Only raises a flag in the record; no native ad is requested here.
void ADMOBFULLSETTING::NATIVE_REFRESH_xx() {
    ctx<AdRecord>().NATIVE_REFRESH = true;
    debug("\n native refresh");
}

}  // namespace kedai
