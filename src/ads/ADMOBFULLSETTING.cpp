/*
 * Runs a game's ads from one component that outlives scene changes, with its state in the shared
 * AdRecord and in preferences. Start-up restores the saved values and probes the connection; a
 * successful probe starts the settings chain and opens the gate in on_frame, which then serves the
 * show and hide requests left as flags in the record. ADS_ACTIVE turns the ad unit ids into
 * running networks: an id containing "ca-app" belongs to the primary network and one containing
 * "unityads" to the secondary. A network raises its format flags when its start completes, and a
 * later pass hands it formats from newly read settings. The closing part registers the fields and
 * operations by name and installs the simulated networks for a Game.
 */
#include "ads/ADMOBFULLSETTING.h"

#include <nlohmann/json.hpp>

#include "ads/AdConsentController.h"
#include "ads/AdDebugLog.h"
#include "ads/networks/SimulatedNetworks.h"
#include "core/AdNetworks.h"
#include "core/AdRecord.h"
#include "core/ConsentController.h"
#include "core/DebugLog.h"
#include "core/FloatText.h"
#include "core/PrimaryAdSdk.h"
#include "core/SecondaryAdSdk.h"
#include "engine/Game.h"
#include "engine/Registry.h"
#include "engine/SiteServer.h"

namespace kedai {

namespace {

// The primary network's published test ids.
constexpr const char* kTestAppId = "ca-app-pub-3940256099942544~3347511713";
constexpr const char* kTestInterId = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kTestBannerId = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* kTestNativeId = "ca-app-pub-3940256099942544/2247696110";
constexpr const char* kTestRewardId = "ca-app-pub-3940256099942544/5224354917";
// The secondary network's game id in test mode (a setting: "secondary_test_game_id").
constexpr const char* kDefaultSecondaryTestGameId = "1486550";
// Compared before the counter is raised, so a counter at 499 still earns one more probe and
// becomes 500; the failure after that ends the retries.
constexpr int kLastProbeRetry = 499;

// A case-sensitive substring test, which is why some callers try a lower-case and an upper-case
// spelling. Empty text matches none of the words used here, so an unset ad unit id selects no
// network.
bool has(const std::string& text, std::string_view word) { return text.find(word) != std::string::npos; }

}  // namespace

void ADMOBFULLSETTING::debug(std::string_view text) { ctx<DebugLog>().append(text); }
void ADMOBFULLSETTING::store_int(std::string_view key, int value) { prefs().set_int(key, value); }
void ADMOBFULLSETTING::info(std::string_view text) { log_info(text); }
Http& ADMOBFULLSETTING::settings_http() { return game().http(); }
AdRecord& ADMOBFULLSETTING::settings_record() { return ctx<AdRecord>(); }
// Settings and slot routines share one set of names with the manager's own, so a slot that used
// the name "checkINTERNET" would be stopped together with the probe.
void ADMOBFULLSETTING::start_settings_routine(std::string_view name, Routine routine) { start_routine(name, std::move(routine)); }
void ADMOBFULLSETTING::start_slot_routine(std::string_view name, Routine routine) { start_routine(name, std::move(routine)); }
void ADMOBFULLSETTING::stop_slot_routines(std::string_view name) { stop_routines(name); }
void ADMOBFULLSETTING::slot_log(std::string_view text) { log_info(text); }

// Looked up afresh on each call: the scene's consent component is used while its reference
// resolves, and the consent object of the installed networks otherwise.
ConsentController& ADMOBFULLSETTING::consent() {
    if (AdConsentController* c = consentController.get()) return *c;
    return ctx<AdNetworks>().consent();
}

// Hands its result back through last_clone_, which is cleared first so that a failed clone cannot
// be mistaken for the previous one. Callers that need the object test last_clone_ for empty
// afterwards.
void ADMOBFULLSETTING::clone_here(const Prefab& prefab, std::string_view field) {
    last_clone_ = ObjectRef();
    if (prefab.empty()) {
        log_missing(field);
        return;
    }
    if (Object* o = world().instantiate(prefab, object().position(), object().rotation())) last_clone_ = ObjectRef(o);
}

void ADMOBFULLSETTING::on_create() {
    AdRecord& rec = ctx<AdRecord>();
    // A copy in a later scene goes at once and leaves the record as it is.
    if (rec.created) {
        world().destroy(object());
        return;
    }
    // The two values start equal and on_frame asks for strictly more, so a request in the very
    // first online frame is dropped (40 > 40 fails). That frame then adds its own time, and with
    // the limit unchanged a request in the next one passes.
    rec.detik_interval = 40;
    rec.detik_interval_inter = 40;
    // The object has to survive scene changes because the mark below lives in the shared record:
    // once it is set, each later copy destroys itself, and this instance is the one left to do the
    // work.
    world().keep_alive(object());
    rec.created = true;
}

void ADMOBFULLSETTING::on_start() {
    AdRecord& rec = ctx<AdRecord>();
    Preferences& p = prefs();
    rec.interval_inter_backup = 1;
    rec.interval_banner_backup = 1;
    rec.interval_native_backup = 1;
    rec.interval_reward_backup = 1;
    // The quest button goes when the feature is off or the scene is a main menu. Only the
    // all-lower and all-upper spellings count, so a scene called "MainMenu" keeps its button.
    if (!QUEST_JAM_AKTIF || has(scene_name(), "mainmenu") || has(scene_name(), "MAINMENU")) {
        if (Object* b = Btn_questjam.get()) b->set_active(false);
    }
    // Both addresses are expanded before anything reads them: the record takes a copy of the
    // privacy address just below, and the probe started further down requests the other one.
    urlPRIVACY = expand_site(urlPRIVACY, game().options().site_url);
    urlCHECKINTERNET = expand_site(urlCHECKINTERNET, game().options().site_url);
    rec.urlPRIVACYstatic = urlPRIVACY;
    rec.SAVE_Tanggal = p.get_int("SAVE_Tanggal", 0);
    if (AKTIF_DAILY_REWARD) {
        const std::string today = game().calendar().today().iso();
        rec.SAVE_Tanggal_string = p.get_string("SAVE_Tanggal_string", rec.SAVE_Tanggal_string);
        // Any date other than the saved one counts as a new day, so SAVE_Tanggal counts days on
        // which the game was started, not days elapsed. Coming back three days later takes a count
        // of 4 to 5, and a second start on the same day changes nothing.
        if (rec.SAVE_Tanggal_string != today) {
            rec.SAVE_Tanggal += 1;
            p.set_int("SAVE_Tanggal", rec.SAVE_Tanggal);
            rec.SAVE_Tanggal_string = today;
            p.set_string("SAVE_Tanggal_string", today);
            clone_here(PANEL_DAILY_CHECK_REWARD, "PANEL_DAILY_CHECK_REWARD");
        }
    }
    rec.detik_bermain = p.get_float("detik_bermain", rec.detik_bermain);
    rec.menit_bermain = p.get_float("menit_bermain", rec.menit_bermain);
    // Start-up step 7; the scene-loaded handler counts from here on.
    settings_chain.build_app_page_address(game().options().site_url, game().app().app_identifier());
    started_up = true;
    randomdialogGAMBAR = p.get_int("randomdialogGAMBAR", 1);
    // on_frame adds to this while a rewarded ad is loaded and shows the ready panel above 60, so
    // starting at 30 the panel appears after a little over 30 seconds with an ad loaded.
    rec.count_REWARD = 30;
    settings_chain.fields.internetharusaktifsave = p.get_int("internetharusaktifsave", 0);
    start_routine("checkINTERNET", checkINTERNET());
    debug("MULAI checkINTERNET");
    rec.SAVE_SUDAH_RATE = p.get_int("SAVE_SUDAH_RATE", rec.SAVE_SUDAH_RATE);
    rec.npaValue = p.get_int("npaValue", rec.npaValue);
    // Accepting stores 0 and declining stores 1, so a player who declined meets the panel again at
    // the next start while one who accepted does not. The clone is kept in gdpr_panels_ so that
    // the buttons can reach it.
    if (rec.npaValue != 0) {
        clone_here(PANEL_GDPR, "PANEL_GDPR");
        if (!last_clone_.empty()) gdpr_panels_.push_back(last_clone_);
    }
    // Scene loads reach on_scene_loaded from here on.
    rec.count_internet_OFFLINE = p.get_int("count_internet_OFFLINE", 1);
    // The count is saved across runs and each failed probe that gets a retry adds one. From the
    // default of 1, two such failures make 3, and the next start shows the notice. The flag is
    // shared with the check below, so both reasons together still give a single notice.
    if (rec.count_internet_OFFLINE > 2 && !dialoginternetaktifsekali) {
        clone_here(internetnotif, "internetnotif");
        dialoginternetaktifsekali = true;
    }
    if (settings_chain.fields.internetharusaktifsave >= 1 && !dialoginternetaktifsekali) {
        clone_here(internetnotif, "internetnotif");
        dialoginternetaktifsekali = true;
    }
}

// Debug handling and probe requests run in every frame; ad requests and play time wait until a
// probe has succeeded. Other code asks for something by raising a flag in the record, and the flag
// is lowered here once it has been handled.
void ADMOBFULLSETTING::on_frame() {
    AdRecord& rec = ctx<AdRecord>();
    // The whole text is replaced, not trimmed. Opening the debug panel sets tambahan_textlenght to
    // 5000, which lets a longer log build up while someone is reading it.
    if (rec.Debugtext.size() > static_cast<std::size_t>(tambahan_textlenght + AdRecord::kDebugTextLimit)) {
        rec.Debugtext = AdRecord::kDebugTextReset;
        game().trace_event({{"event", "debugtext_reset"}});
    }
    // With Escape held, the first five matching clicks take count_debug from 0 to 5 and the sixth
    // opens the panel. The count does not fall between clicks, so they need not be quick.
    if (input().key(Key::Escape) && input().mouse_button_down(0)) {
        if (count_debug < 5) {
            count_debug += 1;
        } else {
            // An absent panel is worth logging only if it was not removed on purpose: the
            // play-time branch below destroys it when the debug mode was not opened in time.
            if (Object* panel = PANEL_DEBUG.get()) panel->set_active(true);
            else if (!DEBUG_sudah_destroy) log_missing("PANEL_DEBUG");
            tambahan_textlenght = 5000;
            DEBUG_sudah_aktif = true;
            count_debug = 0;
        }
    }
    if (DEBUG_sudah_aktif) {
        if (Text* t = TEXT_DEBUG.get(); t && t->text != rec.Debugtext) t->text = rec.Debugtext;
    }
    if (rec.CHECKINTERNETstatic) {
        // One probe at a time: a new request replaces one still waiting out its spacing.
        stop_routines("checkINTERNET");
        start_routine("checkINTERNET", checkINTERNET());
        rec.CHECKINTERNETstatic = false;
    }
    // Requests raised while offline are not lost: their flags stay up and are served in the first
    // frame after a probe succeeds. The timers further down stand still until then as well.
    if (!rec.INTERNETSUDAHAKTIF) return;

    // The three banner requests are served in a fixed order, so when several are raised in one
    // frame the last call decides: top comes after bottom, and hide after both.
    if (rec.SHOW_Banner_BOTTOM) {
        BANNER_SHOW_BOTTOM_xx();
        rec.SHOW_Banner_BOTTOM = false;
    }
    if (rec.SHOW_Banner_TOP) {
        BANNER_SHOW_TOP_xx();
        rec.SHOW_Banner_TOP = false;
    }
    if (rec.HIDE_Banner) {
        BANNER_HIDE_xx();
        rec.HIDE_Banner = false;
    }
    if (rec.SHOW_INTER) {
        // A request that comes too early is dropped and reported, not postponed, since the flag is
        // lowered on either path. With a limit of 40, a request at 39.5 seconds is gone and the
        // game has to ask again.
        if (rec.detik_interval > rec.detik_interval_inter) {
            INTER_SHOW();
            debug("\nDETIKWAKTU >60 lsg show inter karna belom show dari tadi");
        } else {
            report.pacing_drop();
            debug("\nDETIKWAKTU=" + decimal_text(rec.detik_interval) + "/" + decimal_text(rec.detik_interval_inter));
        }
        rec.SHOW_INTER = false;
    }
    if (rec.SHOW_REWARD) {
        REWARD_SHOW();
        rec.SHOW_REWARD = false;
    }
    const float dt = time().delta_time();
    // The waiting time grows only while rewarded ads are enabled and one is loaded; losing the ad
    // hides the panel but keeps the time gathered so far. Growth stops once the value has passed
    // 60.
    if (!AKTIFKAN_REWARD || !rec.REWARD_ISLOAD) {
        set_panel(PANEL_readyREWARD, false, "PANEL_readyREWARD");
    } else if (rec.count_REWARD > 60) {
        set_panel(PANEL_readyREWARD, true, "PANEL_readyREWARD");
    } else {
        set_panel(PANEL_readyREWARD, false, "PANEL_readyREWARD");
        rec.count_REWARD += dt;
    }
    rec.detik_interval += dt;
    // Play time is written to preferences in each online frame, so a run that ends abruptly loses
    // very little. When the seconds reach 60 they restart at 1 and the minute counter goes up.
    if (rec.detik_bermain < 60) {
        rec.detik_bermain += dt;
        prefs().set_float("detik_bermain", rec.detik_bermain);
    } else {
        // The first rollover closes the chance to open the debug panel. The seconds are restored
        // from the last run, so with 45 saved this happens about 15 online seconds after the
        // start.
        if (!DEBUG_sudah_aktif && !DEBUG_sudah_destroy) {
            if (Object* panel = PANEL_DEBUG.get()) world().destroy(*panel);
            DEBUG_sudah_destroy = true;
        }
        rec.detik_bermain = 1;
        rec.menit_bermain += 1;
        prefs().set_float("detik_bermain", rec.detik_bermain);
        prefs().set_float("menit_bermain", rec.menit_bermain);
    }
}

// Called in each online frame, so a reference that was left empty is logged only until
// missing_logged_ is set. A reference that was filled but no longer resolves is logged on every
// call.
void ADMOBFULLSETTING::set_panel(const ObjectRef& panel, bool active, std::string_view field) {
    Object* o = panel.get();
    if (!o) {
        if (!panel.empty() || !missing_logged_) log_missing(field);
        missing_logged_ = true;
        return;
    }
    // The state is touched only when it differs, which keeps the per-frame calls from switching a
    // panel that is already right.
    if (o->active_self() != active) o->set_active(active);
}

// The secondary network was given a plain pointer to this object as its listener, so it must be
// taken back before the object goes. The networks are looked up with find first because the
// context may not hold them at that moment.
void ADMOBFULLSETTING::on_destroy() {
    if (context().find<AdNetworks>()) ctx<AdNetworks>().secondary().RemoveListener(this);
}

void ADMOBFULLSETTING::on_scene_loaded(const std::string& scene_name) {
    // Scene loads reported before on_start has set started_up are ignored, as the saved values and
    // the settings address are not in place yet.
    if (started_up) OnSceneLoaded(scene_name);
}

// Makes one request per run. A failure does not loop: it starts a new routine under the same name
// with the wait as its argument, so on_frame can stop a probe that is still waiting and replace it
// at once.
Routine ADMOBFULLSETTING::checkINTERNET(float wait_first) {
    if (wait_first > 0) co_await wait_unscaled(wait_first);
    const auto req = game().http().get(urlCHECKINTERNET);
    www = req;
    co_await wait_for(*req);
    AdRecord& rec = ctx<AdRecord>();
    if (!req->ok()) {
        // With the counter at 0, the first failure makes it 1 and starts retry 1. The raised
        // offline count is saved straight away, since the next start reads it to decide on the
        // notice.
        if (rec.refreshCHECKINTERNET <= kLastProbeRetry) {
            rec.count_internet_OFFLINE += 1;
            prefs().set_int("count_internet_OFFLINE", rec.count_internet_OFFLINE);
            rec.refreshCHECKINTERNET += 1;
            debug("\n internet harus aktif" + std::to_string(rec.refreshCHECKINTERNET));
            // The argument tells a server that answered with an error status from one that gave no
            // status at all, so the spacing can treat the two differently.
            const float wait = probe_spacing.failed(req->status() > 0);
            log_info("probe: " + req->url() + " failed (" + req->error() + "); retry " +
                     std::to_string(rec.refreshCHECKINTERNET) + " in " + decimal_text(wait) + " s");
            start_routine("checkINTERNET", checkINTERNET(wait));
            co_return;
        }
        // Nothing is scheduled from here on; a CHECKINTERNETstatic request can still start another
        // probe.
        debug("\n internet error STOP COROUTINE, INTERNET ALWAYS OFFLINE +" + std::to_string(rec.count_internet_OFFLINE));
        co_return;
    }
    probe_spacing.succeeded();
    settings_chain.start();
    debug("\n check internet sudah aktif via google  ");
    rec.INTERNETSUDAHAKTIF = true;
    // Test mode activates ads here without waiting for the settings pages. With both test switches
    // on, ADS_ACTIVE runs twice, and the marks kept by the start functions stop a network from
    // being started a second time.
    if (MODE_TEST) {
        debug("\n MODETEST aktif tidak load ads_active");
        if (test_iklan_admob) {
            debug("\n test_iklan_admob aktif  load ads_active");
            ADS_ACTIVE();
        }
        if (test_iklan_unity) {
            debug("\n test_iklan_unity aktif  load ads_active");
            ADS_ACTIVE();
        }
    }
}

// Works in three steps: settle the ad unit ids, start the networks those ids name, then give new
// formats to networks that were already running. It may be called again after new settings,
// because each start function returns early once its network is started or starting.
void ADMOBFULLSETTING::ADS_ACTIVE() {
    AdRecord& rec = ctx<AdRecord>();
    debug("\n void ADS_ACTIVE");
    if (MODE_TEST) {
        if (test_iklan_admob) {
            rec.App_ID = kTestAppId;
            rec.InterAdUnitID = kTestInterId;
            rec.BannerAdUnitID = kTestBannerId;
            rec.NativeAdUnitID = kTestNativeId;
            rec.RewardAdUnitID = kTestRewardId;
            debug("\n ADMOB TEST MODE AKTIF");
        }
        // Runs after the primary test ids are set and overwrites all of them, so with both
        // switches on the secondary network serves every format.
        if (test_iklan_unity) {
            rec.App_ID = rec.InterAdUnitID = rec.BannerAdUnitID = rec.NativeAdUnitID = rec.RewardAdUnitID = "unityads";
            debug("\n UNITY TEST MODE AKTIF");
        }
    }
    debug("\n void ADS_ACTIVE2");
    // The banned state is carried out by rewriting the ids: with all four set to "unityads" the
    // secondary start below is certain, and the primary start is skipped because it sits in the
    // other branch.
    if (rec.KEBANNED) {
        debug("kebanned true");
        rec.InterAdUnitID = rec.BannerAdUnitID = rec.NativeAdUnitID = rec.RewardAdUnitID = "unityads";
        rec.ADMOBinter = rec.ADMOBbanner = rec.ADMOBnative = rec.ADMOBreward = false;
        rec.UNITYADSinter = rec.UNITYADSbanner = rec.UNITYADSnative = rec.UNITYADSreward = true;
        debug("\n unityads aktif karna admob kebanned");
    } else {
        debug("kebanned false");
        if (has(rec.InterAdUnitID, "ca-app") || has(rec.BannerAdUnitID, "ca-app") || has(rec.NativeAdUnitID, "ca-app") ||
            has(rec.RewardAdUnitID, "ca-app")) {
            // Before the app page is read (test mode) there is no line 0: no consent flow.
            const std::string line0(settings_chain.app_page().line(0));
            if (has(line0, "consent") || has(line0, "CONSENT")) {  // also "consentaktif", "CONSENTAKTIF"
                // When consent already allows requests, the network starts without waiting for the
                // form. Consent is gathered anyway, and its callback may ask for the start again,
                // which then returns early.
                if (consent().CanRequestAds()) InitializeGoogleMobileAds();
                InitializeGoogleMobileAdsConsent();
                rec.CONSENT_AKTIF = true;
                debug("\nCONSENT AKTIF - lanjut initialize googlemobile ads");
            } else {
                InitializeGoogleMobileAds();
                rec.CONSENT_AKTIF = false;
                debug("\nCONSENT NON AKTIF - lanjut initialize googlemobile ads" + line0);
            }
        }
    }
    debug("\n void ADS_ACTIVE3");
    if (has(rec.InterAdUnitID, "unityads") || has(rec.RewardAdUnitID, "unityads") || has(rec.NativeAdUnitID, "unityads") ||
        has(rec.BannerAdUnitID, "unityads"))
        start_secondary_network();
    // In hybrid mode the secondary network is needed even if no id names it. When the test above
    // has already started it, this second call does nothing.
    if (settings_chain.fields.iklan_HYBRID_INTER) {
        start_secondary_network();
        debug("\n HYBRID unityads dan admob aktif");
    }
    // Has to follow the id changes above, since it reads the final ids. A network whose start is
    // still under way is passed over here; its completion will read the same ids.
    serve_formats_of_started_networks();
    debug("\n void ADS_ACTIVE4");
}

// Reading the pages again lowers every UNITYADS* flag (and banned mode every ADMOB* one),
// while each network starts only once and only its start-up completion raises them: without
// this step a second settings chain would leave the formats it hands to a started network
// unserved for the rest of the run. So a started network serves what the new page gives it,
// as its completion would have, loading only what is not loaded yet.
void ADMOBFULLSETTING::serve_formats_of_started_networks() {
    AdRecord& rec = ctx<AdRecord>();
    // Answers true only when this call raised the flag, so a load is requested on a real change
    // and not on each pass. The first letter of the word is enough to name the network in the log,
    // as "unityads" and "ca-app" are the only words passed.
    auto take = [&](bool& flag, const std::string& id, const char* word, const char* what) {
        if (flag || !has(id, word)) return false;
        flag = true;
        log_info(std::string("ads: the started ") + (word[0] == 'u' ? "secondary" : "primary") + " network serves the " + what +
                 " the new settings give it");
        return true;
    };
    if (rec.unityads_instal_complete) {
        // The order of the two tests matters: take has to run even when an ad is ready, because it
        // raises the flag. An ad that is already loaded is then kept and no second load is sent.
        if (take(rec.UNITYADSinter, rec.InterAdUnitID, "unityads", "interstitial") && !rec.unityads_inter_isreadytoshow)
            unity_load(rec.unityadsinterAdUnitId_UTAMA, AdReport::Format::Interstitial);
        take(rec.UNITYADSbanner, rec.BannerAdUnitID, "unityads", "banner");
        take(rec.UNITYADSnative, rec.NativeAdUnitID, "unityads", "native ad");
        if (take(rec.UNITYADSreward, rec.RewardAdUnitID, "unityads", "rewarded ad") && !rec.unityads_reward_isready)
            unity_load(rec.unityadsrewardAdUnitId, AdReport::Format::Rewarded);
    }
    // Both parts are needed: the first is set as soon as a start begins, the second only after
    // completion has handed out the formats.
    if (rec.isInitialized_hasValue && rec.isInitialized_value) {
        if (take(rec.ADMOBinter, rec.InterAdUnitID, "ca-app", "interstitial")) {
            // A format belongs to one network at a time, so taking it for the primary lowers the
            // secondary's flag, just as the start-up completion does.
            rec.UNITYADSinter = false;
            if (!rec.admob_inter_isload) req_ADMOB_INTER();
        }
        if (take(rec.ADMOBbanner, rec.BannerAdUnitID, "ca-app", "banner")) rec.UNITYADSbanner = false;
        if (take(rec.ADMOBnative, rec.NativeAdUnitID, "ca-app", "native ad")) rec.UNITYADSnative = false;
        if (take(rec.ADMOBreward, rec.RewardAdUnitID, "ca-app", "rewarded ad")) {
            rec.UNITYADSreward = false;
            if (!reward.ad) req_ADMOB_REWARD();
        }
    }
}

void ADMOBFULLSETTING::start_secondary_network() {
    AdRecord& rec = ctx<AdRecord>();
    // Also once while a start is under way: its completion decides (a failure clears the mark).
    if (rec.unityads_instal_complete || unity_init_pending) return;
    // Set before the call, so that a failure reported from inside Initialize can clear it; setting
    // it afterwards would leave the mark up and block later attempts.
    unity_init_pending = true;
    if (MODE_TEST)
        ctx<AdNetworks>().secondary().Initialize(game().setting("secondary_test_game_id", kDefaultSecondaryTestGameId), true,
                                                 this);
    else ctx<AdNetworks>().secondary().Initialize(rec.gameIdUnity, false, this);
}

// The two fields hold three states: no value means not started, a value of false means under way,
// and true means done. Setting them before the call makes a repeated request return early,
// including one from the consent callback.
void ADMOBFULLSETTING::InitializeGoogleMobileAds() {
    AdRecord& rec = ctx<AdRecord>();
    if (rec.isInitialized_hasValue) return;
    rec.isInitialized_hasValue = true;
    rec.isInitialized_value = false;
    // The answer may arrive after this object is gone, so the callback holds a Ref and does
    // nothing when it no longer resolves.
    Ref<ADMOBFULLSETTING> self(this);
    ctx<AdNetworks>().primary().Initialize([self](const InitializationStatus* status) {
        if (ADMOBFULLSETTING* m = self.get()) m->primary_initialized(status);
    });
}

// Finishes the primary start. The ids are read now and not when the start was requested, so
// settings that changed in between are honoured. An adapter that is not ready is only logged and
// does not hold back the formats.
void ADMOBFULLSETTING::primary_initialized(const InitializationStatus* status) {
    AdRecord& rec = ctx<AdRecord>();
    if (!status) {
        // Returns to the not-started state; without this the early return in
        // InitializeGoogleMobileAds would refuse each later attempt.
        rec.isInitialized_hasValue = false;
        rec.isInitialized_value = false;
        log_info("primary ad network: start-up ended without a status; a later start may try again");
        return;
    }
    for (const auto& a : status->adapters)
        log_info("primary ad network adapter " + a.name + ": " + (a.ready ? "ready" : "not ready") + " (" + a.description + ")");
    debug(" MobileAds.Initialize " + rec.App_ID);
    debug("\n admob sdk instal complete ");
    if (has(rec.InterAdUnitID, "ca-app")) {
        req_ADMOB_INTER();
        rec.ADMOBinter = true;
        rec.UNITYADSinter = false;
        debug("\n admob inter aktif  ");
    }
    if (has(rec.BannerAdUnitID, "ca-app")) {
        rec.ADMOBbanner = true;
        rec.UNITYADSbanner = false;
        debug("\n admob banner aktif  ");
    }
    if (has(rec.NativeAdUnitID, "ca-app")) {
        rec.ADMOBnative = true;
        rec.UNITYADSnative = false;
        debug("\n admob native aktif  ");
    }
    if (has(rec.RewardAdUnitID, "ca-app")) {
        req_ADMOB_REWARD();
        rec.ADMOBreward = true;
        rec.UNITYADSreward = false;
        debug("\n admob reward aktif  ");
    }
    // Raised last, so serve_formats_of_started_networks leaves the primary's formats alone until
    // this function has handed them all out.
    rec.isInitialized_value = true;
}

void ADMOBFULLSETTING::InitializeGoogleMobileAdsConsent() {
    Ref<ADMOBFULLSETTING> self(this);
    consent().GatherConsent([self](std::optional<std::string> error) {
        ADMOBFULLSETTING* m = self.get();
        if (!m) return;
        // An error does not end the matter: the network still starts if CanRequestAds says yes,
        // for instance on an answer that was already held.
        if (error) m->log_error("Failed to gather consent with error: " + *error);
        if (m->consent().CanRequestAds()) m->InitializeGoogleMobileAds();
    });
}

void ADMOBFULLSETTING::KLIK_ACCEPT_GDPR() {
    ctx<AdRecord>().npaValue = 0;
    prefs().set_int("npaValue", 0);
    // Every live panel goes (the answer holds for each copy); the template stays for
    // KLIK_OpenPrivacyOptions.
    for (const ObjectRef& ref : gdpr_panels_)
        if (Object* panel = ref.get()) {
            panel->set_active(false);
            world().destroy(*panel);
        }
    gdpr_panels_.clear();
}

// Hides the panels but keeps their references, unlike accepting. A later accept therefore also
// destroys the copies hidden here.
void ADMOBFULLSETTING::KLIK_CANCEL_GDPR() {
    ctx<AdRecord>().npaValue = 1;
    prefs().set_int("npaValue", 1);
    for (const ObjectRef& ref : gdpr_panels_)
        if (Object* panel = ref.get()) panel->set_active(false);
}

void ADMOBFULLSETTING::KLIK_LEARNMORE() { game().app().open_url(urlPRIVACY); }

void ADMOBFULLSETTING::KLIK_OpenAdInspector() {
    Ref<ADMOBFULLSETTING> self(this);
    ctx<AdNetworks>().primary().OpenAdInspector([self](std::optional<AdError> error) {
        ADMOBFULLSETTING* m = self.get();
        if (!m) return;
        if (error) m->log_error("Ad Inspector failed to open with error: " + error->message);
        else m->log_info("Ad Inspector opened successfully.");
    });
}

void ADMOBFULLSETTING::KLIK_OpenPrivacyOptions() {
    if (ctx<AdRecord>().CONSENT_AKTIF) {
        Ref<ADMOBFULLSETTING> self(this);
        consent().ShowPrivacyOptionsForm([self](std::optional<std::string> error) {
            ADMOBFULLSETTING* m = self.get();
            if (m && error) m->log_error("Failed to show consent privacy form with error: " + *error);
        });
        return;
    }
    // A clone on every press, even over one on screen; the accept and decline buttons above
    // answer for every copy, so stacked panels close together.
    std::erase_if(gdpr_panels_, [](const ObjectRef& r) { return r.get() == nullptr; });
    clone_here(PANEL_GDPR, "PANEL_GDPR");
    if (!last_clone_.empty()) gdpr_panels_.push_back(last_clone_);
}

namespace {
// The settings chain's pages and fields as the manager's registered fields: each page is
// kept once, as its text; its lines are read from it.
using C = ADMOBFULLSETTING;
using Chain = settings::SettingsChain;
// Copies the lines into strings of their own, because the page's lines are views into its text and
// would dangle once that text is replaced.
std::vector<std::string> lines_of(const settings::Page& page) { return {page.lines.begin(), page.lines.end()}; }
// Since a page is stored as text, an entry with a line feed inside would read back as two: "a" and
// "b\nc" would return as three lines. The setters call this before touching the chain, so a
// refused list leaves the page as it was.
void check_lines(const std::vector<std::string>& lines) {
    for (const auto& l : lines)
        if (l.find('\n') != std::string::npos) throw FieldError("a page line holds no line feed");
}
std::vector<std::string> app_lines(const C& m) { return lines_of(m.settings_chain.app_page()); }
void set_app_lines(C& m, std::vector<std::string> lines) {
    check_lines(lines);
    m.settings_chain.set_app_lines(lines);
}
std::vector<std::string> dialog_lines(const C& m) { return lines_of(m.settings_chain.dialog_page()); }
void set_dialog_lines(C& m, std::vector<std::string> lines) {
    check_lines(lines);
    m.settings_chain.set_dialog_lines(lines);
}
// The text and line accessors reach the same stored page, so setting one changes what the other
// returns, and when both are set the later one stands.
std::string app_text(const C& m) { return m.settings_chain.app_text(); }
void set_app_text(C& m, std::string text) { m.settings_chain.set_app_text(std::move(text)); }
std::string dialog_text(const C& m) { return m.settings_chain.dialog_text(); }
void set_dialog_text(C& m, std::string text) { m.settings_chain.set_dialog_text(std::move(text)); }
// These values lie one level deeper, in settings_chain.fields, than the member pairs used in
// describe can reach, so they are registered through functions.
int internetharusaktifsave(const C& m) { return m.settings_chain.fields.internetharusaktifsave; }
void set_internetharusaktifsave(C& m, int v) { m.settings_chain.fields.internetharusaktifsave = v; }
bool iklan_HYBRID_INTER(const C& m) { return m.settings_chain.fields.iklan_HYBRID_INTER; }
void set_iklan_HYBRID_INTER(C& m, bool v) { m.settings_chain.fields.iklan_HYBRID_INTER = v; }
}  // namespace

// The quoted names are the outward interface and need not match where a value lives: urlSETTING is
// registered as the manager's own field but is stored in settings_chain. Moving a member is
// harmless as long as its name here stays; renaming an entry breaks whatever refers to it.
void ADMOBFULLSETTING::describe(TypeBuilder<ADMOBFULLSETTING>& t) {
    t.field("MODE_TEST", &ADMOBFULLSETTING::MODE_TEST)
        .field("test_iklan_admob", &ADMOBFULLSETTING::test_iklan_admob)
        .field("test_iklan_unity", &ADMOBFULLSETTING::test_iklan_unity)
        .field("urlSETTING", &C::settings_chain, &Chain::urlSETTING)
        .field("urlSETTING_DIALOG", &C::settings_chain, &Chain::urlSETTING_DIALOG)
        .field("backup_urlSETTING", &C::settings_chain, &Chain::backup_urlSETTING)
        .field("backup_urlSETTING_DIALOG", &C::settings_chain, &Chain::backup_urlSETTING_DIALOG)
        .field("urlPRIVACY", &ADMOBFULLSETTING::urlPRIVACY)
        .field("internetnotif", &ADMOBFULLSETTING::internetnotif)
        .field("PANEL_GDPR", &ADMOBFULLSETTING::PANEL_GDPR)
        .field("PANELRATEUS", &ADMOBFULLSETTING::PANELRATEUS)
        .field("PANEL_DEBUG", &ADMOBFULLSETTING::PANEL_DEBUG)
        .field("PANEL_readyREWARD", &ADMOBFULLSETTING::PANEL_readyREWARD)
        .field("AKTIFKAN_REWARD", &ADMOBFULLSETTING::AKTIFKAN_REWARD)
        .field("QUEST_JAM_AKTIF", &ADMOBFULLSETTING::QUEST_JAM_AKTIF)
        .field("Btn_questjam", &ADMOBFULLSETTING::Btn_questjam)
        .field("AKTIF_DAILY_REWARD", &ADMOBFULLSETTING::AKTIF_DAILY_REWARD)
        .field("PANEL_DAILY_CHECK_REWARD", &ADMOBFULLSETTING::PANEL_DAILY_CHECK_REWARD)
        .field("consentController", &ADMOBFULLSETTING::consentController)
        .field("Panel_Dialog_Gambar", &ADMOBFULLSETTING::Panel_Dialog_Gambar)
        .field("dialogGAMBAR", &ADMOBFULLSETTING::dialogGAMBAR)
        .field("urlCHECKINTERNET", &ADMOBFULLSETTING::urlCHECKINTERNET)
        .field("TEXT_DEBUG", &ADMOBFULLSETTING::TEXT_DEBUG)
        .field("refresh_admobinter", &ADMOBFULLSETTING::refresh_admobinter)
        .field("refresh_admobreward", &ADMOBFULLSETTING::refresh_admobreward)
        .field("BACKUP_ADS_LOADED", &ADMOBFULLSETTING::BACKUP_ADS_LOADED)
        .field("hybridinterval", &ADMOBFULLSETTING::hybridinterval)
        .field("package_urlSETTING", &C::settings_chain, &Chain::package_urlSETTING)
        .field("package_urlSETTINGreplace", &C::settings_chain, &Chain::package_urlSETTINGreplace)
        .field("package_urlSETTINGmax39", &C::settings_chain, &Chain::package_urlSETTINGmax39)
        .field("urlSETTING_awal", &C::settings_chain, &Chain::urlSETTING_awal)
        .field("STRINGSETTING", &app_lines, &set_app_lines)
        .field("texttosplit", &app_text, &set_app_text)
        .field("STRINGSETTING_dialog", &dialog_lines, &set_dialog_lines)
        .field("texttosplitdialog", &dialog_text, &set_dialog_text)
        .field("internetharusaktifsave", &internetharusaktifsave, &set_internetharusaktifsave)
        .field("dialog_biasa_aktif", &ADMOBFULLSETTING::dialog_biasa_aktif)
        .field("dialog_khusus_aktif", &ADMOBFULLSETTING::dialog_khusus_aktif)
        .field("dialog_banned_aktif", &ADMOBFULLSETTING::dialog_banned_aktif)
        .field("dialoginternetaktifsekali", &ADMOBFULLSETTING::dialoginternetaktifsekali)
        .field("randomdialogGAMBAR", &ADMOBFULLSETTING::randomdialogGAMBAR)
        .field("urlGAMBAR", &ADMOBFULLSETTING::urlGAMBAR)
        .field("count_debug", &ADMOBFULLSETTING::count_debug)
        .field("iklan_HYBRID_INTER", &iklan_HYBRID_INTER, &set_iklan_HYBRID_INTER)
        .field("tambahan_textlenght", &ADMOBFULLSETTING::tambahan_textlenght)
        .field("DEBUG_sudah_aktif", &ADMOBFULLSETTING::DEBUG_sudah_aktif)
        .field("DEBUG_sudah_destroy", &ADMOBFULLSETTING::DEBUG_sudah_destroy)
        .field("count_request_ganti_hpk", &ADMOBFULLSETTING::count_request_ganti_hpk)
        .field("sedangrequest_admobinter", &ADMOBFULLSETTING::sedangrequest_admobinter)
        .field("BANNER_TOP_POSITION", &ADMOBFULLSETTING::BANNER_TOP_POSITION)
        .field("nomor_unityadsinter", &ADMOBFULLSETTING::nomor_unityadsinter)
        .field("refresh_unityinter_error", &ADMOBFULLSETTING::refresh_unityinter_error)
        .field("refresh_unityreward", &ADMOBFULLSETTING::refresh_unityreward)
        .field("count_INAPP_REVIEW", &ADMOBFULLSETTING::count_INAPP_REVIEW)
        .op("ADS_ACTIVE", &ADMOBFULLSETTING::ADS_ACTIVE)
        .op("KLIK_ACCEPT_GDPR", &ADMOBFULLSETTING::KLIK_ACCEPT_GDPR)
        .op("KLIK_CANCEL_GDPR", &ADMOBFULLSETTING::KLIK_CANCEL_GDPR)
        .op("KLIK_LEARNMORE", &ADMOBFULLSETTING::KLIK_LEARNMORE)
        .op("KLIK_OpenAdInspector", &ADMOBFULLSETTING::KLIK_OpenAdInspector)
        .op("KLIK_OpenPrivacyOptions", &ADMOBFULLSETTING::KLIK_OpenPrivacyOptions);
    describe_formats(t);
    describe_dialogs(t);
}

// Kept apart from the fields above but adding to the same builder, so these operations belong to
// the same registered type and their names must not clash with those.
void ADMOBFULLSETTING::describe_formats(TypeBuilder<ADMOBFULLSETTING>& t) {
    t.op("INTER_SHOW", &C::INTER_SHOW)
        .op("KLIK_REQ_INTER", &C::KLIK_REQ_INTER)
        .op("REWARD_SHOW", &C::REWARD_SHOW)
        .op("KLIK_WATCH_REWARD", &C::KLIK_WATCH_REWARD)
        .op("BANNER_SHOW_BOTTOM_xx", &C::BANNER_SHOW_BOTTOM_xx)
        .op("BANNER_SHOW_TOP_xx", &C::BANNER_SHOW_TOP_xx)
        .op("BANNER_HIDE_xx", &C::BANNER_HIDE_xx)
        .op("KLIK_posisi_bannersize_small", &C::KLIK_posisi_bannersize_small)
        .op("KLIK_posisi_bannersize_normal", &C::KLIK_posisi_bannersize_normal)
        .op("KLIK_posisi_bannersize_BIG", &C::KLIK_posisi_bannersize_BIG)
        .op("KLIK_posisi_bannerLEFT", &C::KLIK_posisi_bannerLEFT)
        .op("KLIK_posisi_bannerCENTER", &C::KLIK_posisi_bannerCENTER)
        .op("KLIK_posisi_bannerRIGHT", &C::KLIK_posisi_bannerRIGHT)
        .op("NATIVE_REFRESH_xx", &C::NATIVE_REFRESH_xx);
}

// The ad manager, its consent controller component, and the simulated SDKs every Game gets
// (driven by GameOptions::ads_script when one is given).
void register_ad_manager(Registry& r) {
    r.add<ADMOBFULLSETTING>("ADMOBFULLSETTING");
    r.add<AdConsentController>("ConsentController");
    // Runs for a Game when it is set up, before the manager can look up its log and networks
    // through the context.
    r.add_game_setup([](Game& g) {
        // With no script configured, an empty JSON object is parsed instead, so the defaults and a
        // real script follow the same installation path below.
        AdsScript script = g.options().ads_script.empty() ? AdsScript::parse(nlohmann::json::object(), "(defaults)")
                                                          : AdsScript::from_file(g.options().ads_script);
        // Stored under the base type DebugLog, replacing an entry already there, so code that asks
        // for DebugLog, such as debug() above, writes to the ad log without knowing its concrete
        // type.
        g.context().insert_or_assign<DebugLog>(std::make_unique<AdDebugLog>(g));
        install_simulated_ad_networks(g, std::move(script));
    });
}

}  // namespace kedai
