#include "app/PagesCommand.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "ads/settings/SettingsPage.h"
#include "core/FloatText.h"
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
constexpr Switch kSwitches[] = {
    {"internetharusaktif=true", 2, true},
    {"hpk_adrequest=true", 3, true},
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

std::string quoted(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (static_cast<unsigned char>(c) < 0x20) out += "\\x" + std::string(1, "0123456789abcdef"[(c >> 4) & 15]) + "0123456789abcdef"[c & 15];
        else out += c;
        if (out.size() > 120) {
            out += "...";
            break;
        }
    }
    return out + "\"";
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

class Report {
public:
    Report(const Page& p, std::ostream& out) : p_(p), out_(out) {}
    void line(std::size_t i, std::string_view meaning) {
        out_ << "line " << pad(i) << "  " << meaning << ": " << quoted(p_.line(i));
        if (i >= p_.lines.size()) out_ << " (missing, read as empty)";
        out_ << '\n';
    }
    void note(std::string_view text) { out_ << "          " << text << '\n'; }
    void link(std::size_t i, std::string_view meaning) {
        line(i, meaning);
        const std::string url = expand_site(p_.line(i), "http://site");
        if (!url.empty() && !is_openable_link(url)) warn(i, "this link is not http(s) or the store's form; the game refuses to open it");
    }
    void image(std::size_t i, std::string_view meaning) {
        line(i, meaning);
        const std::string url = expand_site(p_.line(i), "http://site");
        if (!url.empty() && !url.starts_with("http://") && !url.starts_with("https://"))
            warn(i, "the image address is not http(s); the download will fail");
    }
    void id(std::size_t i, std::string_view meaning) {
        line(i, meaning);
        note(network_name(id_network(p_.line(i))));
        if (id_network(p_.line(i)) == IdNetwork::Unknown) warn(i, "this id belongs to neither network");
    }
    void warn(std::size_t i, const std::string& text) { warnings_.push_back("line " + std::to_string(i) + ": " + text); }
    void warn(const std::string& text) { warnings_.push_back(text); }
    const std::vector<std::string>& warnings() const { return warnings_; }

private:
    static std::string pad(std::size_t i) {
        std::string s = std::to_string(i);
        return std::string(s.size() < 3 ? 3 - s.size() : 0, ' ') + s;
    }
    const Page& p_;
    std::ostream& out_;
    std::vector<std::string> warnings_;
};

void dialog_report(const DialogPage& p, std::string_view app_id, Report& r) {
    r.line(1, "blacklist");
    r.note(p.blacklists(app_id) ? "names " + std::string(app_id) + ": banned mode, ads from the secondary network only"
                                : "does not name " + std::string(app_id) + ": the primary network may serve");
    r.line(2, "connection demanded");
    r.note(p.internet_required ? "on: the connection notice shows at every start" : "off");
    r.line(3, "keyword mode");
    if (!p.hpk) r.note("off: keyword lines 80-89 and 95-99 are not loaded");
    else {
        std::string modes = "on (\"hpk_adrequest=true\")";
        if (p.hpk_hybrid) modes += ", hybrid";
        if (p.hpk_all) modes += ", all lines";
        r.note(modes + "; keyword lines 80-89 and 95-99 are loaded");
    }
    r.line(4, "interstitials alternate between networks");
    r.note(p.hybrid_inter ? "on" : "off");
    r.line(5, "hybrid rewarded (logged only)");
    r.line(6, "hybrid native (logged only)");
    r.line(7, "banner options");
    r.note(std::string("native banner: ") + (p.hybrid_nativebanner ? "on" : "off") +
           ", secondary-network banner: " + (p.banner_unityads ? "on" : "off"));
    r.line(8, "back to the page's id after a backup served");
    r.note(p.backup_langsung_nol ? "on" : "off");
    const bool biasa = p.has(10, "dialogbiasa=true");
    r.line(10, "ordinary / special image dialog");
    r.note(!biasa ? "off" : p.has(15, app_id) ? "on: line 15 names this app, so the special (rotating) dialog shows"
                                               : "on: the ordinary dialog of lines 11-13 shows");
    r.line(11, "ordinary dialog title");
    r.link(12, "ordinary dialog link");
    r.image(13, "ordinary dialog image");
    r.line(15, "apps that get the special dialog");
    r.line(20, "banned dialog");
    r.note(p.has(20, "dialogbanned=true") ? "on: shows in banned mode and cannot be closed" : "off");
    r.line(21, "banned dialog title");
    r.link(22, "banned dialog link");
    r.image(23, "banned dialog image");
    r.line(25, "random (rotating) dialog");
    r.note(p.has(25, "dialograndom=true") ? "on: one slot of lines 27-65 per showing" : "off");
    for (std::size_t k = 1; k <= 10; ++k) {
        const std::string slot = "slot " + std::to_string(k) + " ";
        r.line(23 + 4 * k, slot + "title");
        r.link(24 + 4 * k, slot + "link");
        r.image(25 + 4 * k, slot + "image");
    }
    r.link(70, "video link");
    r.line(72, "interstitial interval switch");
    if (!p.interval_on) r.note("off: the interval stays 40 seconds");
    r.line(73, "interstitial interval (seconds)");
    if (p.interval_on) {
        if (p.interval.seconds) r.note("at least " + decimal_text(*p.interval.seconds) + " seconds between interstitials");
        else {
            r.note(std::string(p.interval.problem) + ": the game keeps its current interval and logs why");
            r.warn(73, std::string(p.interval.problem));
        }
    }
    for (std::size_t i = 0; i < 10; ++i) r.line(80 + i, "interstitial keyword line " + std::to_string(i + 1));
    for (std::size_t i = 0; i < 5; ++i) r.line(95 + i, "banner keyword line " + std::to_string(i + 1));
    r.line(155, "text announcements");
    r.note(p.iklantext ? "on" : "off");
    for (std::size_t k = 1; k <= 7; ++k) {
        r.line(154 + 2 * k, "announcement " + std::to_string(k));
        r.link(155 + 2 * k, "announcement " + std::to_string(k) + " link");
    }
}

void app_report(const AppPage& p, Report& r) {
    r.line(1, "free text, appended to the debug log");
    r.line(8, "secondary-network game id");
    r.line(12, "primary-network application id");
    r.id(14, "interstitial unit id");
    r.id(16, "banner unit id");
    r.id(18, "native unit id");
    r.id(20, "rewarded unit id");
    r.line(30, "interstitials alternate between networks");
    r.note(p.hybrid_inter_khusus ? "on" : "off");
    r.line(33, "fixed image dialog");
    r.note(p.has(33, "dialogfix=true") ? "on: lines 34-36 show, overriding the dialog page's choice" : "off");
    r.line(34, "fixed dialog title");
    r.link(35, "fixed dialog link");
    r.image(36, "fixed dialog image");
    for (std::size_t i = 0; i < 8; ++i) r.id(44 + i, "interstitial backup id " + std::to_string(i + 1));
    for (std::size_t i = 0; i < 6; ++i) r.id(57 + i, "rewarded backup id " + std::to_string(i + 1));
    for (std::size_t i = 0; i < 5; ++i) r.id(68 + i, "banner backup id " + std::to_string(i + 1));
    const std::string_view l0 = p.line(0);
    const bool consent = l0.find("consent") != std::string_view::npos || l0.find("CONSENT") != std::string_view::npos;
    r.note(consent ? "line 0 asks for the ad SDK's consent flow" : "line 0 starts the primary network without the consent flow");
}

}  // namespace

int run_pages_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string file, app_id = "com.kedai.baksorunner";
    int kind = 0;  // 1 dialog, 2 app, 0 guess
    if (args.empty() || args[0] != "check") {
        err << "usage: kedai pages check FILE [--dialog | --app] [--app-id ID]\n";
        return 2;
    }
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--dialog") kind = kind == 2 ? -1 : 1;
        else if (args[i] == "--app") kind = kind == 1 ? -1 : 2;
        else if (args[i] == "--app-id" && i + 1 < args.size()) app_id = args[++i];
        else if (file.empty() && !args[i].starts_with("--")) file = args[i];
        else {
            err << "kedai pages check: unexpected argument '" << args[i] << "'\n";
            return 2;
        }
    }
    if (file.empty() || kind < 0) {
        err << "usage: kedai pages check FILE [--dialog | --app] [--app-id ID]\n";
        return 2;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        err << "kedai pages check: cannot read " << file << '\n';
        return 2;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    DialogPage dialog;
    AppPage app;
    parse_dialog_page(text, dialog);
    parse_app_page(text, app);
    const bool guessed = kind == 0;
    if (guessed) kind = id_network(app.line(14)) == IdNetwork::Primary || app.line(12).find("ca-app") != std::string_view::npos ? 2 : 1;
    const Page& page = kind == 1 ? static_cast<const Page&>(dialog) : app;
    const std::size_t needed = kind == 1 ? kDialogPageLines : kAppPageLines;

    if (text.find("{site}") != std::string::npos)
        out << "(\"{site}\" is filled in with the settings site's address when the page is served)\n";
    out << file << ": read as the " << (kind == 1 ? "dialog" : "app") << " settings page"
        << (guessed ? " (guessed; say --dialog or --app)" : "") << ", " << page.lines.size() << " lines\n";
    Report r(page, out);
    const auto start = text.find(kStartMarker);
    if (start == std::string::npos) r.warn("no \"#AWAL_CODE_HTML\": the page is read from its first line");
    if (text.find(kEndMarker) == std::string::npos) r.warn("no \"#AKHIR_CODE_HTML\": the page is read to its end");
    r.line(0, "validity words");
    if (page.valid) r.note("valid: holds one of \"webaktif\", \"AWAL_CODE_HTML\", \"posisi\", \"aktif\"");
    else {
        r.note(kind == 1 ? "INVALID: no validity word; the game goes to banned mode and reads the app page next"
                         : "INVALID: no validity word; the game goes to banned mode with the secondary network only");
        r.warn(0, "no validity word (\"webaktif\", \"AWAL_CODE_HTML\", \"posisi\", \"aktif\"): the page is ignored");
    }
    if (kind == 1) dialog_report(dialog, app_id, r);
    else app_report(app, r);

    if (page.lines.size() < needed)
        r.warn("the page has " + std::to_string(page.lines.size()) + " lines; the game reads up to line " +
               std::to_string(needed - 1) + ", so lines " + std::to_string(page.lines.size()) + "-" +
               std::to_string(needed - 1) + " read as empty");
    std::size_t cr = 0;
    for (std::size_t i = 0; i < page.lines.size(); ++i) {
        const std::string_view l = page.lines[i];
        if (!l.empty() && l.back() == '\r') ++cr;
        if (l.find('\0') != std::string_view::npos) r.warn(i, "holds a NUL byte");
        for (const Switch& s : kSwitches) {
            if (l.find(s.word) == std::string_view::npos || (s.dialog_page == (kind == 1) && s.line == i)) continue;
            // "hpk_adrequest=true" is part of the longer words tested on the same line.
            if (s.word == "hpk_adrequest=true" && i == 3 && kind == 1) continue;
            if (s.dialog_page != (kind == 1))
                r.warn(i, "\"" + std::string(s.word) + "\" is a switch of the " + (s.dialog_page ? "dialog" : "app") +
                              " page (line " + std::to_string(s.line) + "); this page's game code never tests it");
            else
                r.warn(i, "\"" + std::string(s.word) + "\" sits here, but the game tests it only on line " +
                              std::to_string(s.line));
        }
    }
    if (cr) r.warn(std::to_string(cr) + " lines end with a carriage return (CR LF page): ids, links and texts keep it");
    out << (r.warnings().empty() ? "no warnings\n" : "warnings:\n");
    for (const auto& w : r.warnings()) out << "  " << w << '\n';
    return 0;
}

}  // namespace kedai
