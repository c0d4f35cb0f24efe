/*
 * Explains a settings page position by position, with warnings, as text or JSON. pages_command
 * reads the source, parses it as both page kinds and settles on one. It then fills a Report
 * through dialog_report or app_report, check_switch_values and its own page-wide tests, and prints
 * what the Report gathered. The parsed lines are views into the source text and the Report refers
 * to the page, so the text must outlive both. Within a Report, a position has to be opened with
 * line() before notes or warnings can attach to it.
 */
#include "app/PagesCommand.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <thread>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "ads/settings/SettingsPage.h"
#include "app/RunOptions.h"
#include "core/FloatText.h"
#include "engine/Http.h"
#include "engine/SiteServer.h"

namespace kedai {
namespace {

using namespace settings;

// A switch word and the one line the game tests it on.
struct Switch {
    std::string_view word;
    std::size_t line;
    bool dialog_page;
};
// Serves two tests: a switch written with a wrong value on its own line, and a switch word sitting
// on some other line. The positions must agree with those dialog_report, app_report and the page
// parser use, and each word must end in "=true", because check_switch_values cuts off the last
// five characters to get the name.
constexpr Switch kSwitches[] = {
    {"internetharusaktif=true", 2, true},
    {"hpk_adrequest=true", 3, true},
    {"hybrid_hpk_adrequest=true", 3, true},
    {"all_hpk_adrequest=true", 3, true},
    {"hybrid_inter=true", 4, true},
    {"hybrid_reward=true", 5, true},
    {"hybrid_native=true", 6, true},
    {"hybrid_nativebanner=true", 7, true},
    {"aktifkan_banner_unityads=true", 7, true},
    {"interval_admob_backup_langsungNOL=true", 8, true},
    {"dialogbiasa=true", 10, true},
    {"dialogbanned=true", 20, true},
    {"dialograndom=true", 25, true},
    {"detik_interval_inter=true", 72, true},
    {"iklantext=true", 155, true},
    {"hybrid_inter_khusus=true", 30, false},
    {"dialogfix=true", 33, false},
};

// What the game does with a line, which decides what publishing can break in it.
enum class Use { Switch, Text, Link, Image, Id };

// Makes page text printable on one line: control bytes become escapes and long text is cut with
// "...". Bytes from 0x80 up pass unchanged, so the result can hold broken UTF-8 when the input
// does or when the cut falls inside a character.
std::string quoted(std::string_view s) {
    static const char* hex = "0123456789abcdef";
    std::string out = "\"";
    for (char c : s) {
        // Where char is signed, a byte such as 0xc3 would be negative, pass the test below 0x20
        // and index hex out of range; the cast prevents that. Byte 0x1b gives "\x1b" from hex[1]
        // and hex[11].
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (u < 0x20 || u == 0x7f) out += std::string("\\x") + hex[u >> 4] + hex[u & 15];
        else out += c;
        if (out.size() > 120) {
            out += "...";
            break;
        }
    }
    return out + "\"";
}

// Length of the UTF-8 sequence at s[i], or 0 when the bytes there are not UTF-8.
std::size_t utf8_at(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    // The lead byte gives the length: 0xe2 starts three bytes. Continuation bytes, 0xc0, 0xc1 and
    // anything above 0xf4 cannot start a sequence and give 0.
    std::size_t n = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((b(i + k) & 0xc0) != 0x80) return 0;
    // Reading b(i + 1) is in range here: these lead bytes gave n of 3 or 4, and the length was
    // tested above.
    if ((c == 0xe0 && b(i + 1) < 0xa0) || (c == 0xed && b(i + 1) > 0x9f) || (c == 0xf0 && b(i + 1) < 0x90) ||
        (c == 0xf4 && b(i + 1) > 0x8f))
        return 0;  // overlong, surrogate or past U+10FFFF
    return n;
}

// What a blog engine or a converter leaves in a line the game takes whole.
std::vector<std::string> publishing_faults(std::string_view l) {
    // Gathers at most four faults, one of each sort; for tags and entities the first one found
    // stands for the rest of the line.
    std::vector<std::string> out;
    bool bad_utf8 = false, nbsp = false;
    for (std::size_t i = 0; i < l.size();) {
        const std::size_t n = utf8_at(l, i);
        if (n == 0) {
            bad_utf8 = true;
            // Stepping a single byte lets the scan pick up again at the next good character, so
            // one bad byte does not hide a no-break space after it.
            ++i;
            continue;
        }
        if (n == 2 && static_cast<unsigned char>(l[i]) == 0xc2 && static_cast<unsigned char>(l[i + 1]) == 0xa0) nbsp = true;
        i += n;
    }
    // A tag: "<" then a letter, "/" or "!", up to a ">".
    for (std::size_t i = l.find('<'); i != std::string_view::npos; i = l.find('<', i + 1)) {
        const auto close = l.find('>', i);
        // With no ">" after this "<" there is none after a later one either, so the search can
        // end.
        if (close == std::string_view::npos || i + 1 >= l.size()) break;
        const char c = l[i + 1];
        // The character after "<" tells a tag from a comparison: "a < b > c" has a blank there and
        // is left alone, while "<br>" and "</p>" count.
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '/' || c == '!') {
            out.push_back("holds the HTML tag " + quoted(l.substr(i, std::min<std::size_t>(close - i + 1, 40))) +
                          ": the game reads it as part of the value");
            break;
        }
    }
    // An entity: "&name;" or "&#123;" / "&#x1F;".
    for (std::size_t i = l.find('&'); i != std::string_view::npos; i = l.find('&', i + 1)) {
        std::size_t j = i + 1;
        if (j < l.size() && l[j] == '#') ++j;
        // Counting the name from here, after an optional "#", makes "&;" and "&#;" fail the test
        // for at least one character.
        const std::size_t name_start = j;
        while (j < l.size() && j - name_start < 10 && std::isalnum(static_cast<unsigned char>(l[j]))) ++j;
        // The closing ";" keeps query strings out: in "?a=1&b=2" the name "b" runs into "=", so
        // nothing is reported, while "&amp;" stops at ";" and is shown whole.
        if (j > name_start && j < l.size() && l[j] == ';') {
            out.push_back("holds the HTML entity " + quoted(l.substr(i, j - i + 1)) +
                          ": the game does not decode entities and reads it as it stands");
            break;
        }
    }
    if (nbsp) out.push_back("holds a no-break space (U+00A0): the game keeps it as part of the value");
    if (bad_utf8) out.push_back("holds bytes that are not UTF-8: the page was saved in another encoding");
    return out;
}

const char* network_name(IdNetwork n) {
    switch (n) {
        case IdNetwork::Primary: return "primary network";
        case IdNetwork::Secondary: return "secondary network";
        case IdNetwork::None: return "empty: no unit id";
        case IdNetwork::Unknown: return "neither network (no \"ca-app\", not \"unityads\")";
    }
    return "";
}

// One position the game reads, with what it means and what is wrong with it.
struct Entry {
    // One entry stands for one position even when the page is too short to hold it. Notes explain
    // what the value does; warnings are copies of those in the Report's own list, kept here so the
    // JSON output can show them beside the value.
    std::size_t line = 0;
    std::string meaning;
    std::vector<std::string> notes;
    std::vector<std::string> warnings;
};

struct Warning {
    std::optional<std::size_t> line;  // none for the whole page
    std::string text;
};

// Collects the explanation in the order the positions are opened, which is also the order of
// printing. It keeps a reference to the page, not a copy, so the page must outlive it.
class Report {
public:
    Report(const Page& p, std::size_t first_file_line) : p_(p), first_file_line_(first_file_line) {}

    void line(std::size_t i, std::string_view meaning, Use use = Use::Text) {
        entries_.push_back({i, std::string(meaning), {}, {}});
        // Switch lines skip the publishing checks because the game looks for a word anywhere in
        // them, so markup around the word changes nothing. Lines past the end have no text to
        // check.
        if (i >= p_.lines.size() || use == Use::Switch) return;
        // Trailing carriage returns are one page-wide warning (a CR LF page), not one per line.
        std::string_view v = p_.line(i);
        while (!v.empty() && v.back() == '\r') v.remove_suffix(1);
        for (const auto& w : publishing_faults(v)) warn(i, w);
    }
    // Attaches to the entry opened last, so it must directly follow the line(), link(), image() or
    // id() call it explains. With no entry opened, back() would have nothing to refer to.
    void note(std::string text) { entries_.back().notes.push_back(std::move(text)); }
    void link(std::size_t i, std::string_view meaning) {
        line(i, meaning, Use::Link);
        const std::string url = expand_site(p_.line(i), "http://site");
        if (!url.empty() && !is_openable_link(url))
            warn(i, "this link is not http(s) or the store's form; the game refuses to open it");
    }
    void image(std::size_t i, std::string_view meaning) {
        line(i, meaning, Use::Image);
        const std::string url = expand_site(p_.line(i), "http://site");
        // Stricter than link(): the store's form may be opened as a link but cannot be downloaded
        // as an image. The scheme is tested first, so the second message is left for http(s)
        // addresses refused for another reason.
        if (!url.empty() && !url.starts_with("http://") && !url.starts_with("https://"))
            warn(i, "the image address is not http(s); the download will fail");
        else if (!url.empty() && !is_openable_link(url))
            warn(i, "the image address holds spaces or control characters; the download will fail");
    }
    void id(std::size_t i, std::string_view meaning) {
        line(i, meaning, Use::Id);
        const std::string_view v = p_.line(i);
        note(network_name(id_network(v)));
        if (id_network(v) == IdNetwork::Unknown) warn(i, "this id belongs to neither network");
        // Runs beside the network test, since an id with a blank in front can still be recognised
        // as belonging to a network.
        spaces_in_id(i);
    }
    // An id the game passes on whole (the game id, the application id): any blank is part of it.
    void spaces_in_id(std::size_t i) {
        // Carriage returns come off first so that a blank just before one is still seen: "123 \r"
        // is tested as "123 " and warned about.
        std::string_view v = p_.line(i);
        while (!v.empty() && v.back() == '\r') v.remove_suffix(1);
        if (!v.empty() && (v.front() == ' ' || v.back() == ' ' || v.front() == '\t' || v.back() == '\t'))
            warn(i, "the id has blanks around it: the game passes them on as part of the id");
    }
    void warn(std::size_t i, std::string text) {
        for (auto& e : entries_)
            if (e.line == i) e.warnings.push_back(text);
        warnings_.push_back({i, std::move(text)});
    }
    // For findings about the page as a whole; they have no position and touch no entry.
    void warn(std::string text) { warnings_.push_back({std::nullopt, std::move(text)}); }

    const std::vector<Warning>& warnings() const { return warnings_; }
    const std::vector<Entry>& entries() const { return entries_; }
    const Page& page() const { return p_; }
    // The file's own line number (1-based) of a position, none past the end of the page.
    std::optional<std::size_t> file_line(std::size_t i) const {
        // An empty result marks a position the page is too short for, which the outputs show as
        // "-" or null rather than as a number beyond the file.
        if (i >= p_.lines.size()) return std::nullopt;
        return first_file_line_ + i;
    }
    std::string where(std::size_t i) const {
        const auto f = file_line(i);
        return "line " + std::to_string(i) + (f ? " (file line " + std::to_string(*f) + ")" : " (past the end)");
    }

private:
    const Page& p_;
    std::size_t first_file_line_;
    std::vector<Entry> entries_;
    std::vector<Warning> warnings_;
};

void dialog_report(const DialogPage& p, std::string_view app_id, Report& r) {
    r.line(1, "blacklist");
    r.note(p.blacklists(app_id) ? "names " + std::string(app_id) + ": banned mode, ads from the secondary network only"
                                : "does not name " + std::string(app_id) + ": the primary network may serve");
    r.line(2, "connection demanded", Use::Switch);
    r.note(p.internet_required ? "on: the connection notice shows at every start" : "off");
    r.line(3, "keyword mode", Use::Switch);
    // hpk alone decides this, since it is also true when just one of the two longer words is
    // present.
    if (!p.hpk) r.note("off: keyword lines 80-89 and 95-99 are not loaded");
    else {
        std::string modes = "on (\"hpk_adrequest=true\")";
        if (p.hpk_hybrid) modes += ", hybrid";
        if (p.hpk_all) modes += ", all lines";
        r.note(modes + "; keyword lines 80-89 and 95-99 are loaded");
    }
    r.line(4, "interstitials alternate between networks", Use::Switch);
    r.note(p.hybrid_inter ? "on" : "off");
    r.line(5, "hybrid rewarded (logged only)", Use::Switch);
    r.line(6, "hybrid native (logged only)", Use::Switch);
    r.line(7, "banner options", Use::Switch);
    r.note(std::string("native banner: ") + (p.hybrid_nativebanner ? "on" : "off") +
           ", secondary-network banner: " + (p.banner_unityads ? "on" : "off"));
    r.line(8, "back to the page's id after a backup served", Use::Switch);
    r.note(p.backup_langsung_nol ? "on" : "off");
    const bool biasa = p.has(10, "dialogbiasa=true");
    r.line(10, "ordinary / special image dialog", Use::Switch);
    r.note(!biasa              ? "off"
           : p.has(15, app_id) ? "on: line 15 names this app, so the special (rotating) dialog shows"
                               : "on: the ordinary dialog of lines 11-13 shows");
    r.line(11, "ordinary dialog title");
    r.link(12, "ordinary dialog link");
    r.image(13, "ordinary dialog image");
    r.line(15, "apps that get the special dialog");
    r.line(20, "banned dialog", Use::Switch);
    r.note(p.has(20, "dialogbanned=true") ? "on: shows in banned mode and cannot be closed" : "off");
    r.line(21, "banned dialog title");
    r.link(22, "banned dialog link");
    r.image(23, "banned dialog image");
    r.line(25, "random (rotating) dialog", Use::Switch);
    r.note(p.has(25, "dialograndom=true") ? "on: one slot of lines 27-65 per showing" : "off");
    // Each slot is title, link and image, followed by one line that is not read. Slot 1 is 27, 28,
    // 29, slot 2 is 31, 32, 33 and slot 10 ends at 65.
    for (std::size_t k = 1; k <= 10; ++k) {
        const std::string slot = "slot " + std::to_string(k) + " ";
        r.line(23 + 4 * k, slot + "title");
        r.link(24 + 4 * k, slot + "link");
        r.image(25 + 4 * k, slot + "image");
    }
    r.link(70, "video link");
    r.line(72, "interstitial interval switch", Use::Switch);
    if (!p.interval_on) r.note("off: the interval stays 40 seconds");
    // Opened before the interval is judged, so that the notes and the warning below land on
    // position 73 and not on the switch at 72.
    r.line(73, "interstitial interval (seconds)");
    if (p.interval_on) {
        if (p.interval.seconds) r.note("at least " + decimal_text(*p.interval.seconds) + " seconds between interstitials");
        else {
            // The problem is both a note and a warning: the note says what the game does about it,
            // and the warning makes --strict fail.
            r.note(std::string(p.interval.problem) + ": the game keeps its current interval and logs why");
            r.warn(73, std::string(p.interval.problem));
        }
    }
    for (std::size_t i = 0; i < 10; ++i) r.line(80 + i, "interstitial keyword line " + std::to_string(i + 1));
    for (std::size_t i = 0; i < 5; ++i) r.line(95 + i, "banner keyword line " + std::to_string(i + 1));
    r.line(155, "text announcements", Use::Switch);
    r.note(p.iklantext ? "on" : "off");
    // Text and link alternate from 156 on: announcement 1 is 156 and 157, announcement 7 is 168
    // and 169, past the 156 lines that count as a full page but within the 170 kept.
    for (std::size_t k = 1; k <= 7; ++k) {
        r.line(154 + 2 * k, "announcement " + std::to_string(k));
        r.link(155 + 2 * k, "announcement " + std::to_string(k) + " link");
    }
}

// Opens the app page's positions. The game id and application id are not unit ids, so they go
// through line() and spaces_in_id(); id() would label them with a network as well.
void app_report(const AppPage& p, Report& r) {
    r.line(1, "free text, appended to the debug log");
    r.line(kLineGameId, "secondary-network game id", Use::Id);
    if (const std::string_view v = p.line(kLineGameId);
        !v.empty() && v.find_first_not_of("0123456789\r") != std::string_view::npos)
        r.warn(kLineGameId, "a secondary-network game id is digits only");
    r.spaces_in_id(kLineGameId);
    r.line(kLineAppId, "primary-network application id", Use::Id);
    if (const std::string_view v = p.line(kLineAppId);
        !v.empty() && (v.find("ca-app-pub-") == std::string_view::npos || v.find('~') == std::string_view::npos))
        r.warn(kLineAppId, "a primary-network application id looks like \"ca-app-pub-<digits>~<digits>\"");
    r.spaces_in_id(kLineAppId);
    r.id(kLineInter, "interstitial unit id");
    r.id(kLineBanner, "banner unit id");
    r.id(kLineNative, "native unit id");
    r.id(kLineReward, "rewarded unit id");
    r.line(30, "interstitials alternate between networks", Use::Switch);
    r.note(p.hybrid_inter_khusus ? "on" : "off");
    r.line(33, "fixed image dialog", Use::Switch);
    r.note(p.has(33, "dialogfix=true") ? "on: lines 34-36 show, overriding the dialog page's choice" : "off");
    r.line(34, "fixed dialog title");
    r.link(35, "fixed dialog link");
    r.image(36, "fixed dialog image");
    // The backups take 44 to 51, 57 to 62 and 68 to 72. Position 72 is the last one the app page
    // needs, which is why kAppPageLines is 73.
    for (std::size_t i = 0; i < 8; ++i) r.id(kLineInterBackup1 + i, "interstitial backup id " + std::to_string(i + 1));
    for (std::size_t i = 0; i < 6; ++i) r.id(kLineRewardBackup1 + i, "rewarded backup id " + std::to_string(i + 1));
    for (std::size_t i = 0; i < 5; ++i) r.id(kLineBannerBackup1 + i, "banner backup id " + std::to_string(i + 1));
}

// A switch written with another value than the exact word the game looks for ("=ture",
// "=True", "= true"): the substring test fails, so the game reads the switch as off.
void check_switch_values(const Page& page, bool dialog, Report& r) {
    for (const Switch& s : kSwitches) {
        if (s.dialog_page != dialog) continue;
        const std::string_view l = page.line(s.line);
        // The exact word anywhere on the line means the game reads the switch as on, so other
        // spellings beside it do not matter.
        if (l.find(s.word) != std::string_view::npos) continue;
        // The five characters removed are the length of "=true".
        const std::string_view name = s.word.substr(0, s.word.size() - 5);  // without "=true"
        for (std::size_t at = l.find(name); at != std::string_view::npos; at = l.find(name, at + 1)) {
            // "hpk_adrequest" inside "hybrid_hpk_adrequest" is the longer switch's business.
            if (at > 0 && (std::isalnum(static_cast<unsigned char>(l[at - 1])) || l[at - 1] == '_')) continue;
            std::size_t v = at + name.size();
            while (v < l.size() && l[v] == ' ') ++v;
            if (v >= l.size() || l[v] != '=') continue;
            // For "hybrid_inter = True", v moves just past "=", end skips the blank to "T" and
            // stop lands after "e", giving the value "True". A switch with nothing after "=" gives
            // an empty value and is warned about too.
            std::size_t end = ++v;
            while (end < l.size() && l[end] == ' ') ++end;
            std::size_t stop = end;
            while (stop < l.size() && (std::isalnum(static_cast<unsigned char>(l[stop])) || l[stop] == '_')) ++stop;
            const std::string_view value = l.substr(end, stop - end);
            // Plain "=false" is accepted when no blank stands on either side of "="; "= false"
            // still gets the warning.
            if (value == "false" && end == v && l[at + name.size()] == '=') break;  // off on purpose
            r.warn(s.line, quoted(l.substr(at, stop - at)) + " is not exactly \"" + std::string(s.word) +
                               "\": the game reads this as off");
            // One warning per switch is enough, so later occurrences on the line are not looked
            // at.
            break;
        }
    }
}

// Owns the bytes that the parsed pages point into. fetch stays null for a file, and the outputs
// test that to decide whether to describe a download.
struct Source {
    std::string text;
    nlohmann::json fetch;  // for a URL: url, status, content encoding, bytes
};

// A URL is read through the game's own HTTP client, so the bytes are the ones the game gets.
std::optional<Source> read_source(const std::string& where, std::string& error) {
    Source s;
    if (where.starts_with("http://") || where.starts_with("https://")) {
        HttpClient http;
        auto req = http.get(where);
        // A limit of its own, one second past the client's total timeout, so the client normally
        // reports its own error first and the loop still ends if it does not.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(http.settings().total_timeout_ms + 1000);
        while (!req->done() && std::chrono::steady_clock::now() < deadline) {
            // No game loop runs here, so the request is driven by polling. done() is asked again
            // afterwards to skip the last sleep.
            http.poll();
            if (!req->done()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        s.fetch = {{"url", where},
                   {"status", req->status()},
                   {"content_type", req->content_type()},
                   {"content_encoding", req->content_encoding()},
                   {"bytes", req->body_bytes()}};
        if (!req->ok()) {
            // A request still unfinished at the deadline has no result of its own to quote, so it
            // is reported as a timeout.
            error = "cannot read " + where + ": " + (req->done() ? req->error() : std::string("timeout"));
            return std::nullopt;
        }
        s.text = req->text();
        return s;
    }
    // Opened as binary so that carriage returns reach the report as they are stored.
    std::ifstream in(where, std::ios::binary);
    if (!in) {
        error = "cannot read " + where;
        return std::nullopt;
    }
    s.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Tells a failed read from the end of the file; an empty file passes and gives empty text.
    if (in.bad()) {
        error = "cannot read " + where;
        return std::nullopt;
    }
    return s;
}

// Needs the object read_source fills for a URL; the caller tests fetch for null first.
std::string req_encoding(const nlohmann::json& fetch) { return fetch["content_encoding"].get<std::string>(); }

nlohmann::json position_json(const Report& r, std::size_t i) {
    const auto f = r.file_line(i);
    return f ? nlohmann::json(*f) : nlohmann::json(nullptr);
}

}  // namespace

// The returned value is the exit status. The order inside matters: the page kind is settled before
// the Report is made, the positions are opened before the wider checks, and the status is worked
// out after the last warning.
int pages_command(int argc, char** argv) {
    CLI::App app{"Settings pages as the game reads them", "kedai pages"};
    app.require_subcommand(1);
    auto* check = app.add_subcommand("check", "Explain every line position the game reads on a page, with warnings");
    std::string where, app_id = "com.kedai.baksorunner";
    bool dialog_flag = false, app_flag = false, json = false, strict = false;
    check->add_option("page", where, "the page: a file, or an http(s) URL read through the game's HTTP client")->required();
    auto* d = check->add_flag("--dialog", dialog_flag, "read it as the dialog settings page");
    check->add_flag("--app", app_flag, "read it as the app settings page")->excludes(d);
    check->add_option("--app-id", app_id, "the app identifier the blacklist and special dialog are tested against");
    check->add_flag("--json", json, "print the report as one JSON document");
    check->add_flag("--strict", strict, "warnings fail the check (exit 4)");
    check->footer(
        "Exit status: 0 a valid page (with warnings unless --strict); 2 bad arguments or a page that\n"
        "cannot be read; 3 an invalid page (the game ignores it); 4 warnings under --strict.");
    if (auto rc = parse_command_line(app, argc, argv)) return *rc;

    std::string error;
    std::optional<Source> source = read_source(where, error);
    if (!source) {
        std::cerr << "kedai pages check: " << error << '\n';
        return 2;
    }
    const std::string& text = source->text;
    DialogPage dialog;
    AppPage apppage;
    // Both readings are made up front because guessing the kind looks at lines of the app reading;
    // the one not chosen is ignored.
    parse_dialog_page(text, dialog);
    parse_app_page(text, apppage);
    const bool guessed = !dialog_flag && !app_flag;
    const bool is_dialog = dialog_flag || (guessed && !(id_network(apppage.line(kLineInter)) == IdNetwork::Primary ||
                                                        apppage.line(kLineAppId).find("ca-app") != std::string_view::npos));
    // The cast gives both branches one type, so page refers to the chosen object itself and no
    // copy is made.
    const Page& page = is_dialog ? static_cast<const Page&>(dialog) : apppage;
    const std::size_t needed = is_dialog ? kDialogPageLines : kAppPageLines;
    std::size_t first_file_line = 1;
    if (!page.lines.empty() && page.lines[0].data() >= text.data())
        first_file_line += std::count(text.data(), page.lines[0].data(), '\n');

    Report r(page, first_file_line);
    if (text.find(kStartMarker) == std::string::npos) r.warn("no \"#AWAL_CODE_HTML\": the page is read from its first line");
    if (text.find(kEndMarker) == std::string::npos) r.warn("no \"#AKHIR_CODE_HTML\": the page is read to its end");
    // Opened first so that the validity note and warning below have an entry to attach to.
    r.line(0, "validity words", Use::Switch);
    if (page.valid) r.note("valid: holds one of \"webaktif\", \"AWAL_CODE_HTML\", \"posisi\", \"aktif\"");
    else {
        r.note(is_dialog ? "INVALID: no validity word; the game goes to banned mode and reads the app page next"
                         : "INVALID: no validity word; the game goes to banned mode with the secondary network only");
        r.warn(0, "no validity word (\"webaktif\", \"AWAL_CODE_HTML\", \"posisi\", \"aktif\"): the page is ignored");
    }
    // An invalid page is still explained in full, so its other mistakes can be corrected in the
    // same pass.
    if (is_dialog) dialog_report(dialog, app_id, r);
    else app_report(apppage, r);
    // Runs after the positions are opened; earlier, its warnings would reach the list but not the
    // entries.
    check_switch_values(page, is_dialog, r);

    if (page.lines.size() < needed)
        r.warn("the page has " + std::to_string(page.lines.size()) + " lines; the game reads up to line " +
               std::to_string(needed - 1) + ", so lines " + std::to_string(page.lines.size()) + "-" + std::to_string(needed - 1) +
               " read as empty");
    std::size_t cr = 0;
    // page.lines holds the kept lines alone, so text beyond position 169 of a dialog page or 72 of
    // an app page is not searched.
    for (std::size_t i = 0; i < page.lines.size(); ++i) {
        const std::string_view l = page.lines[i];
        if (!l.empty() && l.back() == '\r') ++cr;
        if (l.find('\0') != std::string_view::npos) r.warn(i, "holds a NUL byte");
        for (const Switch& s : kSwitches) {
            // A word on its proper line of the page being read is as it should be; any other hit
            // is warned about.
            if (l.find(s.word) == std::string_view::npos || (s.dialog_page == is_dialog && s.line == i)) continue;
            // The plain keyword word is part of the two longer ones tested on the same line.
            if (s.word == "hpk_adrequest=true" && i == 3 && is_dialog) continue;
            if (s.dialog_page != is_dialog)
                r.warn(i, "\"" + std::string(s.word) + "\" is a switch of the " + (s.dialog_page ? "dialog" : "app") +
                              " page (line " + std::to_string(s.line) + "); this page's game code never tests it");
            else
                r.warn(i,
                       "\"" + std::string(s.word) + "\" sits here, but the game tests it only on line " + std::to_string(s.line));
        }
    }
    // Counted over the whole page and reported once, since a CR LF page would otherwise repeat it
    // for each line.
    if (cr) r.warn(std::to_string(cr) + " lines end with a carriage return (CR LF page): ids, links and texts keep it");
    std::size_t paragraphs = 0;
    // A line counts once even when it both opens and closes a paragraph. The test below asks for
    // more than one, so a single such line is let pass.
    for (const std::string_view l : page.lines) paragraphs += l.starts_with("<p>") || l.ends_with("</p>") ? 1 : 0;
    if (paragraphs > 1)
        r.warn(
            "the settings are HTML paragraphs (<p>): publishing them so drops empty lines and moves every later "
            "position; put them in a <pre> block or the editor's HTML view");

    // Invalidity comes before strictness: an invalid page gives 3 even under --strict, though it
    // has warnings too. Warnings on a valid page give 4 with --strict and 0 without.
    const int rc = !page.valid ? 3 : strict && !r.warnings().empty() ? 4 : 0;
    if (json) {
        nlohmann::json doc = {{"page", where},       {"kind", is_dialog ? "dialog" : "app"}, {"kind_guessed", guessed},
                              {"valid", page.valid}, {"lines", page.lines.size()},           {"first_file_line", first_file_line},
                              {"exit", rc}};
        if (!source->fetch.is_null()) doc["fetch"] = source->fetch;
        nlohmann::json positions = nlohmann::json::array();
        for (const Entry& e : r.entries())
            positions.push_back({{"line", e.line},
                                 {"file_line", position_json(r, e.line)},
                                 {"meaning", e.meaning},
                                 {"value", std::string(page.line(e.line))},
                                 {"missing", e.line >= page.lines.size()},
                                 {"notes", e.notes},
                                 {"warnings", e.warnings}});
        doc["positions"] = std::move(positions);
        nlohmann::json warnings = nlohmann::json::array();
        for (const Warning& w : r.warnings())
            warnings.push_back({{"line", w.line ? nlohmann::json(*w.line) : nlohmann::json(nullptr)},
                                {"file_line", w.line ? position_json(r, *w.line) : nlohmann::json(nullptr)},
                                {"text", w.text}});
        doc["warnings"] = std::move(warnings);
        // Page text may hold bytes that are not UTF-8, and dump() throws on those by default; the
        // replace handler writes a replacement character instead, so such a page still gets its
        // report.
        std::cout << doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        return rc;
    }

    std::ostream& out = std::cout;
    if (!source->fetch.is_null())
        out << "fetched " << where << ": HTTP " << source->fetch["status"].get<long>() << ", "
            << source->fetch["bytes"].get<std::size_t>() << " bytes"
            << (req_encoding(source->fetch).empty() ? std::string(", no content encoding")
                                                    : ", content encoding " + req_encoding(source->fetch))
            << '\n';
    if (text.find("{site}") != std::string::npos)
        out << "(\"{site}\" is filled in with the settings site's address when the page is served)\n";
    out << where << ": read as the " << (is_dialog ? "dialog" : "app") << " settings page"
        << (guessed ? " (guessed; say --dialog or --app)" : "") << ", " << page.lines.size() << " lines from file line "
        << first_file_line << '\n';
    for (const Entry& e : r.entries()) {
        const auto f = r.file_line(e.line);
        // Padding lines up the columns: a position is widened to three characters and a file line
        // to four, so position 8 prints as two blanks and "8".
        std::string num = std::to_string(e.line), fnum = f ? std::to_string(*f) : std::string("-");
        out << "line " << std::string(num.size() < 3 ? 3 - num.size() : 0, ' ') << num << " (file "
            << std::string(fnum.size() < 4 ? 4 - fnum.size() : 0, ' ') << fnum << ")  " << e.meaning << ": "
            << quoted(page.line(e.line));
        if (!f) out << " (missing, read as empty)";
        out << '\n';
        for (const auto& n : e.notes) out << "                     " << n << '\n';
    }
    out << (r.warnings().empty() ? "no warnings\n" : "warnings:\n");
    // where() adds the file line, or says the position is past the end; warnings about the whole
    // page are printed without a position.
    for (const Warning& w : r.warnings()) out << "  " << (w.line ? r.where(*w.line) + ": " : "") << w.text << '\n';
    if (!page.valid) out << "INVALID page: the game ignores it\n";
    return rc;
}

}  // namespace kedai
