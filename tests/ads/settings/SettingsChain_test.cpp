/*
 * Checks a settings chain that fetches a dialog page, then an app page, fills the ad record from
 * them and has its host start the networks. Some tests run it in a game against an HTTP server on
 * a loopback port, with frames stepped while the server answers from its own thread. Others run it
 * with no game: a scripted client holds each fetch until the test answers it, and waits pass only
 * when the test advances them. Both follow failed fetches to backup addresses, and at last to
 * offline ids that start the networks without a page.
 */
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "ads/AdsFixture.h"
#include "ads/settings/SettingsChain.h"
#include "core/AdRecord.h"
#include "core/DebugLog.h"
#include "core/Records.h"

namespace kedai::test {
namespace {

using namespace std::chrono_literals;

// A component that hosts a settings chain in a running game, counting the manager steps.
struct ChainHost : Component, settings::SettingsChain::Host {
    // The component is its own chain's host, so chain and host live and die together.
    settings::SettingsChain chain{*this};
    bool test_iklan_admob = false, test_iklan_unity = false;
    int ads_active = 0, dialogs = 0;
    void debug(std::string_view text) override { ctx<DebugLog>().append(text); }
    void store_int(std::string_view key, int value) override { prefs().set_int(key, value); }
    void info(std::string_view text) override { log_info(text); }
    Http& settings_http() override { return game().http(); }
    AdRecord& settings_record() override { return ctx<AdRecord>(); }
    void start_settings_routine(std::string_view name, Routine r) override { start_routine(name, std::move(r)); }
    // Either flag is enough; the chain then keeps the ids it has instead of taking the offline
    // ones.
    bool ads_under_test() const override { return test_iklan_admob || test_iklan_unity; }
    void settings_start_networks() override { ++ads_active; }
    void settings_show_dialog() override { ++dialogs; }
};

std::string page(std::map<std::size_t, std::string> set, std::size_t count) {
    std::vector<std::string> lines(count);
    lines[0] = "#AWAL_CODE_HTML webaktif";
    for (auto& [i, t] : set) lines[i] = t;
    std::string s = "<pre>\n";
    for (auto& l : lines) s += l + "\n";
    return s + "#AKHIR_CODE_HTML</pre>";
}

// A settings server on loopback: each path serves a page after failing a given number of
// times (500), and every request path is kept in order.
class PageServer {
public:
    std::string dialog = page({{3, "hpk_adrequest=true"}, {80, "bakso"}}, 170);
    std::string app = page({{12, "ca-app-pub-1~1"}, {14, "ca-app-pub-1/14"}}, 73);
    // Failures still to come: a positive number is counted down to 0, after which the page is
    // served; -1 is never lowered, so it fails for good. Atomic because the test sets them while
    // server threads read them.
    std::atomic<int> dialog_failures{0}, app_failures{0};
    std::function<void(const httplib::Request&, httplib::Response&)> dialog_handler;

    PageServer() {
        // Matches every path, and whatever does not end in dialog.html counts as the app page, so
        // each address form the chain tries is answered and recorded.
        server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            {
                // Held only for the push: a handler that sleeps afterwards must not block paths().
                std::lock_guard lock(mutex_);
                paths_.push_back(req.path);
            }
            const bool is_dialog = req.path.ends_with("dialog.html");
            if (is_dialog && dialog_handler) return dialog_handler(req, res);
            std::atomic<int>& left = is_dialog ? dialog_failures : app_failures;
            if (left.load() != 0) {
                if (left.load() > 0) --left;
                res.status = 500;
                return;
            }
            res.set_content(is_dialog ? dialog : app, "text/html");
        });
        // The system picks the port, and it is bound before the thread starts, so base() is right
        // as soon as the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~PageServer() {
        // stop() makes the listening call return; without it the join would wait for ever.
        server_.stop();
        thread_.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<std::string> paths() {
        // The copy is made under the lock, so callers can walk it while requests keep coming in.
        std::lock_guard lock(mutex_);
        return paths_;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::vector<std::string> paths_;
};

class SettingsChainTest : public GameFixture {
protected:
    ChainHost* mgr = nullptr;
    PageServer server;

    void SetUp() override {
        GameFixture::SetUp();
        make_manager();
    }
    // A fresh game whose "{site}" is the test server, with an ad manager on it.
    void make_manager(bool deterministic = true) {
        GameOptions opts;
        opts.deterministic_network = deterministic;
        opts.site_url = server.base();
        make_game(opts);
        mgr = game->world().create_object("AdManager").add_component<ChainHost>();
        // {site} is replaced by the game's site address, here the test server's.
        chain().urlSETTING = "{site}";
        chain().urlSETTING_DIALOG = "{site}/dialog.html";
        chain().backup_urlSETTING = "{site}/b";
        chain().backup_urlSETTING_DIALOG = "{site}/b/dialog.html";
    }
    AdRecord& ad() { return records().ADMOBFULLSETTING; }
    settings::SettingsChain& chain() { return mgr->chain; }
    void start() {
        // The app page address has to be built from the site and the app identifier before the
        // chain starts: com.kedai.baksorunner gives /p/comkedaibaksorunner.html, without its dots.
        chain().build_app_page_address(game->options().site_url, game->app().app_identifier());
        chain().start();
    }
    // Steps frames until pred holds, for at most `seconds` of game time.
    template <class P> bool step_until(P pred, double seconds) {
        const int frames = static_cast<int>(seconds * 60);
        for (int i = 0; i < frames; ++i) {
            if (pred()) return true;
            step();
            // While a fetch is open a little real time must pass too, or the stepped game time
            // could run out before the server thread answers.
            if (game->http_client().in_flight()) std::this_thread::sleep_for(200us);
        }
        return pred();
    }
    bool chain_done() { return !chain().running(); }
};

TEST_F(SettingsChainTest, DialogPageThenAppPageThenNetworks) {
    start();
    ASSERT_TRUE(step_until([&] { return chain_done(); }, 5));
    EXPECT_EQ(server.paths(), (std::vector<std::string>{"/dialog.html", "/p/comkedaibaksorunner.html"}));
    EXPECT_TRUE(ad().WEB_BLOG_AKTIF);
    EXPECT_TRUE(ad().HPK_ADREQUEST);
    EXPECT_EQ(ad().FULL_HPK_inter, "bakso");
    EXPECT_EQ(ad().InterAdUnitID, "ca-app-pub-1/14");
    EXPECT_EQ(ad().App_ID, "ca-app-pub-1~1");
    EXPECT_EQ(chain().app_page().lines.size(), 73u);  // the lines the game reads
    EXPECT_EQ(chain().dialog_page().lines.size(), 170u);
    EXPECT_TRUE(chain().app_text().starts_with("#AWAL_CODE_HTML webaktif\n"));
    EXPECT_EQ(mgr->ads_active, 1);
    EXPECT_EQ(mgr->dialogs, 1);
    const std::string& d = ad().Debugtext;
    const auto at_dialog = d.find("\n WEB_BLOG_DIALOG_AKTIF"), at_app = d.find("\n WEB_BLOG_AKTIF\n load web SUKSES");
    EXPECT_NE(at_dialog, std::string::npos) << d;
    EXPECT_NE(at_app, std::string::npos) << d;
    EXPECT_LT(at_dialog, at_app);
    EXPECT_TRUE(d.starts_with("\n ganti www ke \n" + server.base() + "/p/comkedaibaksorunner.html")) << d;
}

TEST_F(SettingsChainTest, OneChainAtATime) {
    start();
    chain().start();
    EXPECT_TRUE(game->log().contains("settings: a settings chain is already running; this probe starts no second one"));
    ASSERT_TRUE(step_until([&] { return chain_done(); }, 5));
    EXPECT_EQ(server.paths().size(), 2u);
    chain().start();  // a later probe re-reads the pages
    ASSERT_TRUE(step_until([&] { return server.paths().size() == 4 && chain_done(); }, 5));
    EXPECT_EQ(mgr->ads_active, 2);
}

// Which address form the n-th app page fetch (1-based) uses while every fetch fails.
TEST_F(SettingsChainTest, AppPageAddressMarks) {
    // Longer than the 39 characters kept by the cut form, so cut and full addresses can be told
    // apart.
    const std::string id(45, 'k');
    game->headless_app().set_app_identifier(id);
    server.app_failures = -1;  // always 500
    start();
    ASSERT_TRUE(step_until([&] { return ad().refreshBLOG >= 42; }, 40)) << ad().refreshBLOG;
    auto paths = server.paths();
    ASSERT_GE(paths.size(), 43u);
    // From here fetch n is paths[n - 1].
    paths.erase(paths.begin());  // the dialog page
    const std::string cut = "/p/" + id.substr(0, 39) + ".html";
    struct Case {
        int fetch;
        std::string path;
    } cases[] = {
        {1, cut},
        {20, cut},
        {21, cut},
        {22, "/p/" + id + ".html"},
        {26, "/p/" + id + ".html"},
        {27, "/2022/12/" + id.substr(0, 39) + ".html"},
        {34, "/2022/12/" + id.substr(0, 39) + ".html"},
        {35, "/2022/12/" + id + ".html"},
        {41, "/2022/12/" + id + ".html"},
        {42, "/b/qorvel/" + id + ".html"},
    };
    // An address chosen at failure n is first used by fetch n + 2, as the fetch after the failure
    // still goes to the old one: the 20th failure's full id shows from fetch 22, the 40th's backup
    // from fetch 42. The cases take both sides of each change.
    for (const auto& c : cases) EXPECT_EQ(paths[c.fetch - 1], c.path) << "fetch " << c.fetch;
    EXPECT_EQ(ad().InterAdUnitID, "unityads") << "offline ids at the 40th failure";
    EXPECT_EQ(mgr->ads_active, 1);
    // The debug text counts from 0, so refresh 19 is the 20th failure.
    EXPECT_NE(ad().Debugtext.find("\n load web blog error - refresh 19\n ganti www ke \n" + server.base() + "/p/" + id + ".html"),
              std::string::npos);
    EXPECT_NE(ad().Debugtext.find("\n ganti www ke backup " + server.base() + "/b/qorvel/" + id + ".html"), std::string::npos);
}

TEST_F(SettingsChainTest, WithATestFlagTheFortiethFailureChangesOnlyTheAddress) {
    mgr->test_iklan_admob = true;
    // The backup address chosen at failure 40 is first used by fetch 42, so 41 failures make it
    // the first fetch that succeeds.
    server.app_failures = 41;
    ad().InterAdUnitID = "ca-app-pub-1/keep";
    start();
    ASSERT_TRUE(step_until([&] { return ad().refreshBLOG >= 40; }, 40));
    EXPECT_EQ(ad().InterAdUnitID, "ca-app-pub-1/keep");
    EXPECT_EQ(mgr->ads_active, 0);
    // The address changes at once, though the next fetch does not use it yet; this form keeps the
    // dots of the identifier.
    EXPECT_TRUE(chain().urlSETTING.ends_with("/b/qorvel/com.kedai.baksorunner.html")) << chain().urlSETTING;
    ASSERT_TRUE(step_until([&] { return chain_done(); }, 10)) << "the backup address answers";
    EXPECT_EQ(server.paths().back(), "/b/qorvel/com.kedai.baksorunner.html");
}

TEST_F(SettingsChainTest, DialogPageMovesToItsBackupAtThirty) {
    server.dialog_failures = 31;
    start();
    ASSERT_TRUE(step_until([&] { return chain_done(); }, 30));
    const auto paths = server.paths();
    // 31 failures, the dialog page that answers and the app page: 33 fetches.
    ASSERT_EQ(paths.size(), 33u);
    EXPECT_EQ(paths[30], "/dialog.html") << "the fetch after the 30th failure still uses the old address";
    EXPECT_EQ(paths[31], "/b/dialog.html");
    EXPECT_NE(ad().Debugtext.find("\n load web blog dialog error - refresh 29\n ganti www ke backup \n"), std::string::npos);
    EXPECT_EQ(ad().refreshBLOGDIALOG, 31);
}

TEST_F(SettingsChainTest, RetriesAreSpacedNotStormed) {
    struct Case {
        const char* name;
        bool answered;  // the server answers 500, or nothing listens
        // A 500 is retried after 0.25 s: failures at 0, 0.25 and so on up to 4 s make 17. Silence
        // waits 0.5, 1 and 2 s: failures at 0, 0.5, 1.5 and 3.5 s make 4.
        int most;       // retries at most within 4 seconds
    } cases[] = {{"server answers 500", true, 17}, {"nothing answers", false, 4}};
    for (const auto& c : cases) {
        make_manager();
        server.dialog_failures = -1;
        if (!c.answered) chain().urlSETTING_DIALOG = "http://127.0.0.1:9/dialog.html";
        start();
        // A condition that never holds makes this run the full 4 s.
        step_until([] { return false; }, 4);
        EXPECT_LE(ad().refreshBLOGDIALOG, c.most) << c.name;
        EXPECT_GE(ad().refreshBLOGDIALOG, 3) << c.name;
        EXPECT_TRUE(game->log().contains("settings: dialog page")) << c.name;
    }
}

TEST_F(SettingsChainTest, BadServersTakeTheRetryOrInvalidPath) {
    struct Case {
        const char* name;
        std::function<void(const httplib::Request&, httplib::Response&)> handler;
        bool retried;  // else: read as an invalid page
        const char* log;
    } cases[] = {
        {"4 MiB of garbage", [](auto&, auto& res) { res.set_content(std::string((4u << 20) - 1, '#'), "text/html"); }, false,
         "no validity word"},
        {"a redirect to another scheme", [](auto&, auto& res) { res.set_redirect("ftp://127.0.0.1/dialog.html"); }, true,
         "failed ("},
        {"a server that drips",
         [](auto&, auto& res) {
             // One byte every 100 ms and no end: each read succeeds, so only the limit on the
             // whole request can stop it.
             res.set_chunked_content_provider("text/html", [](std::size_t, httplib::DataSink& sink) {
                 std::this_thread::sleep_for(100ms);
                 return sink.write("a", 1);
             });
         },
         true, "failed (timeout)"},
        {"a server that never answers", [](auto&, auto&) { std::this_thread::sleep_for(1500ms); }, true, "failed (timeout)"},
    };
    for (const auto& c : cases) {
        make_manager(false);  // results as they arrive, as in a window
        // Down to 1 s, below the 1.5 s that the silent server sleeps.
        game->http_client().settings().total_timeout_ms = 1000;
        server.dialog_handler = c.handler;
        start();
        // Ends at the first outcome, a counted failure or the networks started. 600 rounds of 5 ms
        // give at least 3 s, well over the 1 s limit.
        for (int i = 0; i < 600 && ad().refreshBLOGDIALOG == 0 && mgr->ads_active == 0; ++i) {
            step();
            std::this_thread::sleep_for(5ms);
        }
        if (c.retried) EXPECT_GE(ad().refreshBLOGDIALOG, 1) << c.name;
        else EXPECT_TRUE(ad().KEBANNED && mgr->ads_active == 1) << c.name;
        EXPECT_TRUE(game->log().contains(c.log)) << c.name;
        server.dialog_handler = {};
    }
}

// Frames go on while the server holds the request: the test answers only after twenty
// frames have run, so a frame that waited for the network could not come back before it
// (it would wait out the handler's 10 s cap and find the page read). No clock is measured.
TEST_F(SettingsChainTest, FramesRunWhileTheServerHoldsTheRequest) {
    std::atomic<bool> entered{false}, release{false}, answered{false};
    make_manager(false);  // results as they arrive, as in a window
    server.dialog_handler = [&](const httplib::Request&, httplib::Response& res) {
        entered = true;
        for (int i = 0; i < 10000 && !release; ++i) std::this_thread::sleep_for(1ms);
        res.set_content(server.dialog, "text/html");
        answered = true;
    };
    start();
    // The request must have reached the server before the twenty frames are stepped, or they would
    // prove nothing.
    for (int i = 0; i < 5000 && !entered; ++i) {
        step();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(entered);
    step(20);
    EXPECT_FALSE(answered) << "a frame waited for the network";
    EXPECT_EQ(ad().refreshBLOGDIALOG, 0);
    EXPECT_FALSE(ad().WEB_BLOG_AKTIF);
    release = true;
    EXPECT_TRUE(step_until([&] { return ad().WEB_BLOG_AKTIF; }, 60));
    // The handler refers to this test's locals, and the server lives longer than they do.
    server.dialog_handler = {};
}

}  // namespace
}  // namespace kedai::test

namespace kedai::test {
namespace {

// The chain on its own: no Game, no World; the test answers each fetch.
class LoneChainHost final : public settings::SettingsChain::Host {
public:
    ScriptedHttp http;
    ManualRoutines routines;
    AdRecord record;
    std::string debug_text;
    std::vector<std::string> log;
    std::map<std::string, int, std::less<>> stored;
    bool under_test = false;
    int networks = 0, dialogs = 0;

    void debug(std::string_view text) override { debug_text += text; }
    void store_int(std::string_view key, int value) override { stored[std::string(key)] = value; }
    void info(std::string_view text) override { log.emplace_back(text); }
    Http& settings_http() override { return http; }
    AdRecord& settings_record() override { return record; }
    void start_settings_routine(std::string_view name, Routine r) override { routines.start(name, std::move(r)); }
    bool ads_under_test() const override { return under_test; }
    void settings_start_networks() override { ++networks; }
    void settings_show_dialog() override { ++dialogs; }
};

class LoneChain : public ::testing::Test {
protected:
    LoneChainHost host;
    settings::SettingsChain chain{host};

    void SetUp() override {
        chain.urlSETTING = "{site}";
        chain.urlSETTING_DIALOG = "{site}/dialog.html";
        chain.backup_urlSETTING = "{site}/b";
        chain.backup_urlSETTING_DIALOG = "{site}/b/dialog.html";
        // The site given here replaces {site} in the dialog address too.
        chain.build_app_page_address("http://s", "com.kedai.baksorunner");
    }
    // Answers the fetch in flight and lets the routines run on.
    void answer(long status, const std::string& body = {}) {
        ScriptedGet* get = host.http.pending();
        // The assertion leaves this helper alone; the calling test goes on after it.
        ASSERT_NE(get, nullptr);
        get->answer(status, body);
        // Lets the chain take the answer in and go on to its next fetch or wait, so that the next
        // call finds something to answer.
        host.routines.advance();
    }
};

TEST_F(LoneChain, ReadsTheDialogPageThenTheAppPageThenStartsTheNetworks) {
    ASSERT_TRUE(chain.start());
    EXPECT_FALSE(chain.start()) << "one chain at a time";
    answer(200, page({{3, "hpk_adrequest=true"}, {4, "hybrid_inter=true"}, {80, "bakso"}}, 170));
    answer(200, page({{12, "ca-app-pub-1~1"}, {14, "ca-app-pub-1/14"}}, 73));
    ASSERT_EQ(host.http.gets.size(), 2u);
    EXPECT_EQ(host.http.gets[0]->url(), "http://s/dialog.html");
    EXPECT_EQ(host.http.gets[1]->url(), "http://s/p/comkedaibaksorunner.html");
    EXPECT_FALSE(chain.running());
    EXPECT_EQ(host.networks, 1);
    EXPECT_EQ(host.dialogs, 1);
    EXPECT_TRUE(host.record.WEB_BLOG_AKTIF);
    EXPECT_EQ(host.record.InterAdUnitID, "ca-app-pub-1/14");
    EXPECT_EQ(host.record.FULL_HPK_inter, "bakso");
    EXPECT_TRUE(chain.fields.iklan_HYBRID_INTER);
    EXPECT_EQ(host.stored.at("internetharusaktifsave"), 0);
    // Each page is kept once: its lines are views into its settings text.
    EXPECT_EQ(chain.app_page().lines.size(), 73u);  // the lines the game reads
    EXPECT_EQ(chain.dialog_page().lines.size(), 170u);
    // Comparing the pointers, not the characters, tells a view from an equal copy.
    EXPECT_EQ(chain.app_page().line(14).data(), chain.app_text().data() + chain.app_text().find("ca-app-pub-1/14"));
    EXPECT_TRUE(host.debug_text.starts_with("\n ganti www ke \nhttp://s/p/comkedaibaksorunner.html")) << host.debug_text;
}

TEST_F(LoneChain, FailedFetchesWaitOutTheBackOffAndMoveToTheBackupAddresses) {
    chain.start();
    // Nothing answers: 0.5 s doubling to 20 s; a server's error: 0.25 s, the growing wait kept.
    struct Step {
        // After the 2 s wait the 500 waits 0.25 s, and the next silence gets 4 s: the error
        // neither starts the doubling afresh nor moves it on. 16 would double to 32, so the wait
        // stays at 20.
        long status;
        double wait;
    } steps[] = {{0, 0.5}, {0, 1}, {0, 2}, {500, 0.25}, {0, 4}, {0, 8}, {0, 16}, {0, 20}, {0, 20}};
    for (const auto& s : steps) {
        answer(s.status);
        EXPECT_DOUBLE_EQ(host.routines.waiting("runSETTING_DIALOG"), s.wait) << host.record.refreshBLOGDIALOG;
        host.routines.advance(s.wait);
    }
    while (host.record.refreshBLOGDIALOG < 50) {
        answer(500);
        // Longer than the 0.25 s a 500 waits, so each round lets the next fetch start.
        host.routines.advance(1);
    }
    EXPECT_EQ(host.http.gets[29]->url(), "http://s/dialog.html");
    EXPECT_EQ(host.http.gets[31]->url(), "http://s/b/dialog.html") << "the 30th failure's address, from the fetch after next";
    EXPECT_EQ(host.record.InterAdUnitID, "unityads") << "offline ids at the 50th failure";
    // The networks start on the offline ids without a page, yet the chain goes on trying.
    EXPECT_EQ(host.networks, 1);
    EXPECT_TRUE(chain.running());
}

}  // namespace
}  // namespace kedai::test
