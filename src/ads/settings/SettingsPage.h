#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/AdRecord.h"
#include "core/LinkRule.h"

// The two remote settings pages, read as the game reads them. Pure: text in, settings out.
//
// Contract:
// - A page's settings text runs from "#AWAL_CODE_HTML" up to "#AKHIR_CODE_HTML"; a marker at
//   position 0 or absent cuts nothing. The text splits at line feeds only; empty lines and
//   trailing carriage returns stay. Line 0 decides validity.
// - Every switch is a case-sensitive substring test on one fixed line; other lines are taken
//   whole. A line past the end of a short page reads as empty text.
// - parse_* keep views into the text they were given (it must outlive the result) and
//   allocate nothing per line; apply_* copy what the record keeps.
// - What a page may cost is bounded whatever its size: parse_* keep only the lines the game
//   reads (kDialogKeptLines, kAppKeptLines), each cut to kMaxLineBytes at a character
//   boundary. The blacklist (dialog line 1) is tested over its whole length.
// - Texts appended to the debug log and preference keys are the game's own, exactly.

namespace kedai::settings {

inline constexpr std::string_view kStartMarker = "#AWAL_CODE_HTML";
inline constexpr std::string_view kEndMarker = "#AKHIR_CODE_HTML";

// Highest line position the game reads on each page, plus one.
inline constexpr std::size_t kDialogPageLines = 156;
inline constexpr std::size_t kAppPageLines = 73;
// Lines kept from each page: the dialog page's announcements read up to line 169.
inline constexpr std::size_t kDialogKeptLines = 170;
inline constexpr std::size_t kAppKeptLines = kAppPageLines;
inline constexpr std::size_t kMaxLineBytes = 16 * 1024;

// The settings text of a page after both marker cuts.
std::string_view cut_page(std::string_view page);
// Splits at every line feed into `out` (cleared first); "a\n" gives "a" and "". At most
// max_lines lines are kept, each cut to max_bytes (never inside a UTF-8 sequence).
void split_lines(std::string_view text, std::vector<std::string_view>& out, std::size_t max_lines = std::string_view::npos,
                 std::size_t max_bytes = std::string_view::npos);
// Line 0 holds one of the validity words.
bool is_valid_line0(std::string_view line0);

// A cut and split page.
struct Page {
    std::vector<std::string_view> lines;
    bool valid = false;
    // Line i, or empty text past the end of the page.
    std::string_view line(std::size_t i) const { return i < lines.size() ? lines[i] : std::string_view{}; }
    bool has(std::size_t i, std::string_view word) const { return line(i).find(word) != std::string_view::npos; }
};

// A line 73 read as the interstitial interval: a finite, non-negative decimal (blanks and a
// trailing carriage return around it allowed), or why not.
struct IntervalValue {
    std::optional<float> seconds;
    std::string_view problem;  // empty when seconds holds a value
};
IntervalValue parse_interval(std::string_view line73);

// The dialog settings page: switches decoded; image dialogs and announcements stay in lines.
struct DialogPage : Page {
    bool iklantext = false;            // line 155
    bool internet_required = false;    // line 2
    bool hpk = false;                  // line 3, plain (also true for the two longer words)
    bool hpk_hybrid = false;           // line 3
    bool hpk_all = false;              // line 3
    bool hybrid_inter = false;         // line 4
    bool hybrid_reward = false;        // line 5
    bool hybrid_native = false;        // line 6
    bool hybrid_nativebanner = false;  // line 7
    bool banner_unityads = false;      // line 7
    bool backup_langsung_nol = false;  // line 8
    bool interval_on = false;          // line 72
    IntervalValue interval;            // line 73, read only when interval_on
    std::string_view blacklist;        // line 1 whole, however long
    // Line 1 names this app (a substring test, so a longer id beginning with it counts).
    bool blacklists(std::string_view app_identifier) const { return blacklist.find(app_identifier) != std::string_view::npos; }
};

// The app settings page: ids and backups stay in lines, read through these positions.
struct AppPage : Page {
    bool hybrid_inter_khusus = false;  // line 30
};

inline constexpr std::size_t kLineGameId = 8, kLineAppId = 12, kLineInter = 14, kLineBanner = 16, kLineNative = 18,
                             kLineReward = 20, kLineInterBackup1 = 44, kLineRewardBackup1 = 57, kLineBannerBackup1 = 68;
inline constexpr std::size_t kLineInterKeyword1 = 80, kLineBannerKeyword1 = 95, kLineYoutube = 70;

// Entry points for the game, the pages tool and the fuzzer.
DialogPage parse_dialog_page(std::string_view page);
AppPage parse_app_page(std::string_view page);
// As above, reusing `out`'s line storage (no allocation once it has grown).
void parse_dialog_page(std::string_view page, DialogPage& out);
void parse_app_page(std::string_view page, AppPage& out);

// Where applying a page writes besides the ad record: the debug log text, the preferences
// store and the system log.
class SettingsSink {
public:
    virtual ~SettingsSink() = default;
    virtual void debug(std::string_view text) = 0;
    virtual void store_int(std::string_view key, int value) = 0;
    virtual void info(std::string_view text) = 0;
};

// The ad manager's own fields that the pages set.
struct ManagerFields {
    int internetharusaktifsave = 0;
    bool iklan_HYBRID_INTER = false;
};

// A valid dialog page applied, in the game's order: the page flags, the offline count, line
// 1, 155, 2, 4, 5, 6, 7, 8, 3 with the keyword lines, 70, 72/73.
void apply_dialog_page(const DialogPage& page, std::string_view app_identifier, AdRecord& rec, ManagerFields& mgr,
                       SettingsSink& sink);
// A valid app page's ids, backups, game id and free text (before the image dialog is chosen).
void apply_app_page(const AppPage& page, AdRecord& rec, SettingsSink& sink);
// The app page's line 30, tested after the image dialog.
void apply_app_hybrid(const AppPage& page, ManagerFields& mgr, SettingsSink& sink);
// Either page invalid: banned mode, the three log lines.
void apply_invalid_page(AdRecord& rec, SettingsSink& sink);
// Every format handed to the secondary network while no app page could be read.
void apply_offline_ids(AdRecord& rec, SettingsSink& sink);

// App page address forms, tried in this order as fetches keep failing.
enum class AppAddress {
    Short,        // base/p/<dotless id, at most 39 characters>.html
    Whole,        // base/p/<dotless id>.html
    DatedShort,   // base/2022/12/<dotless id, at most 39 characters>.html
    DatedDotted,  // base/2022/12/<id with its dots>.html
    Backup,       // backup/qorvel/<id with its dots>.html
};
inline constexpr std::size_t kMaxShortId = 39;
std::string dotless(std::string_view app_identifier);
std::string app_page_address(std::string_view base, std::string_view backup_base, std::string_view app_identifier,
                             AppAddress form);

}  // namespace kedai::settings

namespace kedai::settings {

// A link from a page that the game may open: the game's one link rule.
using kedai::is_openable_link;

// Which network an ad unit id on the app page hands its format to.
enum class IdNetwork { None, Primary, Secondary, Unknown };
IdNetwork id_network(std::string_view id);

}  // namespace kedai::settings
