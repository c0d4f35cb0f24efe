/*
 * Turns a settings page into flags, ids and numbers, then writes them to the ad record and the
 * manager's fields. Parsing trims the text to its marked part, splits it into lines and reads
 * settings by fixed line number; the apply functions act on that result and report through the
 * sink. Parsed lines are views into the text passed in, so that text must outlive the page object.
 * Building the app page address and sorting ad ids by network are independent helpers.
 */
#include "ads/settings/SettingsPage.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>

#include "core/FloatText.h"
#include "core/Utf8.h"

namespace kedai::settings {

namespace {
// Position of word in text, or npos. Skips ahead like Boyer-Moore-Horspool, so a page made of
// the marker's first character is still read in one pass.
std::size_t search(std::string_view text, std::string_view word) {
    const std::boyer_moore_horspool_searcher searcher(word.begin(), word.end());
    const auto it = std::search(text.begin(), text.end(), searcher);
    return it == text.end() ? std::string_view::npos : static_cast<std::size_t>(it - text.begin());
}
}  // namespace

// Drops what precedes the start marker but keeps the marker, then drops the end marker and what
// follows. With S and E as markers, "xxSabcEyy" becomes "Sabc". The end is searched after the
// first cut, so an end marker ahead of the start does not count. A marker that is absent or at
// position 0 cuts nothing, which makes a second cut harmless: the chain cuts before storing and
// parsing cuts again.
std::string_view cut_page(std::string_view page) {
    if (auto at = search(page, kStartMarker); at != std::string_view::npos && at > 0) page.remove_prefix(at);
    if (auto at = search(page, kEndMarker); at != std::string_view::npos && at > 0) page = page.substr(0, at);
    return page;
}

namespace {
// line cut to max_bytes, backing off to the start of a UTF-8 sequence.
std::string_view cut_line(std::string_view line, std::size_t max_bytes) { return utf8_prefix(line, max_bytes); }
}  // namespace

// Text after the last line feed is a line too, even when empty: "a\n" gives "a" and "", and an
// empty text gives one empty line. Lines past max_lines are dropped. Carriage returns are kept, so
// a reader of exact values has to strip them.
void split_lines(std::string_view text, std::vector<std::string_view>& out, std::size_t max_lines, std::size_t max_bytes) {
    out.clear();
    while (out.size() < max_lines) {
        auto lf = text.find('\n');
        if (lf == std::string_view::npos) {
            out.push_back(cut_line(text, max_bytes));
            return;
        }
        out.push_back(cut_line(text.substr(0, lf), max_bytes));
        text.remove_prefix(lf + 1);
    }
}

// One of the words anywhere in the line is enough, with case respected. An empty line fails, so an
// empty page is invalid.
bool is_valid_line0(std::string_view line0) {
    for (std::string_view word : {"webaktif", "AWAL_CODE_HTML", "posisi", "aktif"})
        if (line0.find(word) != std::string_view::npos) return true;
    return false;
}

// Returns either a value or a problem text, which the apply step puts in the log. " +45.5 " gives
// 45.5, while "45 s" and "1e3" are refused because characters remain after the number.
IntervalValue parse_interval(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    if (s.empty()) return {std::nullopt, "line 73 is empty"};
    // std::from_chars does not accept a leading plus sign, so it is removed by hand.
    if (s.front() == '+') s.remove_prefix(1);
    float v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
    if (ec == std::errc::result_out_of_range) return {std::nullopt, "line 73 is out of range"};
    if (ec != std::errc{} || end != s.data() + s.size()) return {std::nullopt, "line 73 is not a decimal number"};
    // std::from_chars reads "inf" and "nan" as numbers and consumes them whole, so they pass the
    // checks above and must be caught here.
    if (!std::isfinite(v)) return {std::nullopt, "line 73 is not finite"};
    if (v < 0) return {std::nullopt, "line 73 is negative"};
    return {v, {}};
}

// The settings text of the page, cut and split into `out`.
static std::string_view parse_page(std::string_view text, Page& out, std::size_t kept_lines) {
    const std::string_view cut = cut_page(text);
    split_lines(cut, out.lines, kept_lines, kMaxLineBytes);
    out.valid = is_valid_line0(out.line(0));
    // The whole cut text is returned because the kept lines may be shortened; a caller can find
    // the full content of a line in it.
    return cut;
}

void parse_dialog_page(std::string_view text, DialogPage& p) {
    const std::string_view cut = parse_page(text, p, kDialogKeptLines);
    // The page object may be reused, and without this reset a page of one line would keep a view
    // into the previous text.
    p.blacklist = {};
    if (p.lines.size() > 1) {
        // Line 1 starts where its kept part does and ends at the next line feed.
        const std::string_view from = cut.substr(static_cast<std::size_t>(p.lines[1].data() - cut.data()));
        p.blacklist = from.substr(0, from.find('\n'));
    }
    p.iklantext = p.has(155, "iklantext=true");
    p.internet_required = p.has(2, "internetharusaktif=true");
    p.hpk = p.has(3, "hpk_adrequest=true");
    p.hpk_hybrid = p.has(3, "hybrid_hpk_adrequest=true");
    p.hpk_all = p.has(3, "all_hpk_adrequest=true");
    p.hybrid_inter = p.has(4, "hybrid_inter=true");
    p.hybrid_reward = p.has(5, "hybrid_reward=true");
    p.hybrid_native = p.has(6, "hybrid_native=true");
    p.hybrid_nativebanner = p.has(7, "hybrid_nativebanner=true");
    p.banner_unityads = p.has(7, "aktifkan_banner_unityads=true");
    p.backup_langsung_nol = p.has(8, "interval_admob_backup_langsungNOL=true");
    p.interval_on = p.has(72, "detik_interval_inter=true");
    p.interval = p.interval_on ? parse_interval(p.line(73)) : IntervalValue{};
}

void parse_app_page(std::string_view text, AppPage& p) {
    parse_page(text, p, kAppKeptLines);
    p.hybrid_inter_khusus = p.has(30, "hybrid_inter_khusus=true");
}

DialogPage parse_dialog_page(std::string_view text) {
    DialogPage p;
    parse_dialog_page(text, p);
    return p;
}

AppPage parse_app_page(std::string_view text) {
    AppPage p;
    parse_app_page(text, p);
    return p;
}

// Some settings follow each page both ways, such as KEBANNED and the internet requirement. Others,
// such as the hybrid and keyword flags, are only ever raised here: a page that leaves them out
// does not clear a value set earlier.
void apply_dialog_page(const DialogPage& p, std::string_view app_identifier, AdRecord& rec, ManagerFields& mgr,
                       SettingsSink& sink) {
    sink.debug("\n WEB_BLOG_DIALOG_AKTIF");
    rec.WEB_BLOG_AKTIF = true;
    rec.UNITYADSinter = rec.UNITYADSbanner = rec.UNITYADSnative = rec.UNITYADSreward = false;
    rec.STRINGSETTING_dialogstatic.assign(p.lines.begin(), p.lines.end());
    rec.count_internet_OFFLINE = 0;
    sink.store_int("count_internet_OFFLINE", 0);

    // Decides the ban in both directions, so a valid page that does not list the app lifts a ban
    // left by an invalid page.
    if (p.blacklists(app_identifier)) {
        rec.KEBANNED = true;
        sink.debug("\n BLACKLIST DARI IKLAN ADMOB");
    } else {
        rec.KEBANNED = false;
        sink.debug("\n IKLAN ADMOB bisa muncul");
    }
    if (p.iklantext) rec.IKLAN_TEXT_AKTIF = true;
    // The zero is stored as well, so a page that drops the requirement overwrites a 100 stored
    // earlier.
    mgr.internetharusaktifsave = p.internet_required ? 100 : 0;
    sink.store_int("internetharusaktifsave", mgr.internetharusaktifsave);
    if (p.hybrid_inter) {
        mgr.iklan_HYBRID_INTER = true;
        sink.debug("iklan_HYBRID_INTER=");
        sink.debug("True");
    }
    if (p.hybrid_reward) sink.debug("hybrid_reward=true");
    if (p.hybrid_native) sink.debug("hybrid_native=true");
    if (p.hybrid_nativebanner) {
        rec.hybrid_native_banner = true;
        sink.debug("hybrid_nativebanner=true");
    }
    if (p.banner_unityads) {
        rec.aktifkan_banner_unityads = true;
        sink.debug("aktifkan_banner_unityads=true");
    }
    if (p.backup_langsung_nol) rec.interval_admob_backup_langsungNOL = true;
    if (p.hpk) {
        rec.HPK_ADREQUEST = true;
        sink.debug("\n hpk adrequest TRUE \n");
        // Keywords sit on consecutive lines, one for each slot of the array, so resizing the array
        // changes which lines are read. The first keyword also becomes the full one below.
        for (std::size_t i = 0; i < rec.hpk_inter.size(); ++i) rec.hpk_inter[i] = p.line(kLineInterKeyword1 + i);
        for (std::size_t i = 0; i < rec.hpk_banner.size(); ++i) rec.hpk_banner[i] = p.line(kLineBannerKeyword1 + i);
        rec.FULL_HPK_inter = rec.hpk_inter[0];
        rec.FULL_HPK_banner = rec.hpk_banner[0];
    }
    if (p.hpk_hybrid) {
        rec.HPK_ADREQUEST_HYBRID = true;
        sink.debug("\n HBRYID hpk adrequest TRUE \n");
    }
    if (p.hpk_all) {
        rec.HPK_ADREQUEST_ALL = true;
        sink.debug("\n ALL hpk adrequest TRUE \n");
    }
    rec.link_YOUTUBE = p.line(kLineYoutube);
    if (p.interval_on) {
        // Tests whether a number is present, not whether it is above zero: "0" sets an interval of
        // 0. With a problem text instead, the earlier interval stays and the reason is logged.
        if (p.interval.seconds) {
            rec.detik_interval_inter = *p.interval.seconds;
            std::string text = "\n ";
            text += p.line(72);
            text += "detiknya=";
            text += decimal_text(rec.detik_interval_inter);
            sink.debug(text);
        } else {
            std::string text = "settings: ";
            text += p.interval.problem;
            text += "; the interstitial interval stays ";
            text += decimal_text(rec.detik_interval_inter);
            sink.info(text);
            sink.debug("\n " + text);
        }
    }
}

// Expects a page already found valid. Ids are written as they stand in their lines, with no check
// of their form.
void apply_app_page(const AppPage& p, AdRecord& rec, SettingsSink& sink) {
    sink.debug("\n WEB_BLOG_AKTIF");
    std::string ok = "\n load web SUKSES";
    ok += p.line(0);
    sink.debug(ok);
    rec.App_ID = p.line(kLineAppId);
    // Each main id is written twice. The offline ids replace only the working one, so the
    // _original copy still holds what the last page gave.
    rec.InterAdUnitID = rec.InterAdUnitID_original = p.line(kLineInter);
    rec.BannerAdUnitID = rec.BannerAdUnitID_original = p.line(kLineBanner);
    rec.NativeAdUnitID = rec.NativeAdUnitID_original = p.line(kLineNative);
    rec.RewardAdUnitID = rec.RewardAdUnitID_original = p.line(kLineReward);
    for (std::size_t i = 0; i < rec.InterAdUnitID_backup.size(); ++i) rec.InterAdUnitID_backup[i] = p.line(kLineInterBackup1 + i);
    for (std::size_t i = 0; i < rec.RewardAdUnitID_backup.size(); ++i)
        rec.RewardAdUnitID_backup[i] = p.line(kLineRewardBackup1 + i);
    for (std::size_t i = 0; i < rec.BannerAdUnitID_backup.size(); ++i)
        rec.BannerAdUnitID_backup[i] = p.line(kLineBannerBackup1 + i);
    rec.gameIdUnity = p.line(kLineGameId);
    sink.debug(p.line(1));
}

// Can only switch the flag on, so a value already raised by the dialog page survives an app page
// without it.
void apply_app_hybrid(const AppPage& p, ManagerFields& mgr, SettingsSink& sink) {
    if (!p.hybrid_inter_khusus) return;
    mgr.iklan_HYBRID_INTER = true;
    sink.debug("iklan_HYBRID_INTER=");
    sink.debug("True");
}

// Serves both pages. It bans and marks the web settings inactive but leaves the ad unit ids alone,
// so ids from an earlier page or from offline mode remain.
void apply_invalid_page(AdRecord& rec, SettingsSink& sink) {
    sink.debug("\n WEB_BLOG aktif tapi tidak contains text yang penting");
    rec.WEB_BLOG_AKTIF = false;
    sink.debug("\n load web blog gagal atau web kosong");
    sink.debug("\n web blog gk aktif,run ads unity");
    rec.KEBANNED = true;
}

// Sets the four working ids to a word that id_network sorts as Secondary. Backup ids are left
// alone, and a valid app page read later replaces the four again.
void apply_offline_ids(AdRecord& rec, SettingsSink& sink) {
    sink.debug("\n load web blog error (ad_unit_admob mode offline kosong tidak di isi\n");
    rec.InterAdUnitID = rec.BannerAdUnitID = rec.NativeAdUnitID = rec.RewardAdUnitID = "unityads";
    sink.debug("kebanned sementara true dan load iklan unity");
}

std::string dotless(std::string_view id) {
    std::string out;
    out.reserve(id.size());
    for (char c : id)
        if (c != '.') out += c;
    return out;
}

// For the id "com.a.b", Short and Whole both end in "/p/comab.html"; they differ only when the
// dotless id is longer than kMaxShortId. DatedDotted and Backup keep the dots, and only Backup
// uses the second base.
std::string app_page_address(std::string_view base, std::string_view backup_base, std::string_view id, AppAddress form) {
    const std::string flat = dotless(id);
    // A view into flat, so flat has to live until the address is complete.
    const std::string_view cut = std::string_view(flat).substr(0, kMaxShortId);
    std::string url;
    switch (form) {
        case AppAddress::Short: url.append(base).append("/p/").append(cut); break;
        case AppAddress::Whole: url.append(base).append("/p/").append(flat); break;
        case AppAddress::DatedShort: url.append(base).append("/2022/12/").append(cut); break;
        case AppAddress::DatedDotted: url.append(base).append("/2022/12/").append(id); break;
        case AppAddress::Backup: url.append(backup_base).append("/qorvel/").append(id); break;
    }
    url += ".html";
    return url;
}

}  // namespace kedai::settings

namespace kedai::settings {

// The tests run in order, so an id containing both words counts as Primary. Case matters:
// "UnityAds" is Unknown, and only an empty id gives None.
IdNetwork id_network(std::string_view id) {
    if (id.find("ca-app") != std::string_view::npos) return IdNetwork::Primary;
    if (id.find("unityads") != std::string_view::npos) return IdNetwork::Secondary;
    return id.empty() ? IdNetwork::None : IdNetwork::Unknown;
}

}  // namespace kedai::settings
