/*
 * Covers the ad manager's rating panel, image dialogs, scene loads and review requests, along with
 * the small panels and buttons around them. DialogsTest builds a game with simulated networks and
 * a scene holding the manager, and tests put the settings page lines in place directly instead of
 * fetching them. Results are read from the records, the stored preferences, the opened links and
 * the log. Pictures are really downloaded, from a local HTTP server that serves PNG files
 * generated here. PanelsTest borrows the helpers but loads scenes without the manager.
 */
#include <httplib.h>

#include <thread>

#include "AdsFixture.h"
#include "ads/AdPanels.h"
#include "ads/networks/AdsScript.h"
#include "ads/networks/SimulatedNetworks.h"

namespace kedai::test {
namespace {

using namespace std::chrono_literals;

// A 2x1 PNG and a 1000x500 one, drawn here.
std::string png(int w, int h) {
    // The CRC-32 that PNG puts after each chunk, worked out bit by bit without a table. It covers
    // the chunk's kind and data but not its length field.
    auto crc = [](const std::string& s) {
        unsigned c = 0xffffffffu;
        for (unsigned char b : s) {
            c ^= b;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
        }
        return c ^ 0xffffffffu;
    };
    // Most significant byte first, the order PNG uses for lengths, dimensions and checksums.
    auto be = [](unsigned v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    auto chunk = [&](const std::string& kind, const std::string& data) {
        return be(data.size()) + kind + data + be(crc(kind + data));
    };
    std::string raw;
    // Each row is a filter byte of 0 (no filter) and three bytes per pixel, all mid grey. A 2x1
    // picture gives 1 + 3 * 2 = 7 bytes.
    for (int y = 0; y < h; ++y) raw += std::string(1, '\0') + std::string(3 * w, '\x80');
    // Stored (uncompressed) deflate blocks of at most 65535 bytes, then the adler32.
    std::string z = "\x78\x01";
    // A stored block has a 16-bit length, hence the limit. The 1000x500 picture has 500 * 3001 =
    // 1500500 raw bytes, which makes 22 full blocks and a last one of 58730.
    for (std::size_t at = 0; at < raw.size(); at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        // The first byte is 1 on the last block only. The length follows with its low byte first,
        // then its bitwise complement, which decoders check.
        z += char(at + n == raw.size() ? 1 : 0);
        z += char(n & 0xff);
        z += char(n >> 8);
        z += char(~n & 0xff);
        z += char((~n >> 8) & 0xff);
        z += raw.substr(at, n);
    }
    // Adler-32 is taken over the raw bytes, not over the blocks. Both sums stay below 65521, so
    // they fit the two halves of one 32-bit value.
    unsigned a = 1, b = 0;
    for (unsigned char c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
    z += be((b << 16) | a);
    // After the dimensions come 8 bits per channel, colour type 2 (RGB), and zeros for
    // compression, filter method and no interlacing. The brace list keeps the zero bytes, which a
    // plain string literal would end at.
    const std::string ihdr = be(w) + be(h) + std::string{8, 2, 0, 0, 0};
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", z) + chunk("IEND", "");
}

// Serves the dialog pictures.
class PictureServer {
public:
    PictureServer() {
        // Static, so it is drawn once and the handlers can use it without capturing it.
        static const std::string big = png(1000, 500);
        server_.Get("/big.png", [](auto&, auto& res) { res.set_content(big, "image/png"); });
        server_.Get("/small.png", [](auto&, auto& res) { res.set_content(png(2, 1), "image/png"); });
        // 200 bytes hold the signature and the whole header but stop inside the pixel data, so the
        // size is readable while the picture is not.
        server_.Get("/cut.png", [](auto&, auto& res) { res.set_content(big.substr(0, 200), "image/png"); });
        server_.Get("/text.png", [](auto&, auto& res) { res.set_content("not a picture", "text/plain"); });
        // Any free port will do; binding here, before the thread starts, means url() knows the
        // number.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // Listening blocks, so it gets its own thread. The constructor then waits until the server
        // runs, so the first request cannot come too early.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~PictureServer() {
        // Stopping makes the listening call return; joining first would wait forever.
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

// An online ad manager with an image dialog panel, a rating panel template and announcement
// texts; the dialog page lines are set by each test.
class DialogsTest : public GameFixture {
protected:
    // Points into the current game. Each start() builds a new game and sets this again, so a copy
    // kept from before is no longer valid.
    ADMOBFULLSETTING* ads = nullptr;
    SimAdNetworks* sim = nullptr;

    // With the default in-memory preferences, nothing stored carries over to the next start(). A
    // test that needs two runs to share them passes a file path.
    void start(const nlohmann::json& script = nlohmann::json::object(), bool offline = true, std::string prefs = ":memory:") {
        GameOptions o;
        o.offline = offline;
        o.prefs_path = prefs;
        make_game(o);
        sim = &install_simulated_ad_networks(*game, AdsScript::parse(script, "test.ads.json"));
        load_scene(
            {{"name", "adtest"},
             {"templates", {{"Rate", {{"name", "PANELRATEUS"}}}}},
             {"objects",
              {{{"name", "Dialog"}, {"active", false}, {"children", {{{"name", "Pic"}, {"components", {{{"type", "Image"}}}}}}}},
               {{"name", "Ads"},
                {"components",
                 {{{"type", "ADMOBFULLSETTING"},
                   {"tambahan_textlenght", 1000000},
                   {"PANELRATEUS", {{"template", "Rate"}}},
                   {"Panel_Dialog_Gambar", {{"object", "Dialog"}}},
                   {"dialogGAMBAR", {{"object", "Dialog/Pic"}, {"component", "Image"}}}}}}}}}});
        step(1);
        ads = component<ADMOBFULLSETTING>("Ads");
        // Marks the connection as up without waiting for a probe; the offline test takes it back.
        ad().INTERNETSUDAHAKTIF = true;
    }
    AdRecord& ad() { return records().ADMOBFULLSETTING; }
    // Dialog page lines as the settings chain leaves them.
    void dialog_page(std::map<std::size_t, std::string> set) {
        // The highest line the tests use is 169, the link of the seventh announcement, so 170
        // lines are needed.
        std::vector<std::string> lines(170);
        lines[0] = "#AWAL_CODE_HTML webaktif";
        for (auto& [i, t] : set) lines[i] = t;
        // The same lines go into the settings chain and into the record, so both hold one state.
        ads->settings_chain.set_dialog_lines(lines);
        ad().STRINGSETTING_dialogstatic = lines;
        ad().WEB_BLOG_AKTIF = true;
    }
    const std::vector<std::string>& opened() { return game->headless_app().opened_urls(); }
    bool dialog_open() { return find("Dialog")->active_self(); }
};

TEST_F(DialogsTest, RatingPanelEveryThirdLoadUntilRated) {
    const std::string store = (tmp / "prefs.db").string();
    start(nlohmann::json::object(), true, store);
    std::vector<int> shown;
    for (int load = 1; load <= 9; ++load) {
        ads->OnSceneLoaded("level1");
        step(1);
        // Shown panels stay in the scene, so the count grows by one whenever a new one appears. At
        // load 3 it is 1 while the list is still empty, and 3 is noted.
        if (count_named("PANELRATEUS") > static_cast<int>(shown.size())) shown.push_back(load);
    }
    EXPECT_EQ(shown, (std::vector<int>{3, 6, 9}));
    ads->KLIK_RATEUS();
    EXPECT_EQ(prefs().get_int("SAVE_SUDAH_RATE", 0), 10);
    EXPECT_EQ(opened().back(), "https://play.google.com/store/apps/details?id=com.kedai.baksorunner");
    // Six more loads would have brought two more panels, so a count still at 3 proves that the
    // rating stops them.
    for (int load = 0; load < 6; ++load) ads->OnSceneLoaded("level1");
    step(1);
    EXPECT_EQ(count_named("PANELRATEUS"), 3);
    // The next run reads the stored rating and never asks again.
    game->prefs().flush();
    // Opens the same preferences file, flushed just before, in a new game with new records.
    start(nlohmann::json::object(), true, store);
    EXPECT_EQ(ad().SAVE_SUDAH_RATE, 10);
    for (int load = 0; load < 6; ++load) ads->OnSceneLoaded("level1");
    step(1);
    EXPECT_EQ(count_named("PANELRATEUS"), 0);
}

TEST_F(DialogsTest, RealSceneLoadsReachTheManagerAfterStartUp) {
    start();
    EXPECT_EQ(ad().count_REFRESH_SCENE, 0) << "the first scene's own load comes before start-up";
    for (int load = 1; load <= 3; ++load) {
        // Loads the manager's own scene again, so each load brings another copy of Ads that has to
        // give way to the first.
        game->world().load_scene("adtest");
        step(2);
    }
    // Three real loads give one panel, the same rhythm as the direct calls in the test above.
    EXPECT_EQ(count_named("PANELRATEUS"), 1);
    EXPECT_EQ(count_named("Ads"), 1) << "the later copies destroyed themselves";
}

TEST_F(DialogsTest, SceneLoadsOfflineStillHideRestoreAndCount) {
    start();
    ad().INTERNETSUDAHAKTIF = false;
    // A complete random dialog is on offer, so the empty picture address below shows that the
    // offline load skipped it, not that there was nothing to choose.
    dialog_page({{25, "dialograndom=true"}, {27, "t1"}, {28, "https://a.example/1"}, {29, "http://127.0.0.1:9/p.png"}});
    // Stops time, so that the check for 1.0 can only pass if the scene load restores it.
    game->time().set_time_scale(0);
    ads->OnSceneLoaded("level1");
    EXPECT_TRUE(ad().HIDE_Banner);
    EXPECT_EQ(game->time().time_scale(), 1.0f);
    EXPECT_EQ(ad().count_REFRESH_SCENE, 1);
    EXPECT_EQ(ad().Debugtext, "\n GANTI SCENE HIDE BANNER\n count_REFRESH_SCENE +1");
    EXPECT_TRUE(ads->urlGAMBAR.empty()) << "no dialog offered";
    // The default of -1 tells a key that was not written from one stored as 0.
    EXPECT_EQ(prefs().get_int("count_INAPP_REVIEW", -1), -1) << "no review asked for";
}

TEST_F(DialogsTest, DialogChoice) {
    struct Case {
        const char* name;
        std::map<std::size_t, std::string> lines;
        bool banned;
        int slot_before;
        std::string title;
        int slot_after;
    } cases[] = {
        {"ordinary", {{10, "dialogbiasa=true"}, {11, "biasa"}, {15, "com.other"}}, false, 4, "biasa", 4},
        {"special takes the rotating slot",
         {{10, "dialogbiasa=true"}, {15, "x com.kedai.baksorunner"}, {35, "slot3"}},
         false,
         3,
         "slot3",
         4},
        {"banned only in banned mode", {{20, "dialogbanned=true"}, {21, "banned"}}, true, 1, "banned", 1},
        {"banned switch without banned mode", {{20, "dialogbanned=true"}, {21, "banned"}}, false, 1, "", 1},
        {"random at slot 10 shows 10 and stores 1", {{25, "dialograndom=true"}, {63, "slot10"}}, false, 10, "slot10", 1},
        {"a stored slot of 0 selects slot 1", {{25, "dialograndom=true"}, {27, "slot1"}}, false, 0, "slot1", 1},
        {"special and random both advance",
         {{10, "dialogbiasa=true"}, {15, "com.kedai.baksorunner"}, {25, "dialograndom=true"}, {43, "slot5"}},
         false,
         4,
         "slot5",
         6},
    };
    // In the last case the special dialog moves the slot from 4 to 5, then the random one shows
    // slot 5 and leaves 6 for next time.
    for (const auto& c : cases) {
        // A new game for each case, so no slot, title or preference leaks from the one before.
        start();
        dialog_page(c.lines);
        ad().KEBANNED = c.banned;
        ads->randomdialogGAMBAR = c.slot_before;
        ads->SHOW_DIALOG_IMAGE_ADS();
        EXPECT_EQ(ad().JUDUL_SEMUA_DIALOG, c.title) << c.name;
        EXPECT_EQ(ads->randomdialogGAMBAR, c.slot_after) << c.name;
        // The stored value is checked only where the slot moved; in the other cases nothing is
        // claimed about the preference.
        if (c.slot_after != c.slot_before) {
            EXPECT_EQ(prefs().get_int("randomdialogGAMBAR", -1), c.slot_after) << c.name;
        }
    }
    // The app page's fixed dialog overrides the dialog page's choice.
    start();
    dialog_page({{10, "dialogbiasa=true"}, {11, "biasa"}});
    std::vector<std::string> app_lines(73);
    app_lines[33] = "dialogfix=true";
    app_lines[34] = "fixed";
    app_lines[35] = "https://fixed.example";
    ads->settings_chain.set_app_lines(app_lines);
    ads->SHOW_DIALOG_IMAGE_ADS();
    EXPECT_EQ(ad().JUDUL_SEMUA_DIALOG, "fixed");
    EXPECT_EQ(ad().URL_SEMUA_DIALOG, "https://fixed.example");
}

TEST_F(DialogsTest, PictureDownloadOpensTheDialog) {
    PictureServer pics;
    struct Case {
        std::string path;  // empty: no dialog chosen in this run
        bool opens;
        const char* log;
    } cases[] = {
        {"", false, nullptr},
        {"/big.png", true, nullptr},
        {"/small.png", true, "shown scaled into the 1000x500 frame"},
        {"/cut.png", false, "the dialog stays closed"},
        {"/text.png", false, "is no usable picture"},
        {"/missing.png", false, "failed (HTTP 404)"},
    };
    for (const auto& c : cases) {
        // Not offline here, because the picture has to travel over HTTP.
        start(nlohmann::json::object(), false);
        if (!c.path.empty())
            dialog_page({{10, "dialogbiasa=true"}, {11, "t"}, {12, "https://a.example"}, {13, pics.url(c.path)}});
        ads->SHOW_DIALOG_IMAGE_ADS();
        // Takes at least two steps, since the request may not exist straight after the call, then
        // goes on until it is finished or 200 steps have passed. The short sleep gives the server
        // thread time to answer.
        for (int i = 0; i < 200 && (ads->dialog_image_request || i < 2); ++i) {
            step(1);
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_EQ(dialog_open(), c.opens) << c.path;
        if (c.log) {
            EXPECT_TRUE(game->log().contains(c.log)) << c.path;
        }
        if (c.opens) {
            // Only the start of the sprite's name is compared, so it may carry more after the
            // address.
            EXPECT_TRUE(find("Dialog/Pic")->get_component<Image>()->sprite.starts_with(pics.url(c.path))) << c.path;
        }
    }
    game.reset();  // closes the client's kept-alive connections before the server stops
}

TEST_F(DialogsTest, DialogButtons) {
    start();
    dialog_page({{20, "dialogbanned=true"}, {21, "banned"}, {22, "https://banned.example"}});
    find("Dialog")->set_active(true);
    ads->KLIK_CANCEL_GIALOG_GAMBAR();
    EXPECT_FALSE(dialog_open()) << "an ordinary dialog closes";
    ad().KEBANNED = true;
    // Choosing the dialog first puts the banned link in place, which the cancel button then opens
    // instead of closing the dialog.
    ads->SHOW_DIALOG_IMAGE_ADS();
    find("Dialog")->set_active(true);
    ads->KLIK_CANCEL_GIALOG_GAMBAR();
    EXPECT_TRUE(dialog_open()) << "the banned dialog cannot be closed";
    EXPECT_EQ(opened().back(), "https://banned.example");

    struct Case {
        std::string link;
        bool opens;
    } links[] = {{"https://ok.example/x", true},
                 {"javascript:alert(1)", false},
                 {"file:///etc/passwd", false},
                 {"market://details?id=com.kedai.lain", true}};
    for (const auto& l : links) {
        ad().URL_SEMUA_DIALOG = l.link;
        // Opened links pile up over the whole test, so each case looks at the growth: one for an
        // accepted link, none for a refused one.
        const auto before = opened().size();
        ads->KLIK_GIALOG_GAMBAR();
        EXPECT_EQ(opened().size() - before, l.opens ? 1u : 0u) << l.link;
        if (!l.opens) {
            EXPECT_TRUE(game->log().contains("refused to open '" + l.link + "'")) << l.link;
        }
    }
    // With the page switched off, the button opens this game's own store page.
    ad().WEB_BLOG_AKTIF = false;
    ads->KLIK_DIALOG_BIASA();
    EXPECT_EQ(opened().back(), "https://play.google.com/store/apps/details?id=com.kedai.baksorunner");
    ads->KLIK_CLEAR_TEXT();
    EXPECT_EQ(ad().Debugtext, "clear\n");
    ads->settings_chain.set_dialog_text("D");
    ads->settings_chain.set_app_text("A");
    ads->KLIK_SHOW_ALL_HTTPTEXT();
    EXPECT_EQ(ad().Debugtext, "D\n\n\nA");
    // The scene set this to 1000000, so the click replaced the value and did not add to it.
    EXPECT_EQ(ads->tambahan_textlenght, 6000);
    ad().refreshBLOG = 7;
    ads->KLIK_CHECKINTERNET();
    EXPECT_EQ(ad().refreshBLOG, 0);
}

TEST_F(DialogsTest, ReviewGate) {
    struct Case {
        const char* name;
        nlohmann::json script;
        std::vector<int> gate;  // count_INAPP_REVIEW after each of four online scene loads
    } cases[] = {
        {"launches succeed: every second load", nlohmann::json::object(), {1, 0, 1, 0}},
        {"the request fails: every load", {{"review", {{"request", {{"outcome", "error"}}}}}}, {1, 1, 1, 1}},
        {"the launch fails: every load", {{"review", {{"launch", {{"outcome", "error"}}}}}}, {1, 1, 1, 1}},
    };
    // The counter goes to 1 on the first load. On the second a successful launch resets it to 0,
    // while a failed request or launch leaves it at 1, so the next load tries again.
    for (const auto& c : cases) {
        start(c.script);
        std::vector<int> gate;
        for (int i = 0; i < 4; ++i) {
            ads->OnSceneLoaded("level1");
            // Gives the simulated request and launch time to finish before the counter is read.
            run_for(2.0);
            gate.push_back(prefs().get_int("count_INAPP_REVIEW", -1));
        }
        std::string journal;
        for (const auto& l : sim->context().journal) journal += l + "\n";
        // The journal of network calls goes into the failure message to show where the sequence
        // went wrong.
        EXPECT_EQ(gate, c.gate) << c.name << "\n" << journal;
    }
}

// Panels the ad manager clones and menu items, each on its own object.
class PanelsTest : public DialogsTest {
protected:
    // Does not go through start(), so ads and sim stay null; tests built on this may use only the
    // game, its records and its preferences.
    void with_objects(nlohmann::json objects) {
        GameOptions o;
        o.offline = true;
        make_game(o);
        install_simulated_ad_networks(*game, AdsScript::parse(nlohmann::json::object(), "t"));
        load_scene({{"name", "menu"}, {"objects", objects}});
        step(1);
    }
};

TEST_F(PanelsTest, ConnectionNoticeClosesItselfOnceOnline) {
    with_objects({{{"name", "Notice"}, {"components", {{{"type", "KLIK_setting"}, {"ini_INTERNET_HARUSAKTIF", true}}}}}});
    // Still offline for three steps, which shows that the notice does not close by mere passing of
    // time.
    step(3);
    EXPECT_EQ(count_named("Notice"), 1);
    ad().count_internet_OFFLINE = 5;
    ad().INTERNETSUDAHAKTIF = true;
    step(1);
    EXPECT_EQ(count_named("Notice"), 0);
    // The offline count of 5 is cleared in the preferences as the notice closes.
    EXPECT_EQ(prefs().get_int("count_internet_OFFLINE", -1), 0);
}

TEST_F(PanelsTest, AnnouncementsCycleAndLinkTheirSlot) {
    with_objects({{{"name", "News"},
                   {"active", false},
                   {"components", {{{"type", "Text"}}, {{"type", "TEXTpengumuman"}, {"INI_TEXT_BERJALAN", true}}}}}});
    ad().IKLAN_TEXT_interval = 0;
    find("News")->get_component<TEXTpengumuman>()->KLIK_IKLAN();
    EXPECT_TRUE(opened().empty()) << "a fresh install has no slot";
    std::vector<std::string> lines(170);
    for (int k = 1; k <= 7; ++k) {
        lines[154 + 2 * k] = "berita " + std::to_string(k);
        lines[155 + 2 * k] = "https://news.example/" + std::to_string(k);
    }
    ad().STRINGSETTING_dialogstatic = lines;
    ad().WEB_BLOG_AKTIF = ad().IKLAN_TEXT_AKTIF = true;
    std::vector<std::string> shown;
    // Each activation moves on one slot before showing its text. Eight rounds are one more than
    // there are slots, so the last wraps to the first.
    for (int i = 0; i < 8; ++i) {
        find("News")->set_active(true);
        shown.push_back(find("News")->get_component<Text>()->text);
        find("News")->set_active(false);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"berita 1", "berita 2", "berita 3", "berita 4", "berita 5", "berita 6", "berita 7",
                                               "berita 1"}));
    EXPECT_EQ(prefs().get_int("IKLAN_TEXT_interval", -1), 1);
    // The click follows the slot now shown, which is 1 again after the wrap.
    find("News")->get_component<TEXTpengumuman>()->KLIK_IKLAN();
    EXPECT_EQ(opened().back(), "https://news.example/1");
}

TEST_F(PanelsTest, PromotionAndPanelButtons) {
    with_objects(
        {{{"name", "Self"},
          {"components", {{{"type", "Button"}}, {{"type", "ButtonPROMOSI"}, {"PACKAGE1", "com.kedai.baksorunner"}}}}},
         {{"name", "Other"}, {"components", {{{"type", "Button"}}, {{"type", "ButtonPROMOSI"}, {"PACKAGE1", "com.kedai.lain"}}}}},
         {{"name", "Gdpr"}, {"components", {{{"type", "KLIK_setting"}}}}},
         {{"name", "Debug"}, {"components", {{{"type", "Text"}}, {{"type", "TEXTDEBUG"}}}}}});
    step(1);
    // A promotion for the package of the running game itself is disabled; one for another package
    // stays clickable.
    EXPECT_FALSE(find("Self")->get_component<Button>()->interactable);
    EXPECT_TRUE(find("Other")->get_component<Button>()->interactable);
    find("Other")->get_component<ButtonPROMOSI>()->BUTTONCLICK();
    EXPECT_EQ(opened().back(), "https://play.google.com/store/apps/details?id=com.kedai.lain");
    // Accepting stores 0 in both the record and the preferences, and the panel is gone after the
    // next step.
    find("Gdpr")->get_component<KLIK_setting>()->KLIK_ACCEPT_GDPR();
    step(1);
    EXPECT_EQ(ad().npaValue, 0);
    EXPECT_EQ(prefs().get_int("npaValue", -1), 0);
    EXPECT_EQ(count_named("Gdpr"), 0);
    ad().Debugtext = "hello";
    // The debug panel picks up the record's text during a step, not at the moment it is assigned.
    step(1);
    EXPECT_EQ(find("Debug")->get_component<Text>()->text, "hello");
}

}  // namespace
}  // namespace kedai::test
