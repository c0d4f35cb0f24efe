#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kedai {

// Built-in fallbacks of the build; the app settings override them at run time.
inline constexpr const char* kDefaultUnityGameId = "0000000";
inline constexpr const char* kDefaultYoutubeLink = "https://www.youtube.com/";

// The ad manager's shared state: request flags raised by the game, which network serves each
// format, ad unit ids with their backup chains, keyword lines, pacing clocks, counters and the
// debug log text. Lives for the whole run and is never reset by the game.
struct AdRecord {
    // The debug log text is reset once it grows past this many characters plus the extra
    // length the ad manager allows (raised while the debug panel is open).
    static constexpr int kDebugTextLimit = 1000;
    static constexpr std::string_view kDebugTextReset = "\nreset text\n";

    static constexpr int kInterBackupCount = 8;
    static constexpr int kBannerBackupCount = 5;
    static constexpr int kRewardBackupCount = 6;
    static constexpr int kInterKeywordCount = 10;
    static constexpr int kBannerKeywordCount = 5;

    std::string Debugtext;                                                       // debug log text
    std::string unityadsinterAdUnitId1_backup = "Interstitial_Android1_backup";  // secondary backup interstitial placement
    std::string unityadsinterAdUnitId2_backup = "Interstitial_Android2_backup";  // second backup placement
    std::string unityadsinterAdUnitId_UTAMA = "Interstitial_Android";            // secondary interstitial placement in use
    std::string unityadsinterAdUnitId = "Interstitial_Android";                  // first interstitial placement
    std::string unityadsinterAdUnitId2 = "Interstitial_Android2";                // second interstitial placement
    std::string unityadsbannerAdUnitId = "Banner_Android";                       // secondary banner placement
    std::string unityadsrewardAdUnitId = "Rewarded_Android";                     // secondary rewarded placement
    std::string gameIdUnity = kDefaultUnityGameId;   // secondary-network game id (app settings override it)
    bool unityads_instal_complete = false;           // secondary network initialised
    bool KEBANNED = false;                           // the primary network must not be used
    bool ADMOBinter = false;                         // primary network serves interstitials
    bool ADMOBbanner = false;                        // primary network serves banners
    bool ADMOBnative = false;                        // primary network serves native ads
    bool ADMOBreward = false;                        // primary network serves rewarded ads
    bool UNITYADSinter = false;                      // secondary network serves interstitials
    bool UNITYADSbanner = false;                     // secondary network serves banners
    bool UNITYADSnative = false;                     // secondary network serves native ads
    bool UNITYADSreward = false;                     // secondary network serves rewarded ads
    std::string App_ID;                              // primary-network application id
    std::string InterAdUnitID;                       // interstitial unit id in use
    std::string BannerAdUnitID;                      // banner unit id in use
    std::string NativeAdUnitID;                      // native unit id in use
    std::string RewardAdUnitID;                      // rewarded unit id in use
    int interval_inter_backup = 0;                   // interstitial backup-id position (1 once the manager starts)
    int interval_banner_backup = 0;                  // banner backup-id position (1 once the manager starts)
    int interval_native_backup = 0;                  // native backup-id position (1 once the manager starts)
    int interval_reward_backup = 0;                  // rewarded backup-id position (1 once the manager starts)
    bool interval_admob_backup_langsungNOL = false;  // go back to the page-given id after a backup id served
    std::string InterAdUnitID_original;              // interstitial id as read from the app page
    std::string BannerAdUnitID_original;             // banner id as read from the app page
    std::string NativeAdUnitID_original;             // native id as read from the app page
    std::string RewardAdUnitID_original;             // rewarded id as read from the app page
    std::array<std::string, kInterBackupCount> InterAdUnitID_backup{};    // [n-1] = InterAdUnitID_backup<n>
    std::array<std::string, kBannerBackupCount> BannerAdUnitID_backup{};  // [n-1] = BannerAdUnitID_backup<n>
    std::array<std::string, kRewardBackupCount> RewardAdUnitID_backup{};  // [n-1] = RewardAdUnitID_backup<n>
    bool created = false;                                                 // an ad manager already exists in this run
    std::vector<std::string> STRINGSETTING_dialogstatic;                  // lines of the dialog settings page
    std::string JUDUL_SEMUA_DIALOG;                                       // title of the chosen dialog
    std::string URL_SEMUA_DIALOG = "http://";                             // link of the chosen dialog
    std::string urlPRIVACYstatic;                                         // privacy-policy address
    int npaValue = 1;                                                     // 1 = non-personalised ads, 0 = personalised
    int SAVE_SUDAH_RATE = 0;                                              // the player has opened the store page to rate
    bool CHECKINTERNETstatic = false;                                     // request: run the connectivity probe again
    bool INTERNETSUDAHAKTIF = false;                                      // the connectivity probe succeeded once
    bool SHOW_Banner_TOP = false;                                         // request: show the banner at the top
    bool SHOW_Banner_BOTTOM = false;                                      // request: show the banner at the bottom
    bool posisi_LEFT = false;                                             // banner aligned left
    bool posisi_CENTER = false;                                           // banner centred
    bool posisi_RIGHT = false;                                            // banner aligned right
    bool size_SMALL = false;                                              // small banner
    bool size_NORMAL = false;                                             // normal banner
    bool size_BIG = false;                                                // big banner
    bool HIDE_Banner = false;                                             // request: hide the banner
    bool SHOW_INTER = false;                                              // request: show an interstitial if pacing allows
    bool SHOW_REWARD = false;                                             // request: show a rewarded ad
    bool REWARD_ISLOAD = false;                                           // a rewarded ad is loaded
    bool NATIVE_REFRESH = false;                                          // native refresh mark
    bool DAPETREWARD = false;                                             // a reward was earned and not yet handed out
    bool WEB_BLOG_AKTIF = false;                                          // the dialog settings page was read
    int count_REFRESH_SCENE = 0;                                          // scene loads counted towards the rating panel
    float count_REWARD = 0.0f;              // seconds counted towards the reward-ready panel (30 once the manager starts)
    int count_internet_OFFLINE = 1;         // failed connectivity probes
    bool hybrid_native_banner = false;      // banner option from the dialog page
    bool aktifkan_banner_unityads = false;  // banner option from the dialog page
    bool HPK_ADREQUEST_HYBRID = false;      // keyword targeting: alternating
    bool HPK_ADREQUEST_ALL = false;         // keyword targeting: all lines
    bool HPK_ADREQUEST = false;             // keyword targeting: on
    int interval_hpk_hybrid = 0;            // keyword alternation counter
    std::array<std::string, kInterKeywordCount> hpk_inter{};    // [n-1] = hpk_<n>_inter
    std::array<std::string, kBannerKeywordCount> hpk_banner{};  // [n-1] = hpk_<n>_banner
    float detik_interval = 40.0f;                               // seconds since the last interstitial
    float detik_interval_inter = 40.0f;                         // minimum seconds between interstitials
    float detik_bermain = 0.0f;                                 // seconds of the current play minute
    float menit_bermain = 0.0f;                                 // play minutes
    bool isInitialized_hasValue = false;                        // primary-network start-up has begun
    bool isInitialized_value = false;                           // primary-network start-up has finished
    bool CONSENT_AKTIF = false;                                 // the ad SDK's consent flow is in use
    bool IKLAN_TEXT_AKTIF = false;                              // text announcements are on
    int IKLAN_TEXT_interval = 1;                                // announcement slot
    int SAVE_Tanggal = 0;                                       // distinct days the game was started
    std::string SAVE_Tanggal_string;                            // last day seen, "yyyy-MM-dd"
    int refreshCHECKINTERNET = 0;                               // retries of the connectivity probe
    int refreshBLOGDIALOG = 0;                                  // retries of the dialog settings page
    int refreshBLOG = 0;                                        // retries of the app settings page
    bool admob_inter_isload = false;                            // a primary-network interstitial is loaded
    std::string FULL_HPK_inter;                                 // interstitial keyword line in use
    int nomorhpk_inter = 1;                                     // number of the next interstitial keyword line
    std::string FULL_HPK_banner;                                // banner keyword line in use
    int nomorhpk_banner = 1;                                    // number of the next banner keyword line
    bool unityads_inter_isreadytoshow = false;                  // secondary interstitial loaded
    bool unityads_reward_isready = false;                       // secondary rewarded ad loaded
    std::string link_YOUTUBE = kDefaultYoutubeLink;             // video link (the dialog settings override it)

    // Calls v(name, field) for every field in declaration order; numbered families are
    // visited entry by entry under each entry's own name.
    template <class V> void visit(V&& v) { visit_fields(*this, v); }
    template <class V> void visit(V&& v) const { visit_fields(*this, v); }

private:
    template <class Arr, class V> static void visit_family(Arr& arr, std::string_view prefix, std::string_view suffix, V& v) {
        for (std::size_t i = 0; i < arr.size(); ++i) {
            std::string name{prefix};
            name += std::to_string(i + 1);
            name += suffix;
            v(std::string_view{name}, arr[i]);
        }
    }

    template <class Self, class V> static void visit_fields(Self& s, V& v) {
        using namespace std::string_view_literals;
        v("Debugtext"sv, s.Debugtext);
        v("unityadsinterAdUnitId1_backup"sv, s.unityadsinterAdUnitId1_backup);
        v("unityadsinterAdUnitId2_backup"sv, s.unityadsinterAdUnitId2_backup);
        v("unityadsinterAdUnitId_UTAMA"sv, s.unityadsinterAdUnitId_UTAMA);
        v("unityadsinterAdUnitId"sv, s.unityadsinterAdUnitId);
        v("unityadsinterAdUnitId2"sv, s.unityadsinterAdUnitId2);
        v("unityadsbannerAdUnitId"sv, s.unityadsbannerAdUnitId);
        v("unityadsrewardAdUnitId"sv, s.unityadsrewardAdUnitId);
        v("gameIdUnity"sv, s.gameIdUnity);
        v("unityads_instal_complete"sv, s.unityads_instal_complete);
        v("KEBANNED"sv, s.KEBANNED);
        v("ADMOBinter"sv, s.ADMOBinter);
        v("ADMOBbanner"sv, s.ADMOBbanner);
        v("ADMOBnative"sv, s.ADMOBnative);
        v("ADMOBreward"sv, s.ADMOBreward);
        v("UNITYADSinter"sv, s.UNITYADSinter);
        v("UNITYADSbanner"sv, s.UNITYADSbanner);
        v("UNITYADSnative"sv, s.UNITYADSnative);
        v("UNITYADSreward"sv, s.UNITYADSreward);
        v("App_ID"sv, s.App_ID);
        v("InterAdUnitID"sv, s.InterAdUnitID);
        v("BannerAdUnitID"sv, s.BannerAdUnitID);
        v("NativeAdUnitID"sv, s.NativeAdUnitID);
        v("RewardAdUnitID"sv, s.RewardAdUnitID);
        v("interval_inter_backup"sv, s.interval_inter_backup);
        v("interval_banner_backup"sv, s.interval_banner_backup);
        v("interval_native_backup"sv, s.interval_native_backup);
        v("interval_reward_backup"sv, s.interval_reward_backup);
        v("interval_admob_backup_langsungNOL"sv, s.interval_admob_backup_langsungNOL);
        v("InterAdUnitID_original"sv, s.InterAdUnitID_original);
        v("BannerAdUnitID_original"sv, s.BannerAdUnitID_original);
        v("NativeAdUnitID_original"sv, s.NativeAdUnitID_original);
        v("RewardAdUnitID_original"sv, s.RewardAdUnitID_original);
        visit_family(s.InterAdUnitID_backup, "InterAdUnitID_backup"sv, ""sv, v);
        visit_family(s.BannerAdUnitID_backup, "BannerAdUnitID_backup"sv, ""sv, v);
        visit_family(s.RewardAdUnitID_backup, "RewardAdUnitID_backup"sv, ""sv, v);
        v("created"sv, s.created);
        v("STRINGSETTING_dialogstatic"sv, s.STRINGSETTING_dialogstatic);
        v("JUDUL_SEMUA_DIALOG"sv, s.JUDUL_SEMUA_DIALOG);
        v("URL_SEMUA_DIALOG"sv, s.URL_SEMUA_DIALOG);
        v("urlPRIVACYstatic"sv, s.urlPRIVACYstatic);
        v("npaValue"sv, s.npaValue);
        v("SAVE_SUDAH_RATE"sv, s.SAVE_SUDAH_RATE);
        v("CHECKINTERNETstatic"sv, s.CHECKINTERNETstatic);
        v("INTERNETSUDAHAKTIF"sv, s.INTERNETSUDAHAKTIF);
        v("SHOW_Banner_TOP"sv, s.SHOW_Banner_TOP);
        v("SHOW_Banner_BOTTOM"sv, s.SHOW_Banner_BOTTOM);
        v("posisi_LEFT"sv, s.posisi_LEFT);
        v("posisi_CENTER"sv, s.posisi_CENTER);
        v("posisi_RIGHT"sv, s.posisi_RIGHT);
        v("size_SMALL"sv, s.size_SMALL);
        v("size_NORMAL"sv, s.size_NORMAL);
        v("size_BIG"sv, s.size_BIG);
        v("HIDE_Banner"sv, s.HIDE_Banner);
        v("SHOW_INTER"sv, s.SHOW_INTER);
        v("SHOW_REWARD"sv, s.SHOW_REWARD);
        v("REWARD_ISLOAD"sv, s.REWARD_ISLOAD);
        v("NATIVE_REFRESH"sv, s.NATIVE_REFRESH);
        v("DAPETREWARD"sv, s.DAPETREWARD);
        v("WEB_BLOG_AKTIF"sv, s.WEB_BLOG_AKTIF);
        v("count_REFRESH_SCENE"sv, s.count_REFRESH_SCENE);
        v("count_REWARD"sv, s.count_REWARD);
        v("count_internet_OFFLINE"sv, s.count_internet_OFFLINE);
        v("hybrid_native_banner"sv, s.hybrid_native_banner);
        v("aktifkan_banner_unityads"sv, s.aktifkan_banner_unityads);
        v("HPK_ADREQUEST_HYBRID"sv, s.HPK_ADREQUEST_HYBRID);
        v("HPK_ADREQUEST_ALL"sv, s.HPK_ADREQUEST_ALL);
        v("HPK_ADREQUEST"sv, s.HPK_ADREQUEST);
        v("interval_hpk_hybrid"sv, s.interval_hpk_hybrid);
        visit_family(s.hpk_inter, "hpk_"sv, "_inter"sv, v);
        visit_family(s.hpk_banner, "hpk_"sv, "_banner"sv, v);
        v("detik_interval"sv, s.detik_interval);
        v("detik_interval_inter"sv, s.detik_interval_inter);
        v("detik_bermain"sv, s.detik_bermain);
        v("menit_bermain"sv, s.menit_bermain);
        v("isInitialized_hasValue"sv, s.isInitialized_hasValue);
        v("isInitialized_value"sv, s.isInitialized_value);
        v("CONSENT_AKTIF"sv, s.CONSENT_AKTIF);
        v("IKLAN_TEXT_AKTIF"sv, s.IKLAN_TEXT_AKTIF);
        v("IKLAN_TEXT_interval"sv, s.IKLAN_TEXT_interval);
        v("SAVE_Tanggal"sv, s.SAVE_Tanggal);
        v("SAVE_Tanggal_string"sv, s.SAVE_Tanggal_string);
        v("refreshCHECKINTERNET"sv, s.refreshCHECKINTERNET);
        v("refreshBLOGDIALOG"sv, s.refreshBLOGDIALOG);
        v("refreshBLOG"sv, s.refreshBLOG);
        v("admob_inter_isload"sv, s.admob_inter_isload);
        v("FULL_HPK_inter"sv, s.FULL_HPK_inter);
        v("nomorhpk_inter"sv, s.nomorhpk_inter);
        v("FULL_HPK_banner"sv, s.FULL_HPK_banner);
        v("nomorhpk_banner"sv, s.nomorhpk_banner);
        v("unityads_inter_isreadytoshow"sv, s.unityads_inter_isreadytoshow);
        v("unityads_reward_isready"sv, s.unityads_reward_isready);
        v("link_YOUTUBE"sv, s.link_YOUTUBE);
    }
};

}  // namespace kedai
