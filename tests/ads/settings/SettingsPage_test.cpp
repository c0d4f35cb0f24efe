#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ads/settings/SettingsPage.h"

namespace kedai::settings {
namespace {

constexpr std::string_view kAppId = "com.kedai.app";

// Records what applying a page writes outside the ad record.
struct RecordingSink final : SettingsSink {
    std::string debug_text;
    std::vector<std::string> debug_pieces;
    std::map<std::string, int> stored;
    std::vector<std::string> infos;
    void debug(std::string_view t) override {
        debug_text += t;
        debug_pieces.emplace_back(t);
    }
    void store_int(std::string_view k, int v) override { stored[std::string(k)] = v; }
    void info(std::string_view t) override { infos.emplace_back(t); }
};

// A valid page of `count` lines (line 0 holds the start marker and a validity word) with the
// given lines set, wrapped in page markup.
std::string page_with(const std::map<std::size_t, std::string>& set, std::size_t count = 170) {
    std::vector<std::string> lines(count);
    lines[0] = "#AWAL_CODE_HTML webaktif";
    for (const auto& [i, text] : set) lines.at(i) = text;
    std::string text = "<html><body><pre>\n";
    for (std::size_t i = 0; i < count; ++i) text += lines[i] + (i + 1 < count ? "\n" : "");
    return text + "#AKHIR_CODE_HTML</pre></body></html>";
}

std::vector<std::string> lines_of(std::string_view page) {
    std::vector<std::string_view> v;
    split_lines(cut_page(page), v);
    return {v.begin(), v.end()};
}

TEST(SettingsPage, MarkersAndLineSplit) {
    using L = std::vector<std::string>;
    struct Case {
        const char* name;
        std::string page;
        L lines;
    } cases[] = {
        {"start marker in the middle", "junk\n#AWAL_CODE_HTML a\nb\n#AKHIR_CODE_HTML tail", L{"#AWAL_CODE_HTML a", "b", ""}},
        {"start marker at position 0", "#AWAL_CODE_HTML a\nb\n#AKHIR_CODE_HTML tail", L{"#AWAL_CODE_HTML a", "b", ""}},
        {"no markers: nothing cut", "aktif\nb", L{"aktif", "b"}},
        {"no end marker", "x#AWAL_CODE_HTML\nb", L{"#AWAL_CODE_HTML", "b"}},
        {"end marker at position 0 of the text is not cut", "#AKHIR_CODE_HTML\nb", L{"#AKHIR_CODE_HTML", "b"}},
        {"end marker before the start marker is not seen", "#AKHIR_CODE_HTML\n#AWAL_CODE_HTML z", L{"#AWAL_CODE_HTML z"}},
        {"empty lines count", "a\n\n\nb", L{"a", "", "", "b"}},
        {"CR LF keeps the carriage returns", "a\r\nb\r\n", L{"a\r", "b\r", ""}},
        {"a lone CR does not split", "a\rb", L{"a\rb"}},
        {"empty text is one empty line", "", L{""}},
    };
    for (const auto& c : cases) EXPECT_EQ(lines_of(c.page), c.lines) << c.name;
}

TEST(SettingsPage, ValidityWordsAreCaseSensitiveSubstrings) {
    struct Case {
        std::string_view line0;
        bool valid;
    } cases[] = {
        {"webaktif", true},   {"#AWAL_CODE_HTML", true}, {"x posisi y", true},
        {"tidakaktif", true}, {"WEBAKTIF", false},       {"Aktif", false},
        {"", false},          {"akt if", false},         {"AWAL_CODE", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_valid_line0(c.line0), c.valid) << c.line0;
    EXPECT_TRUE(parse_dialog_page("aktif\nno markers at all").valid)
        << "a page without the start marker is read from its first line";
    EXPECT_TRUE(parse_dialog_page("<html>\n#AWAL_CODE_HTML\n").valid) << "line 0 is the marker line after the cut";
}

// One row per line position and switch of the dialog page.
TEST(SettingsPage, DialogPageRows) {
    struct Row {
        const char* name;
        std::map<std::size_t, std::string> lines;
        std::function<bool(const AdRecord&, const ManagerFields&, const RecordingSink&)> check;
        std::string debug;  // appended somewhere in the debug log text; empty = no check
    };
    const Row rows[] = {
        {"line 1 names this app",
         {{1, "banned: com.other com.kedai.app"}},
         [](auto& r, auto&, auto&) { return r.KEBANNED; },
         "\n BLACKLIST DARI IKLAN ADMOB"},
        {"line 1 names a longer id that begins with this app's",
         {{1, "com.kedai.appmod"}},
         [](auto& r, auto&, auto&) { return r.KEBANNED; },
         "\n BLACKLIST DARI IKLAN ADMOB"},
        {"line 1 names only a prefix of this app's id",
         {{1, "com.kedai.ap"}},
         [](auto& r, auto&, auto&) { return !r.KEBANNED; },
         "\n IKLAN ADMOB bisa muncul"},
        {"the blacklist is tested on line 1 only",
         {{2, "com.kedai.app"}},
         [](auto& r, auto&, auto&) { return !r.KEBANNED; },
         "\n IKLAN ADMOB bisa muncul"},
        {"line 2 demands a connection",
         {{2, "internetharusaktif=true"}},
         [](auto&, auto& m, auto& s) { return m.internetharusaktifsave == 100 && s.stored.at("internetharusaktifsave") == 100; },
         ""},
        {"line 2 without the switch stores 0",
         {{2, "internetharusaktif=false"}},
         [](auto&, auto& m, auto& s) { return m.internetharusaktifsave == 0 && s.stored.at("internetharusaktifsave") == 0; },
         ""},
        {"line 3 plain keyword mode loads the keyword lines",
         {{3, "hpk_adrequest=true"}, {80, "k1"}, {89, "k10"}, {95, "b1"}, {99, "b5"}},
         [](auto& r, auto&, auto&) {
             return r.HPK_ADREQUEST && !r.HPK_ADREQUEST_HYBRID && !r.HPK_ADREQUEST_ALL && r.hpk_inter[0] == "k1" &&
                    r.hpk_inter[9] == "k10" && r.hpk_banner[0] == "b1" && r.hpk_banner[4] == "b5" && r.FULL_HPK_inter == "k1" &&
                    r.FULL_HPK_banner == "b1";
         },
         "\n hpk adrequest TRUE \n"},
        {"line 3 hybrid also switches the plain mode on",
         {{3, "hybrid_hpk_adrequest=true"}},
         [](auto& r, auto&, auto&) { return r.HPK_ADREQUEST && r.HPK_ADREQUEST_HYBRID && !r.HPK_ADREQUEST_ALL; },
         "\n hpk adrequest TRUE \n\n HBRYID hpk adrequest TRUE \n"},
        {"line 3 all also switches the plain mode on",
         {{3, "all_hpk_adrequest=true"}},
         [](auto& r, auto&, auto&) { return r.HPK_ADREQUEST && r.HPK_ADREQUEST_ALL && !r.HPK_ADREQUEST_HYBRID; },
         "\n hpk adrequest TRUE \n\n ALL hpk adrequest TRUE \n"},
        {"keyword lines stay unread without the line 3 switch",
         {{80, "k1"}},
         [](auto& r, auto&, auto&) { return !r.HPK_ADREQUEST && r.hpk_inter[0].empty(); },
         ""},
        {"line 4 hybrid interstitials",
         {{4, "hybrid_inter=true"}},
         [](auto&, auto& m, auto&) { return m.iklan_HYBRID_INTER; },
         "iklan_HYBRID_INTER=True"},
        {"the hybrid switch on another line does nothing",
         {{5, "hybrid_inter=true"}},
         [](auto&, auto& m, auto&) { return !m.iklan_HYBRID_INTER; },
         ""},
        {"switches are case-sensitive",
         {{4, "hybrid_inter=TRUE"}},
         [](auto&, auto& m, auto&) { return !m.iklan_HYBRID_INTER; },
         ""},
        {"line 5 is logged only", {{5, "hybrid_reward=true"}}, [](auto&, auto&, auto&) { return true; }, "hybrid_reward=true"},
        {"line 6 is logged only", {{6, "hybrid_native=true"}}, [](auto&, auto&, auto&) { return true; }, "hybrid_native=true"},
        {"line 7 native banner",
         {{7, "hybrid_nativebanner=true"}},
         [](auto& r, auto&, auto&) { return r.hybrid_native_banner && !r.aktifkan_banner_unityads; },
         "hybrid_nativebanner=true"},
        {"line 7 secondary banner",
         {{7, "aktifkan_banner_unityads=true"}},
         [](auto& r, auto&, auto&) { return r.aktifkan_banner_unityads && !r.hybrid_native_banner; },
         "aktifkan_banner_unityads=true"},
        {"line 8 back to the page's id",
         {{8, "interval_admob_backup_langsungNOL=true"}},
         [](auto& r, auto&, auto&) { return r.interval_admob_backup_langsungNOL; },
         ""},
        {"line 70 video link",
         {{70, "https://v.example/kedai"}},
         [](auto& r, auto&, auto&) { return r.link_YOUTUBE == "https://v.example/kedai"; },
         ""},
        {"lines 72/73 the interstitial interval",
         {{72, "detik_interval_inter=true"}, {73, "25.5"}},
         [](auto& r, auto&, auto&) { return r.detik_interval_inter == 25.5f; },
         "\n detik_interval_inter=truedetiknya=25.5"},
        {"line 73 without the line 72 switch is ignored",
         {{73, "5"}},
         [](auto& r, auto&, auto&) { return r.detik_interval_inter == 40.0f; },
         ""},
        {"line 155 announcements", {{155, "iklantext=true"}}, [](auto& r, auto&, auto&) { return r.IKLAN_TEXT_AKTIF; }, ""},
        {"every valid page clears the offline count and the secondary flags",
         {},
         [](auto& r, auto&, auto& s) {
             return r.count_internet_OFFLINE == 0 && s.stored.at("count_internet_OFFLINE") == 0 && !r.UNITYADSinter &&
                    r.WEB_BLOG_AKTIF && r.STRINGSETTING_dialogstatic.size() == 170;
         },
         "\n WEB_BLOG_DIALOG_AKTIF"},
    };
    for (const auto& row : rows) {
        const std::string text = page_with(row.lines);
        const DialogPage page = parse_dialog_page(text);
        ASSERT_TRUE(page.valid) << row.name;
        AdRecord rec;
        rec.UNITYADSinter = true;
        ManagerFields mgr;
        RecordingSink sink;
        apply_dialog_page(page, kAppId, rec, mgr, sink);
        EXPECT_TRUE(row.check(rec, mgr, sink)) << row.name << "\n" << sink.debug_text;
        if (!row.debug.empty()) {
            EXPECT_NE(sink.debug_text.find(row.debug), std::string::npos) << row.name << "\n" << sink.debug_text;
        }
    }
}

TEST(SettingsPage, DialogPageAppliesInTheGamesOrder) {
    const std::string text = page_with({{1, "com.kedai.app"},
                                        {2, "internetharusaktif=true"},
                                        {3, "all_hpk_adrequest=true"},
                                        {4, "hybrid_inter=true"},
                                        {5, "hybrid_reward=true"},
                                        {6, "hybrid_native=true"},
                                        {7, "hybrid_nativebanner=true aktifkan_banner_unityads=true"},
                                        {72, "detik_interval_inter=true"},
                                        {73, "60"},
                                        {155, "iklantext=true"}});
    AdRecord rec;
    ManagerFields mgr;
    RecordingSink sink;
    apply_dialog_page(parse_dialog_page(text), kAppId, rec, mgr, sink);
    EXPECT_EQ(sink.debug_text,
              "\n WEB_BLOG_DIALOG_AKTIF\n BLACKLIST DARI IKLAN ADMOBiklan_HYBRID_INTER=Truehybrid_reward=truehybrid_native=true"
              "hybrid_nativebanner=trueaktifkan_banner_unityads=true\n hpk adrequest TRUE \n\n ALL hpk adrequest TRUE \n"
              "\n detik_interval_inter=truedetiknya=60");
}

TEST(SettingsPage, AppPagePositions) {
    std::map<std::size_t, std::string> lines;
    for (std::size_t i = 1; i < 73; ++i) lines[i] = "L" + std::to_string(i);
    const std::string text = page_with(lines, 73);
    const AppPage page = parse_app_page(text);
    ASSERT_TRUE(page.valid);
    AdRecord rec;
    RecordingSink sink;
    apply_app_page(page, rec, sink);
    struct Case {
        const std::string& field;
        const char* want;
    } cases[] = {
        {rec.App_ID, "L12"},
        {rec.InterAdUnitID, "L14"},
        {rec.InterAdUnitID_original, "L14"},
        {rec.BannerAdUnitID, "L16"},
        {rec.BannerAdUnitID_original, "L16"},
        {rec.NativeAdUnitID, "L18"},
        {rec.NativeAdUnitID_original, "L18"},
        {rec.RewardAdUnitID, "L20"},
        {rec.RewardAdUnitID_original, "L20"},
        {rec.InterAdUnitID_backup[0], "L44"},
        {rec.InterAdUnitID_backup[7], "L51"},
        {rec.RewardAdUnitID_backup[0], "L57"},
        {rec.RewardAdUnitID_backup[5], "L62"},
        {rec.BannerAdUnitID_backup[0], "L68"},
        {rec.BannerAdUnitID_backup[4], "L72"},
        {rec.gameIdUnity, "L8"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.field, c.want);
    EXPECT_EQ(sink.debug_text, "\n WEB_BLOG_AKTIF\n load web SUKSES#AWAL_CODE_HTML webaktifL1");

    ManagerFields mgr;
    apply_app_hybrid(page, mgr, sink);
    EXPECT_FALSE(mgr.iklan_HYBRID_INTER);
    const std::string hybrid = page_with({{30, "hybrid_inter_khusus=true"}}, 73);
    apply_app_hybrid(parse_app_page(hybrid), mgr, sink);
    EXPECT_TRUE(mgr.iklan_HYBRID_INTER);
    EXPECT_TRUE(sink.debug_text.ends_with("iklan_HYBRID_INTER=True"));
}

TEST(SettingsPage, ShortPagesReadMissingLinesAsEmpty) {
    const std::string dialog = page_with({{3, "hpk_adrequest=true"}, {72, "detik_interval_inter=true"}}, 73);
    AdRecord rec;
    rec.hpk_inter[0] = "old";
    ManagerFields mgr;
    RecordingSink sink;
    const DialogPage d = parse_dialog_page(dialog);
    ASSERT_TRUE(d.valid);
    EXPECT_EQ(d.line(155), "");
    apply_dialog_page(d, kAppId, rec, mgr, sink);
    EXPECT_EQ(rec.hpk_inter[0], "") << "a keyword line past the end reads as empty";
    EXPECT_EQ(rec.detik_interval_inter, 40.0f) << "a missing line 73 keeps the interval";
    EXPECT_FALSE(rec.IKLAN_TEXT_AKTIF);

    const std::string app = page_with({{12, "ca-app-pub-1~2"}}, 15);
    apply_app_page(parse_app_page(app), rec, sink);
    EXPECT_EQ(rec.App_ID, "ca-app-pub-1~2");
    EXPECT_EQ(rec.RewardAdUnitID, "");
    EXPECT_EQ(rec.BannerAdUnitID_backup[4], "");
}

TEST(SettingsPage, IntervalLineKeepsTheCurrentValueWhenBad) {
    struct Case {
        std::string_view line73;
        std::optional<float> seconds;
    } cases[] = {
        {"45", 45.0f},   {" 30.5\r", 30.5f},
        {"+12", 12.0f},  {"0", 0.0f},
        {"7.", 7.0f},    {"", {}},
        {"abc", {}},     {"-5", {}},
        {"nan", {}},     {"inf", {}},
        {"1e3", {}},     {"45 detik", {}},
        {"1e99999", {}}, {"99999999999999999999999999999999999999999999", {}},
    };
    for (const auto& c : cases) {
        const IntervalValue v = parse_interval(c.line73);
        EXPECT_EQ(v.seconds, c.seconds) << c.line73;
        EXPECT_EQ(v.problem.empty(), c.seconds.has_value()) << c.line73;

        const std::string text = page_with({{72, "detik_interval_inter=true"}, {73, std::string(c.line73)}});
        AdRecord rec;
        rec.detik_interval_inter = 33.0f;
        ManagerFields mgr;
        RecordingSink sink;
        apply_dialog_page(parse_dialog_page(text), kAppId, rec, mgr, sink);
        EXPECT_EQ(rec.detik_interval_inter, c.seconds.value_or(33.0f)) << c.line73;
        EXPECT_EQ(sink.infos.size(), c.seconds ? 0u : 1u) << c.line73;
    }
}

TEST(SettingsPage, InvalidAndOfflineTexts) {
    AdRecord rec;
    rec.WEB_BLOG_AKTIF = true;
    RecordingSink sink;
    apply_invalid_page(rec, sink);
    EXPECT_TRUE(rec.KEBANNED);
    EXPECT_FALSE(rec.WEB_BLOG_AKTIF);
    EXPECT_EQ(sink.debug_text,
              "\n WEB_BLOG aktif tapi tidak contains text yang penting\n load web blog gagal atau web kosong"
              "\n web blog gk aktif,run ads unity");

    RecordingSink off;
    rec.InterAdUnitID = "ca-app-x";
    rec.KEBANNED = false;
    apply_offline_ids(rec, off);
    for (const auto* id : {&rec.InterAdUnitID, &rec.BannerAdUnitID, &rec.NativeAdUnitID, &rec.RewardAdUnitID})
        EXPECT_EQ(*id, "unityads");
    EXPECT_FALSE(rec.KEBANNED) << "the offline ids leave banned mode alone";
    EXPECT_EQ(
        off.debug_text,
        "\n load web blog error (ad_unit_admob mode offline kosong tidak di isi\nkebanned sementara true dan load iklan unity");
}

TEST(SettingsPage, AppPageAddressForms) {
    const std::string id45(45, 'a');
    const std::string cut39(39, 'a');
    const std::string id20 = "com.kedai.baksorunne";  // 20 characters with its dots
    struct Case {
        std::string id;
        AppAddress form;
        std::string want;
    } cases[] = {
        {id45, AppAddress::Short, "B/p/" + cut39 + ".html"},
        {id45, AppAddress::Whole, "B/p/" + id45 + ".html"},
        {id45, AppAddress::DatedShort, "B/2022/12/" + cut39 + ".html"},
        {id45, AppAddress::DatedDotted, "B/2022/12/" + id45 + ".html"},
        {id45, AppAddress::Backup, "K/qorvel/" + id45 + ".html"},
        {id20, AppAddress::Short, "B/p/comkedaibaksorunne.html"},
        {id20, AppAddress::Whole, "B/p/comkedaibaksorunne.html"},
        {id20, AppAddress::DatedShort, "B/2022/12/comkedaibaksorunne.html"},
        {id20, AppAddress::DatedDotted, "B/2022/12/com.kedai.baksorunne.html"},
        {"a.b." + id45, AppAddress::Short, "B/p/ab" + std::string(37, 'a') + ".html"},
    };
    for (const auto& c : cases) EXPECT_EQ(app_page_address("B", "K", c.id, c.form), c.want) << c.id;
}

TEST(SettingsPage, BadInputGivesAnInvalidPageOrPlainLines) {
    std::string garbage(4u << 20, '\0');
    std::uint32_t x = 12345;
    for (char& c : garbage) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(x >> 24);
    }
    garbage.replace(0, 10, "garbage!!\n");
    const DialogPage g = parse_dialog_page(garbage);
    EXPECT_FALSE(g.valid);
    EXPECT_EQ(g.lines.size(), kDialogKeptLines) << "only the lines the game reads are kept";

    const DialogPage hashes = parse_dialog_page(std::string(4u << 20, '#'));  // every position starts a marker
    EXPECT_FALSE(hashes.valid);

    const std::string nul = std::string("#AWAL_CODE_HTML\0webaktif\n\0hybrid_inter=true\0\nx", 47);
    const DialogPage n = parse_dialog_page(nul);
    EXPECT_TRUE(n.valid);
    EXPECT_EQ(n.lines.size(), 3u);

    const std::string crlf = "#AWAL_CODE_HTML webaktif\r\nx\r\n\r\n\r\nhybrid_inter=true\r\n";
    const DialogPage c = parse_dialog_page(crlf);
    EXPECT_TRUE(c.valid);
    EXPECT_TRUE(c.hybrid_inter);
    EXPECT_EQ(c.line(1), "x\r") << "ids and links keep the carriage return, as the game reads them";
}

// A page near the 4 MiB limit costs what a page of the lines the game reads costs: 3.5 MB of
// line feeds keep 170 (or 73) lines, a 3 MiB line keeps 16 KiB, cut between characters.
TEST(SettingsPage, LargePagesKeepOnlyTheLinesTheGameReads) {
    const std::string feeds = "#AWAL_CODE_HTML webaktif" + std::string(3'500'000, '\n') + "iklantext=true";
    AdRecord rec;
    ManagerFields mgr;
    RecordingSink sink;
    const DialogPage d = parse_dialog_page(feeds);
    EXPECT_TRUE(d.valid);
    EXPECT_EQ(d.lines.size(), kDialogKeptLines);
    apply_dialog_page(d, kAppId, rec, mgr, sink);
    EXPECT_EQ(rec.STRINGSETTING_dialogstatic.size(), kDialogKeptLines);
    EXPECT_EQ(parse_app_page(feeds).lines.size(), kAppKeptLines);

    std::string long_line = "#AWAL_CODE_HTML webaktif\n\n";
    for (std::size_t i = 0; i < (3u << 20) / 2; ++i) long_line += "\u00e9";  // two bytes each
    long_line += "\nhpk_adrequest=true";
    const DialogPage l = parse_dialog_page(long_line);
    EXPECT_EQ(l.line(2).size(), kMaxLineBytes);
    EXPECT_TRUE(l.hpk) << "the next line is read as before";
    // A page's lines are views into its text, which the caller keeps.
    const std::string odd_text = "#AWAL_CODE_HTML webaktif\nx" + long_line.substr(long_line.find("\u00e9"));
    const DialogPage odd = parse_dialog_page(odd_text);
    EXPECT_EQ(odd.line(1).size(), kMaxLineBytes - 1) << "never cut inside a character";
    EXPECT_EQ(odd.line(1).back(), '\xa9');

    // The blacklist is any text: an identifier past the cut still bans the app.
    const std::string banned = "#AWAL_CODE_HTML webaktif\n" + std::string(100000, ' ') + std::string(kAppId) + "\n";
    EXPECT_TRUE(parse_dialog_page(banned).blacklists(kAppId));
    EXPECT_EQ(parse_dialog_page(banned).line(1).size(), kMaxLineBytes);
    EXPECT_FALSE(parse_dialog_page("#AWAL_CODE_HTML webaktif\nnone#AKHIR_CODE_HTML " + std::string(kAppId)).blacklists(kAppId))
        << "nothing past the end marker counts";
}

TEST(SettingsPage, LinksTheGameMayOpen) {
    struct Case {
        std::string_view url;
        bool ok;
    } cases[] = {
        {"https://example.com/a", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"market://details?id=com.kedai.app", true},
        {"market://search?q=x", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"intent://x#Intent;end", false},
        {"https://", false},
        {"http:///path", false},
        {"https://a b", false},
        {"", false},
        {"https://example.com/\n", false},
        {"ftp://example.com", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_openable_link(c.url), c.ok) << c.url;
}

}  // namespace
}  // namespace kedai::settings
