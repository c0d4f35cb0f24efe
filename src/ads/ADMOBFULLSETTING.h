#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ads/AdReport.h"
#include "ads/BannerSlot.h"
#include "ads/FormatSlot.h"
#include "ads/RetrySpacing.h"
#include "ads/settings/SettingsChain.h"
#include "core/SecondaryAdSdk.h"
#include "engine/Component.h"
#include "engine/components/Ui.h"

namespace kedai {

template <class T> class TypeBuilder;
struct BannerLayout;
struct DecodedImage;
class AdConsentController;
class InterstitialAd;
class RewardedAd;
class ConsentController;
class ReviewService;
struct InitializationStatus;
struct ReviewInfo;

// The one ad manager of a run. It survives every scene load (later copies destroy
// themselves), restores its counters at start, probes the connection, and each frame serves
// the request flags the game raised in the ad record once the probe has succeeded.
//
// It is a thin component over parts that need no World: the settings chain (settings_chain), one
// FormatSlot per full-screen format and network, the banner slot; it keeps the editor-set
// fields, the operations, and what each format does with its network's answers. Every
// registered field keeps its name, whichever part holds it. Everything runs on the frame
// thread; SDK and HTTP results arrive there as callbacks and routine resumes.
//
// Sources: this file's .cpp start-up, the frame loop, the probe, ADS_ACTIVE, consent and the
// registered fields; _dialogs the image dialogs, rating and review; _inter, _reward, _banner
// and _unity the formats and the secondary network's callbacks.
class ADMOBFULLSETTING : public Component,
                         public IUnityAdsInitializationListener,
                         public IUnityAdsLoadListener,
                         public IUnityAdsShowListener,
                         private settings::SettingsChain::Host,
                         private SlotHost,
                         private BannerSlot::Listener {
public:
    // Editor-set (the page addresses live in settings_chain).
    bool MODE_TEST = false;
    bool test_iklan_admob = false;
    bool test_iklan_unity = false;
    std::string urlPRIVACY = "http://";
    Prefab internetnotif;
    Prefab PANEL_GDPR;
    Prefab PANELRATEUS;
    ObjectRef PANEL_DEBUG;
    ObjectRef PANEL_readyREWARD;
    bool AKTIFKAN_REWARD = false;
    bool QUEST_JAM_AKTIF = false;
    ObjectRef Btn_questjam;
    bool AKTIF_DAILY_REWARD = false;
    Prefab PANEL_DAILY_CHECK_REWARD;
    Ref<AdConsentController> consentController;  // empty: the SDK's controller of the run
    ObjectRef Panel_Dialog_Gambar;
    Ref<Image> dialogGAMBAR;
    // Ours: the probed address ({site} allowed) and the text that shows the debug log.
    std::string urlCHECKINTERNET = "https://www.google.com/";
    Ref<Text> TEXT_DEBUG;

    // What the formats did in this run (ours): the end-of-run ad report.
    AdReport report;

    // The parts.
    settings::SettingsChain settings_chain{*this};
    PrimarySlot<InterstitialAd> inter{report, AdReport::Format::Interstitial, AdReport::Network::Primary, "ulang_load_inter"};
    PrimarySlot<RewardedAd> reward{report, AdReport::Format::Rewarded, AdReport::Network::Primary, "ulang_load_reward"};
    FormatSlot secondary_inter{report, AdReport::Format::Interstitial, AdReport::Network::Secondary, "ulang_load_unityinter"};
    FormatSlot secondary_reward{report, AdReport::Format::Rewarded, AdReport::Network::Secondary, "ulang_load_unityreward"};
    BannerSlot banner{report};

    // Run-time, in declaration order.
    ReviewService* reviewManager = nullptr;
    std::shared_ptr<ReviewInfo> playReviewInfo;
    int refresh_admobinter = 0;
    int refresh_admobreward = 0;
    bool BACKUP_ADS_LOADED = false;
    int hybridinterval = 0;
    bool dialog_biasa_aktif = false;
    bool dialog_khusus_aktif = false;
    bool dialog_banned_aktif = false;
    bool dialoginternetaktifsekali = false;
    int randomdialogGAMBAR = 1;
    std::string urlGAMBAR;
    // Ours: the downloaded dialog picture and the sprite name dialogGAMBAR shows it under,
    // kept so a window can draw it (headless runs only name it).
    std::shared_ptr<const DecodedImage> dialog_picture;
    std::string dialog_picture_sprite;
    std::shared_ptr<HttpGet> www;  // the probe's own request (each settings routine has its own)
    int count_debug = 0;
    int tambahan_textlenght = 0;
    bool DEBUG_sudah_aktif = false;
    bool DEBUG_sudah_destroy = false;
    int count_request_ganti_hpk = 0;
    bool sedangrequest_admobinter = false;
    bool BANNER_TOP_POSITION = false;
    int nomor_unityadsinter = 0;
    int refresh_unityinter_error = 0;
    int refresh_unityreward = 0;
    int count_INAPP_REVIEW = 0;

    // Ours: the probe's spacing between failed attempts, and a secondary start under way
    // (set when it is asked to initialise, cleared by its completion or failure).
    RetrySpacing probe_spacing;
    bool unity_init_pending = false;

    // Before on_start: pacing defaults, then the single-instance rule.
    void on_create() override;
    // Restores the counters and starts the probe, in the order of start-up.
    void on_start() override;
    // The frame loop: debug text limit, debug gesture, probe request, then (online only)
    // banner flags, interstitial pacing, rewarded request, reward-ready panel, clocks.
    void on_frame() override;
    // Drops the secondary SDK's pending callbacks to this manager.
    void on_destroy() override;
    void on_scene_loaded(const std::string& scene_name) override;

    // Connectivity probe and network start-up.
    // The probe; a retry waits `wait_first` unscaled seconds before its request.
    Routine checkINTERNET(float wait_first = 0);
    void ADS_ACTIVE();
    void InitializeGoogleMobileAds();
    void InitializeGoogleMobileAdsConsent();
    void start_secondary_network();
    // Ours: a network already started takes over the formats a later settings chain gives it.
    void serve_formats_of_started_networks();

    // Buttons.
    void KLIK_ACCEPT_GDPR();
    void KLIK_CANCEL_GDPR();
    void KLIK_LEARNMORE();
    void KLIK_OpenAdInspector();
    void KLIK_OpenPrivacyOptions();

    // Appends to the debug log text (and the trace).
    void debug(std::string_view text) override;
    // The consent controller in use: the referenced component's, else the run's.
    ConsentController& consent();

    static void describe(TypeBuilder<ADMOBFULLSETTING>& t);

    // Image dialogs, rating prompt, in-app review and the manager's small buttons
    // (ADMOBFULLSETTING_dialogs.cpp). OnSceneLoaded runs after every scene load.
    void OnSceneLoaded(const std::string& scene_name);
    void SHOW_DIALOG_IMAGE_ADS();
    Routine SHOW_DIALOG_GAMBAR_1();
    void APP_REVIEW_REQUEST();
    Routine SHOW_INAPP_REVIEW();
    void KLIK_GIALOG_GAMBAR();
    void KLIK_CANCEL_GIALOG_GAMBAR();
    void KLIK_DIALOG_BIASA();
    void KLIK_DIALOG_BIASA2();
    void KLIK_DIALOG_BANNED();
    void KLIK_RATEUS();
    void KLIK_YOUTUBE();
    void KLIK_EXIT();
    void KLIK_CHECKINTERNET();
    void KLIK_REFRESH_SCENE();
    void KLIK_SHOW_ALL_HTTPTEXT();
    void KLIK_SHOW_INSPECTOR();
    void KLIK_CLEAR_TEXT();
    // Ours: links go out only in the forms settings::is_openable_link allows; refusals are logged.
    void open_link(std::string_view url);
    std::string store_page() const;
    // The rotating dialog slot in use, then advanced and stored.
    int take_dialog_slot();
    static void describe_dialogs(TypeBuilder<ADMOBFULLSETTING>& t);
    std::shared_ptr<HttpGet> dialog_image_request;  // the dialog picture's own request
    bool started_up = false;                        // start-up has run, so scene loads reach OnSceneLoaded

    // Interstitial, rewarded, banner and the secondary network's callbacks
    // (ADMOBFULLSETTING_inter/_reward/_banner/_unity.cpp).
    void INTER_SHOW();
    void REWARD_SHOW();
    void BANNER_SHOW_BOTTOM_xx();
    void BANNER_SHOW_TOP_xx();
    void BANNER_HIDE_xx();
    void req_ADMOB_INTER();
    void req_ADMOB_REWARD();
    void OnInitializationComplete() override;
    void OnInitializationFailed(UnityAdsInitializationError error, const std::string& message) override;
    void OnUnityAdsAdLoaded(const std::string& placement_id) override;
    void OnUnityAdsFailedToLoad(const std::string& placement_id, UnityAdsLoadError error, const std::string& message) override;
    void OnUnityAdsShowFailure(const std::string& placement_id, UnityAdsShowError error, const std::string& message) override;
    void OnUnityAdsShowStart(const std::string& placement_id) override;
    void OnUnityAdsShowClick(const std::string& placement_id) override;
    void OnUnityAdsShowComplete(const std::string& placement_id, UnityAdsShowCompletionState state) override;
    void REQ_BACKUP_INTER();
    void REQ_BACKUP_ADS();
    void INTER_SHOW_UNITYADS_ONLY();
    void KLIK_REQ_INTER();
    Routine req_coroutine_admob_inter();
    void KLIK_WATCH_REWARD();
    void REQ_BACKUP_REWARD();
    AdRequest AdRequestBuild_BANNER();
    void ListenToAdEvents();
    void KLIK_posisi_bannersize_small();
    void KLIK_posisi_bannersize_normal();
    void KLIK_posisi_bannersize_BIG();
    void KLIK_posisi_bannerLEFT();
    void KLIK_posisi_bannerCENTER();
    void KLIK_posisi_bannerRIGHT();
    void NATIVE_REFRESH_xx();
    // Ours: the registered operations of the formats (called by describe()).
    static void describe_formats(TypeBuilder<ADMOBFULLSETTING>& t);

private:
    // The parts' hosts.
    void store_int(std::string_view key, int value) override;
    void info(std::string_view text) override;
    Http& settings_http() override;
    AdRecord& settings_record() override;
    void start_settings_routine(std::string_view name, Routine routine) override;
    bool ads_under_test() const override { return test_iklan_admob || test_iklan_unity; }
    void settings_start_networks() override { ADS_ACTIVE(); }
    void settings_show_dialog() override { SHOW_DIALOG_IMAGE_ADS(); }
    void start_slot_routine(std::string_view name, Routine routine) override;
    void stop_slot_routines(std::string_view name) override;
    void slot_log(std::string_view text) override;
    void banner_loaded(const std::string& response) override;
    void banner_load_failed(const std::string& error) override;
    void banner_impression() override;
    void banner_log(std::string_view text) override;
    bool banner_listening() const override;

    AdRequest build_inter_request();
    void on_inter_loaded(std::uint64_t serial, const std::string& unit, std::shared_ptr<InterstitialAd> ad,
                         const std::optional<AdError>& error);
    void RegisterEventHandlers(InterstitialAd& ad);
    void after_inter_shown(bool closed, const std::string& error);
    void inter_show_or_escalate(const char* shown_text, const char* not_ready_text);
    void secondary_backup_inter_show();
    void on_reward_loaded(std::uint64_t serial, const std::string& unit, std::shared_ptr<RewardedAd> ad,
                          const std::optional<AdError>& error);
    void RegisterEventHandlers_2(RewardedAd& ad);
    void after_reward_shown(bool closed, const std::string& error);
    void on_reward_earned(AdReport::Network network, std::uint64_t watch);
    bool grant_reward(AdReport::Network network, std::uint64_t watch);
    void banner_show(bool top);
    void load_banner_view();
    void set_banner_size(bool small, bool normal, bool big);
    void set_banner_align(bool left, bool center, bool right);
    // The secondary network's slot of a format.
    FormatSlot& secondary_slot(AdReport::Format f) {
        return f == AdReport::Format::Rewarded ? secondary_reward : secondary_inter;
    }
    void unity_load(const std::string& placement, AdReport::Format f);
    void unity_show(const std::string& placement, AdReport::Format f);
    AdReport::Format secondary_format(const std::string& placement) const;

    std::uint64_t reward_watch_serial = 0;     // watch requests served
    std::uint64_t reward_granted_serial = 0;   // the last watch request that granted a reward
    std::uint64_t secondary_reward_watch = 0;  // the watch request the secondary video was shown for

    // Clones at the manager's position and rotation; the clone is last_clone_.
    void clone_here(const Prefab& prefab, std::string_view field);
    void set_panel(const ObjectRef& panel, bool active, std::string_view field);
    void primary_initialized(const InitializationStatus* status);
    std::vector<ObjectRef> gdpr_panels_;  // the live clones of PANEL_GDPR
    ObjectRef last_clone_;
    bool missing_logged_ = false;
};

}  // namespace kedai
