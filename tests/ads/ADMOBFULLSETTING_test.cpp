/*
 * Drives the ad manager through simulated games and checks the shared AdRecord, the preferences,
 * the debug text and a journal of simulated network calls. The fixture tests call start, which
 * builds a game, installs scripted networks, loads a scene with one manager and runs one step;
 * they then set record flags or call manager methods and advance time with run_for or step. Tests
 * that span several runs share a preferences file and reset the game in between. The tests with a
 * local HTTP server compile only when httplib is found, and the last two check the AdsScript
 * parser alone.
 */
#include <gtest/gtest.h>

#if __has_include(<httplib.h>)
#include <httplib.h>
#define KEDAI_HAVE_HTTPLIB 1
#endif
#include <atomic>
#include <sstream>
#include <thread>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/ADMOBFULLSETTING.h"
#include "ads/networks/AdsScript.h"
#include "ads/networks/SimulatedNetworks.h"
#include "ads/settings/SettingsChain.h"
#include "app/RunSummary.h"
#include "core/AdRecord.h"
#include "core/DebugLog.h"
#include "core/FloatText.h"
#include "core/Utf8.h"
#include "engine/Dump.h"
#include "engine/InputScript.h"
#include "engine/SceneBuilder.h"
#include "support/GameFixture.h"

namespace kedai::test {
namespace {

using nlohmann::json;

// A first scene with the ad manager, its panel templates and scene panels; the run is
// offline (the probe fails) unless a test says otherwise.
class AdManagerTest : public GameFixture {
protected:
    // Null until start runs; each start points it at the networks installed on the new game.
    SimAdNetworks* sim = nullptr;

    // Panels given as "template" have no object in the scene until the manager clones them, so
    // count_named gives the number of live copies. Those given as "object" exist from the load on,
    // inactive.
    static json scene(json fields = json::object(), const std::string& name = "first") {
        json c = {{"type", "ADMOBFULLSETTING"},
                  {"PANEL_GDPR", {{"template", "Gdpr"}}},
                  {"internetnotif", {{"template", "Notif"}}},
                  {"PANEL_DAILY_CHECK_REWARD", {{"template", "Daily"}}},
                  {"PANEL_DEBUG", {{"object", "DebugPanel"}}},
                  {"PANEL_readyREWARD", {{"object", "ReadyReward"}}}};
        // Copied last, so a test's field replaces a default of the same name and a new key is
        // added to the component.
        for (auto it = fields.begin(); it != fields.end(); ++it) c[it.key()] = it.value();
        return {{"name", name},
                {"templates",
                 {{"Gdpr", {{"name", "PANELGDPR"}}}, {"Notif", {{"name", "INTERNETNOTIF"}}}, {"Daily", {{"name", "DAILY"}}}}},
                {"objects",
                 {{{"name", "DebugPanel"}, {"active", false}},
                  {{"name", "ReadyReward"}, {"active", false}},
                  {{"name", "AdManager"}, {"components", {c}}}}}};
    }
    // The networks are installed before the scene loads, so they are in place before any component
    // runs. The closing step lets the manager do its start work before the test looks at it.
    void start(json fields = json::object(), GameOptions o = offline(), json script = json::object()) {
        make_game(o);
        sim = &install_simulated_ad_networks(*game, AdsScript::parse(script, "test.ads.json"));
        load_scene(scene(fields));
        step(1);
    }
    static GameOptions offline() {
        GameOptions o;
        o.offline = true;
        return o;
    }
    AdRecord& ad() { return records().ADMOBFULLSETTING; }
    ADMOBFULLSETTING* manager() { return component<ADMOBFULLSETTING>("AdManager"); }
    // A line counts when the prefix stands at position 0, so "primary.Initialize" also matches
    // entries that carry arguments after the name.
    int journal_count(const std::string& prefix) const {
        int n = 0;
        for (const auto& l : sim->context().journal) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    bool debug_has(const std::string& t) { return ad().Debugtext.find(t) != std::string::npos; }
};

TEST_F(AdManagerTest, BeforeConnectivityRequestsAreHeldAndClocksStand) {
    start();
    ad().SHOW_INTER = ad().SHOW_Banner_BOTTOM = ad().HIDE_Banner = ad().SHOW_REWARD = true;
    run_for(2.0);
    EXPECT_FALSE(ad().INTERNETSUDAHAKTIF);
    EXPECT_TRUE(ad().SHOW_INTER && ad().SHOW_Banner_BOTTOM && ad().HIDE_Banner && ad().SHOW_REWARD);
    // The interval clock begins at 40, not 0, and holds there for the whole 2 s offline, as does
    // the play time at 0.
    EXPECT_FLOAT_EQ(ad().detik_interval, 40.0f);
    EXPECT_FLOAT_EQ(ad().detik_bermain, 0.0f);

    // Setting the flag by hand takes the place of a successful probe; a single step must then take
    // all four requests and move both clocks.
    ad().INTERNETSUDAHAKTIF = true;
    step(1);
    EXPECT_FALSE(ad().SHOW_INTER || ad().SHOW_Banner_BOTTOM || ad().HIDE_Banner || ad().SHOW_REWARD);
    EXPECT_GT(ad().detik_interval, 40.0f);
    EXPECT_GT(ad().detik_bermain, 0.0f);
    EXPECT_GT(prefs().get_float("detik_bermain", 0), 0.0f);
}

TEST_F(AdManagerTest, InterstitialRequestsArePacedByTheInterval) {
    struct Case {
        double after;
        bool served;
    } cases[] = {{10.0, false}, {41.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        start();
        ad().INTERNETSUDAHAKTIF = true;
        ad().detik_interval = 0;  // an interstitial just closed
        run_for(c.after);
        // Read before the step because the refusal message prints this same value: the request is
        // judged before the clock advances in that step.
        const float clock = ad().detik_interval;
        ad().SHOW_INTER = true;
        // Marks where this step's text begins, so messages from earlier steps cannot satisfy or
        // spoil the comparison.
        const std::size_t from = ad().Debugtext.size();
        step(1);
        const std::string said = ad().Debugtext.substr(from);
        EXPECT_FALSE(ad().SHOW_INTER);  // lowered either way, never kept for later
        if (c.served) {
            EXPECT_NE(said.find("\nDETIKWAKTU >60 lsg show inter karna belom show dari tadi"), std::string::npos) << said;
        } else {
            EXPECT_EQ(said, "\nDETIKWAKTU=" + decimal_text(clock) + "/40");
        }
    }
}

// The same wait gives different results as the page changes the interval: 60 s is too short for
// 90, 91 s is enough, and 21 s is enough for 20.
TEST_F(AdManagerTest, PacingFollowsTheIntervalTheDialogPageSets) {
    struct Case {
        const char* line73;
        double after;  // seconds since the last interstitial closed
        bool served;
    } cases[] = {{"90", 60.0, false}, {"90", 91.0, true}, {"1000000", 60.0, false}, {"20", 21.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line73) + " after " + std::to_string(c.after));
        // Raises the debug text limit far above what a case writes; a reset would shorten the text
        // and make the offset saved in from wrong.
        start({{"tambahan_textlenght", 1000000}});
        ad().INTERNETSUDAHAKTIF = true;
        std::string text = "#AWAL_CODE_HTML webaktif";
        for (int i = 1; i < 156; ++i)
            text += i == 72 ? "\ndetik_interval_inter=true" : i == 73 ? "\n" + std::string(c.line73) : "\n";
        settings::ManagerFields mgr;
        // Passes the effects of the page into the running game, so its debug text lands where
        // debug_has looks and its stored numbers land in the game's preferences.
        struct GameSink final : settings::SettingsSink {
            Game& g;
            explicit GameSink(Game& game) : g(game) {}
            void debug(std::string_view t) override { g.context().get<DebugLog>().append(t); }
            void store_int(std::string_view key, int value) override { g.prefs().set_int(key, value); }
            void info(std::string_view t) override { g.log().info(t); }
        } sink(*game);
        settings::apply_dialog_page(settings::parse_dialog_page(text), "com.kedai.baksorunner", ad(), mgr, sink);
        EXPECT_TRUE(debug_has("detiknya=" + std::string(c.line73)));  // plain decimal, never "1e+06"
        // Zeroed after the page is applied, so the wait is measured from an interstitial that has
        // just closed under the new interval.
        ad().detik_interval = 0;
        run_for(c.after);
        const float clock = ad().detik_interval;
        ad().SHOW_INTER = true;
        const std::size_t from = ad().Debugtext.size();
        step(1);
        const std::string said = ad().Debugtext.substr(from);
        if (c.served) EXPECT_NE(said.find("\n void INTER_SHOW"), std::string::npos) << said;
        else EXPECT_EQ(said, "\nDETIKWAKTU=" + decimal_text(clock) + "/" + c.line73);
        game.reset();
    }
}

TEST_F(AdManagerTest, ACopyInALaterSceneDestroysItselfAndLeavesTheRecord) {
    start();
    // Both values differ from the 40 a first start leaves, so a second manager that set up the
    // record again would be noticed. The run is offline, so the clock stays at exactly 12.
    ad().detik_interval_inter = 55;
    ad().detik_interval = 12;
    load_scene(scene({}, "second"), "second.json");
    step(2);
    EXPECT_EQ(count_named("AdManager"), 1);
    EXPECT_FLOAT_EQ(ad().detik_interval_inter, 55.0f);
    EXPECT_FLOAT_EQ(ad().detik_interval, 12.0f);
    EXPECT_TRUE(ad().created);
}

TEST_F(AdManagerTest, DayCounterCountsDistinctDaysAcrossRuns) {
    const std::string store = (tmp / "prefs.db").string();
    // A day counts when its date differs from the stored one, whether later or earlier: the
    // repeated 30th keeps 1 and shows no panel, the 31st gives 2, and going back to the 29th gives
    // 3.
    struct Run {
        const char* date;
        int days;
        bool panel;
    } runs[] = {{"2026-12-30", 1, true}, {"2026-12-30", 1, false}, {"2026-12-31", 2, true}, {"2026-12-29", 3, true}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.date);
        GameOptions o = offline();
        o.prefs_path = store;
        Date d;
        ASSERT_TRUE(parse_iso_date(r.date, d));
        o.date = d;
        start({{"AKTIF_DAILY_REWARD", true}}, o);
        EXPECT_EQ(ad().SAVE_Tanggal, r.days);
        EXPECT_EQ(prefs().get_int("SAVE_Tanggal", 0), r.days);
        EXPECT_EQ(prefs().get_string("SAVE_Tanggal_string", ""), r.date);
        EXPECT_EQ(count_named("DAILY"), r.panel ? 1 : 0);
        // Ends this run before the next one opens the same preferences file, so the following
        // start works from stored values.
        game.reset();
    }
}

TEST_F(AdManagerTest, PlayTimeCarriesAcrossRunsAndRollsOverToOne) {
    const std::string store = (tmp / "prefs.db").string();
    GameOptions o = offline();
    o.prefs_path = store;
    // This first game only seeds the store; the flush puts the value in the file before the game
    // is dropped.
    make_game(o);
    prefs().set_float("detik_bermain", 59.5f);
    prefs().flush();
    game.reset();

    start({}, o);
    EXPECT_FLOAT_EQ(ad().detik_bermain, 59.5f);
    ad().INTERNETSUDAHAKTIF = true;
    // 59.5 plus 0.25 stays under a minute at 59.75. The next 0.5 s passes 60, so the minute
    // becomes 1 and the seconds go on from 1, not 0, ending between 1 and 1.5.
    run_for(0.25);
    EXPECT_NEAR(ad().detik_bermain, 59.75f, 0.02f);
    run_for(0.5);
    EXPECT_EQ(ad().menit_bermain, 1.0f);
    EXPECT_GE(ad().detik_bermain, 1.0f);
    EXPECT_LT(ad().detik_bermain, 1.5f);
    EXPECT_EQ(prefs().get_float("menit_bermain", 0), 1.0f);
    // The first completed minute without the gesture takes the debug panel away.
    EXPECT_TRUE(manager()->DEBUG_sudah_destroy);
    EXPECT_EQ(find("DebugPanel"), nullptr);
    game.reset();

    // This run stays offline, so its clocks stand still and the values checked are the ones read
    // back from the store.
    start({}, o);
    EXPECT_EQ(ad().menit_bermain, 1.0f);
    EXPECT_GE(ad().detik_bermain, 1.0f);
    EXPECT_LT(ad().detik_bermain, 1.5f);
}

TEST_F(AdManagerTest, DebugTextIsResetPastItsLimit) {
    // The limit is 1000 plus tambahan_textlenght, and a text exactly at the limit is kept: 1000
    // stays and 1001 is reset, while with 5000 extra 1001 stays and 6001 is reset.
    struct Case {
        int extra;
        std::size_t length;
        bool reset;
    } cases[] = {{0, 1000, false}, {0, 1001, true}, {5000, 1001, false}, {5000, 6001, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        start();
        manager()->tambahan_textlenght = c.extra;
        ad().Debugtext = std::string(c.length, 'x');
        step(1);
        if (c.reset) EXPECT_EQ(ad().Debugtext.substr(0, 12), "\nreset text\n");
        else EXPECT_EQ(ad().Debugtext.substr(0, c.length), std::string(c.length, 'x'));
    }
}

TEST_F(AdManagerTest, TheSixthBackKeyPressOpensTheDebugPanel) {
    start();
    json events = json::array();
    // Events start on the next frame, since the current one has already run.
    const long long first = static_cast<long long>(game->time().frame_count()) + 1;
    // Escape goes down once and has no release event, so it is held through all six pointer
    // presses.
    events.push_back({{"frame", first}, {"key", "Escape"}, {"down", true}});
    for (int i = 0; i < 6; ++i) {
        // Presses fall on even offsets and releases on odd ones. The first ten steps cover offsets
        // 0 to 9 and thus five presses; the sixth, at offset 10, needs the two steps after that.
        events.push_back({{"frame", first + 2 * i}, {"pointer", "down"}, {"id", 0}, {"pos", {10, 10}}});
        events.push_back({{"frame", first + 2 * i + 1}, {"pointer", "up"}, {"id", 0}, {"pos", {10, 10}}});
    }
    game->set_input_script(InputScript::from_json(events, "gesture.json"));
    step(10);  // five presses
    EXPECT_EQ(manager()->count_debug, 5);
    EXPECT_FALSE(find("DebugPanel")->active_self());
    step(2);  // the sixth
    EXPECT_TRUE(find("DebugPanel")->active_self());
    EXPECT_TRUE(manager()->DEBUG_sudah_aktif);
    EXPECT_EQ(manager()->tambahan_textlenght, 5000);
    EXPECT_EQ(manager()->count_debug, 0);
}

TEST_F(AdManagerTest, AdsActiveChoosesTheNetworks) {
    struct Case {
        const char* name;
        bool banned;
        const char* line0;
        bool can_request_before;
        bool consent;       // CONSENT_AKTIF afterwards
        int primary_inits;  // after the callbacks came
        int secondary_inits;
        int gathers;
    } cases[] = {
        {"banned", true, "webaktif", false, false, 0, 1, 0},
        {"consent on line 0", false, "webaktif consentaktif", false, true, 1, 0, 1},
        {"consent, already allowed", false, "webaktif CONSENTAKTIF", true, true, 1, 0, 1},
        {"no consent word", false, "webaktif", false, false, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start({}, offline(), {{"consent", {{"can_request_ads", c.can_request_before}}}});
        AdRecord& a = ad();
        a.KEBANNED = c.banned;
        a.InterAdUnitID = a.BannerAdUnitID = a.NativeAdUnitID = a.RewardAdUnitID = "ca-app-pub-1/2";
        manager()->settings_chain.set_app_lines({c.line0});
        manager()->ADS_ACTIVE();
        // With permission already given, the primary start is in the journal before any time
        // passes; in the other cases it may wait for a callback.
        if (c.can_request_before) {
            EXPECT_EQ(journal_count("primary.Initialize"), 1);
        }  // at once, before the form
        run_for(1.0);
        manager()->ADS_ACTIVE();  // a second one starts nothing twice
        run_for(1.0);
        EXPECT_EQ(a.CONSENT_AKTIF, c.consent);
        EXPECT_EQ(journal_count("primary.Initialize"), c.primary_inits);
        EXPECT_EQ(journal_count("secondary.Initialize"), c.secondary_inits);
        // Compares whole journal lines, not prefixes. Unlike the network starts, which stay at
        // one, the form flow runs again on the second ADS_ACTIVE, so one gather per call makes 2.
        EXPECT_EQ(std::count(sim->context().journal.begin(), sim->context().journal.end(), "consent.GatherConsent"),
                  c.gathers * 2);  // each ADS_ACTIVE with the word runs the form flow
        if (c.banned) {
            EXPECT_EQ(a.InterAdUnitID, "unityads");
            EXPECT_EQ(a.RewardAdUnitID, "unityads");
            EXPECT_TRUE(a.UNITYADSinter && a.UNITYADSbanner && a.UNITYADSnative && a.UNITYADSreward);
            EXPECT_FALSE(a.ADMOBinter || a.ADMOBbanner || a.ADMOBnative || a.ADMOBreward);
            EXPECT_TRUE(debug_has("kebanned true"));
        } else {
            EXPECT_TRUE(a.isInitialized_hasValue && a.isInitialized_value);
            EXPECT_TRUE(a.ADMOBinter && a.ADMOBreward);
            EXPECT_TRUE(debug_has(c.consent ? "\nCONSENT AKTIF - lanjut initialize googlemobile ads"
                                            : std::string("\nCONSENT NON AKTIF - lanjut initialize googlemobile ads") + c.line0));
        }
        game.reset();
    }
}

TEST_F(AdManagerTest, TestModeWithBothFlagsLeavesEverythingToTheSecondaryNetwork) {
    // With both test flags on, the secondary network wins and the primary is not started at all.
    start({{"MODE_TEST", true}, {"test_iklan_admob", true}, {"test_iklan_unity", true}});
    manager()->ADS_ACTIVE();
    run_for(1.0);
    EXPECT_EQ(ad().InterAdUnitID, "unityads");
    EXPECT_EQ(journal_count("primary.Initialize"), 0);
    // The prefix includes the word "test", so a start outside test mode would not be counted.
    EXPECT_EQ(journal_count("secondary.Initialize 1486550 test"), 1);
}

TEST_F(AdManagerTest, APrimaryStartWithoutStatusMayBeTriedAgain) {
    start({}, offline(), {{"primary", {{"init", {{"outcome", "no_status"}, {"delay", 0.2}}}}}});
    ad().InterAdUnitID = "ca-app-pub-1/2";
    manager()->ADS_ACTIVE();
    // Long enough for the scripted answer at 0.2 s. It brings no status, so isInitialized_hasValue
    // stays false and the next ADS_ACTIVE may call Initialize a second time.
    run_for(0.5);
    EXPECT_FALSE(ad().isInitialized_hasValue);
    manager()->ADS_ACTIVE();
    EXPECT_EQ(journal_count("primary.Initialize"), 2);
}

TEST_F(AdManagerTest, ProbeRetriesBackOffWhereNothingAnswers) {
    start();
    // The failures fall at about 0.1, 0.7, 1.8, 3.9 and 8.0 s; the next wait is 8 s, so no sixth
    // attempt comes within the 10 s.
    run_for(10.0);
    // Waits of 0.5, 1, 2, 4 s between attempts (each attempt 0.1 s): five failures, not 500.
    EXPECT_EQ(ad().refreshCHECKINTERNET, 5);
    EXPECT_TRUE(debug_has("\n internet harus aktif5"));
    EXPECT_FALSE(debug_has("\n internet harus aktif6"));
    EXPECT_EQ(ad().count_internet_OFFLINE, 6);
    EXPECT_EQ(prefs().get_int("count_internet_OFFLINE", 0), 6);
    EXPECT_TRUE(game->log().contains("probe: https://www.google.com/ failed (offline); retry 5 in 8 s"));

    // The request flag starts a fresh attempt at once, replacing the waiting one.
    ad().CHECKINTERNETstatic = true;
    step(1);
    EXPECT_FALSE(ad().CHECKINTERNETstatic);
    // Enough for one 0.1 s attempt, while the waiting retry would not be due for several seconds;
    // a sixth failure now must come from the request flag.
    run_for(0.2);
    EXPECT_EQ(ad().refreshCHECKINTERNET, 6);
}

TEST_F(AdManagerTest, AfterTheLastRetryTheProbeStops) {
    start();
    // Setting the counter to its last value reaches the end of the retries without running through
    // hundreds of waits. The 7 set below must reappear at the end of the message.
    ad().refreshCHECKINTERNET = 500;
    ad().count_internet_OFFLINE = 7;
    ad().CHECKINTERNETstatic = true;
    run_for(1.0);
    EXPECT_EQ(ad().refreshCHECKINTERNET, 500);
    EXPECT_TRUE(debug_has("\n internet error STOP COROUTINE, INTERNET ALWAYS OFFLINE +7"));
}

TEST_F(AdManagerTest, ConsentPanelButtonsActOnTheLiveClone) {
    start();
    ASSERT_EQ(count_named("PANELGDPR"), 1);  // npaValue 1 at start
    manager()->KLIK_CANCEL_GDPR();
    // The fallback differs from the expected value, here and in the later check, so a key that was
    // not stored fails the test instead of passing by chance.
    EXPECT_EQ(prefs().get_int("npaValue", 0), 1);
    manager()->KLIK_ACCEPT_GDPR();
    // The accepted panel is gone from the count only after a step, so the checks come after one.
    step(1);
    EXPECT_EQ(ad().npaValue, 0);
    EXPECT_EQ(prefs().get_int("npaValue", 1), 0);
    EXPECT_EQ(count_named("PANELGDPR"), 0);
    // The template is still whole: the privacy-options button shows the panel again.
    manager()->KLIK_OpenPrivacyOptions();
    EXPECT_EQ(count_named("PANELGDPR"), 1);
}

TEST_F(AdManagerTest, PrivacyOptionsCloneThePanelEachTimeAndOneAnswerClosesEveryCopy) {
    start();
    ASSERT_EQ(count_named("PANELGDPR"), 1);
    manager()->KLIK_OpenPrivacyOptions();  // over the one on screen
    EXPECT_EQ(count_named("PANELGDPR"), 2);
    manager()->KLIK_CANCEL_GDPR();
    // Declining deactivates the copies and does not destroy them, so two still count after this
    // step and a third opening makes three.
    step(1);
    EXPECT_EQ(count_named("PANELGDPR"), 2);
    game->world().for_each_object([](Object& o) {
        if (o.name() == "PANELGDPR") {
            EXPECT_FALSE(o.active_self()) << "declined on every copy";
        }
    });
    manager()->KLIK_OpenPrivacyOptions();
    EXPECT_EQ(count_named("PANELGDPR"), 3);
    manager()->KLIK_ACCEPT_GDPR();
    step(1);
    EXPECT_EQ(count_named("PANELGDPR"), 0) << "the answer holds for every copy";
    EXPECT_EQ(ad().npaValue, 0);
}

// The panel shows once a loaded video has waited its count past 60 (from 30 at start), and
// a watch from the panel starts the count again from 0.
TEST_F(AdManagerTest, RewardReadyPanelWaitsForItsCountAndAWatchRestartsIt) {
    start({{"AKTIFKAN_REWARD", true}});
    ad().INTERNETSUDAHAKTIF = true;
    ad().REWARD_ISLOAD = true;
    // Held as a reference through the whole test, which works because the manager switches this
    // panel on and off and does not destroy it.
    Object& panel = *find("ReadyReward");
    // From 30, this brings the count to 59.5, just short of 60, and one more second to 60.5. After
    // the watch the count starts at 0, so the same edge takes 59.5 s and then one more.
    run_for(29.5);
    EXPECT_FALSE(panel.active_self()) << "count " << ad().count_REWARD;
    run_for(1.0);
    EXPECT_TRUE(panel.active_self()) << "count " << ad().count_REWARD;
    manager()->KLIK_WATCH_REWARD();
    EXPECT_FLOAT_EQ(ad().count_REWARD, 0.0f);
    EXPECT_FALSE(panel.active_self());
    ad().REWARD_ISLOAD = true;  // the next video loaded at once
    run_for(59.5);
    EXPECT_FALSE(panel.active_self()) << "count " << ad().count_REWARD;
    run_for(1.0);
    EXPECT_TRUE(panel.active_self()) << "count " << ad().count_REWARD;
    ad().REWARD_ISLOAD = false;
    step(1);
    EXPECT_FALSE(panel.active_self()) << "no video, no panel";
}

TEST_F(AdManagerTest, PrivacyLinkIsOpenedOnlyWhenItIsAWebAddress) {
    struct Case {
        const char* url;
        bool opened;
    } cases[] = {{"https://example.org/privacy", true}, {"javascript:alert(1)", false}, {"file:///etc/passwd", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        start({{"urlPRIVACY", c.url}});
        manager()->KLIK_LEARNMORE();
        // A refused link must leave the list empty, so a blank or altered entry would fail as
        // well.
        EXPECT_EQ(game->headless_app().opened_urls().size(), c.opened ? 1u : 0u);
        game.reset();
    }
}

TEST_F(AdManagerTest, NoticesAtStartFollowTheStoredCounters) {
    // An offline count of 3 or a must-be-online value of 100 brings a notice, while an offline
    // count of 1 alone does not. When both hold, there is still a single notice.
    struct Case {
        int offline_count;
        int must_be_online;
        int notices;
    } cases[] = {{1, 0, 0}, {3, 0, 1}, {1, 100, 1}, {3, 100, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offline_count * 1000 + c.must_be_online);
        GameOptions o = offline();
        // Each case has its own file, such as n3100.db for 3 and 100, so counters saved by one
        // case cannot reach the next.
        o.prefs_path = (tmp / ("n" + std::to_string(c.offline_count) + std::to_string(c.must_be_online) + ".db")).string();
        make_game(o);
        prefs().set_int("count_internet_OFFLINE", c.offline_count);
        prefs().set_int("internetharusaktifsave", c.must_be_online);
        // An already accepted consent keeps the consent panel away, which the check for zero
        // panels below relies on.
        prefs().set_int("npaValue", 0);
        prefs().flush();
        game.reset();
        start({}, o);
        EXPECT_EQ(count_named("INTERNETNOTIF"), c.notices);
        EXPECT_EQ(count_named("PANELGDPR"), 0);
        game.reset();
    }
}

#ifdef KEDAI_HAVE_HTTPLIB
// A server that answers every probe with 500: the next attempt may go on soon, but no faster
// than the fixed spacing (0.25 s plus the 0.1 s hand-over), and the first success goes online.
TEST_F(AdManagerTest, ProbeRetriesAgainstHttpErrorsKeepASmallFixedSpacing) {
    httplib::Server server;
    // The handler runs on the server's thread while the test reads and writes these values, so
    // both are atomic.
    std::atomic<int> hits{0};
    std::atomic<bool> answer{false};
    server.Get("/probe", [&](const httplib::Request&, httplib::Response& r) {
        ++hits;
        r.status = answer ? 200 : 500;
        r.set_content("x", "text/plain");
    });
    // Binding before the thread starts gives the test the port number to put in the address; the
    // system picks a free one.
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread t([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Default options replace the offline ones, so the probe makes real requests to the local
    // server.
    start({{"urlCHECKINTERNET", "http://127.0.0.1:" + std::to_string(port) + "/probe"}}, GameOptions{});
    run_for(2.0);
    // At 0.35 s per round, 2 s hold about 5.7 rounds, hence the range of 5 to 7 hits.
    EXPECT_GE(hits.load(), 5);
    EXPECT_LE(hits.load(), 7);
    // Every hit so far was answered with 500 and counts as a failure; the subtraction leaves out a
    // hit that succeeded.
    EXPECT_EQ(ad().refreshCHECKINTERNET, hits.load() - (ad().INTERNETSUDAHAKTIF ? 1 : 0));
    EXPECT_FALSE(ad().INTERNETSUDAHAKTIF);
    answer = true;
    run_for(1.0);
    EXPECT_TRUE(ad().INTERNETSUDAHAKTIF);
    EXPECT_TRUE(debug_has("\n check internet sudah aktif via google  "));
    // The game goes first so that it sends no probe to a stopped server. Stopping the server ends
    // the listening call, and the thread must be joined before it leaves scope, or the program
    // terminates.
    game.reset();
    server.stop();
    t.join();
}

// Pages written in Latin-1 ("Caf\xe9"), declared or not, and a store text another program
// wrote: the run summary, the dump and the debug text all come out as UTF-8.
TEST_F(AdManagerTest, TextsFromOutsideReachEveryOutputAsUtf8) {
    httplib::Server server;
    // Puts one line at index at with the byte e9, which is an accented letter in Latin-1 but
    // invalid alone in UTF-8, and a terminal escape sequence; the other lines are empty.
    auto latin1_page = [](std::size_t lines, std::size_t at) {
        std::string p = "#AWAL_CODE_HTML webaktif";
        for (std::size_t i = 1; i < lines; ++i) p += i == at ? "\nCaf\xe9 \x1b[2J" : "\n";
        return p;
    };
    server.Get("/probe", [](const httplib::Request&, httplib::Response& r) { r.set_content("ok", "text/plain"); });
    server.Get("/dialog.html", [&](const httplib::Request&, httplib::Response& r) {
        r.set_content(latin1_page(170, 156), "text/html; charset=ISO-8859-1");
    });
    server.Get(R"(/p/.*)",
               [&](const httplib::Request&, httplib::Response& r) { r.set_content(latin1_page(73, 1), "text/html"); });
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread t([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    start({{"urlCHECKINTERNET", base + "/probe"}, {"urlSETTING", base}, {"urlSETTING_DIALOG", base + "/dialog.html"}},
          GameOptions{});
    // Written after the start, so the run begins with an ordinary date and only the later outputs
    // meet the invalid byte.
    prefs().set_string("SAVE_Tanggal_string", "2026-\xff-01");  // as the sqlite3 shell may leave it
    // The server answers in real time while step advances game time, so each step is followed by a
    // 1 ms sleep. The loop ends when both pages have arrived, or after 600 steps, when the
    // assertion below reports the failure.
    for (int i = 0; i < 600 && !(ad().WEB_BLOG_AKTIF && manager()->settings_chain.app_page().lines.size() > 1); ++i) {
        step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(ad().WEB_BLOG_AKTIF);
    // The escape sequence is still in the stored lines; it is the summary output checked further
    // down that must not contain it.
    EXPECT_EQ(ad().STRINGSETTING_dialogstatic.at(156), "Caf\u00e9 \x1b[2J");           // the declared charset
    EXPECT_EQ(manager()->settings_chain.app_page().lines.at(1), "Caf\ufffd \x1b[2J");  // UTF-8 by default
    EXPECT_TRUE(debug_has("Caf\ufffd"));
    ad().SAVE_Tanggal_string = prefs().get_string("SAVE_Tanggal_string", "");

    std::ostringstream summary;
    ASSERT_NO_THROW(print_run_summary(*game, summary));
    EXPECT_TRUE(is_utf8(summary.str()));
    // The stored byte ff comes out as the replacement character, so the rest of the date stays
    // readable.
    EXPECT_NE(summary.str().find("2026-\ufffd-01"), std::string::npos) << summary.str();
    EXPECT_EQ(summary.str().find('\x1b'), std::string::npos) << "no terminal escape from a page reaches the screen";
    const std::string dump = json_text(dump_game(*game), 2);
    EXPECT_TRUE(is_utf8(dump));
    EXPECT_TRUE(nlohmann::json::accept(dump));
    // The bare e9 is a hard case: the JSON library's own dump throws on invalid UTF-8 by default,
    // so display_text has to handle it another way.
    for (const auto& field : {json(ad().Debugtext), json(ad().STRINGSETTING_dialogstatic), json("\xe9")})
        EXPECT_TRUE(is_utf8(display_text(field)));
    game.reset();
    server.stop();
    t.join();
}
#endif

TEST(AdsScript, BadScriptsNameTheJsonPath) {
    // The whole message is compared: the script's name, the path down to the faulty key or list
    // index, and what was expected there. A misspelt key such as 'lunch' also gets the nearest
    // known key as a hint.
    struct Case {
        json script;
        const char* message;
    } cases[] = {
        {{{"primary", {{"units", {{"x", {{"loads", {{{"outcome", "maybe"}}}}}}}}}}},
         "s.json: $.primary.units[\"x\"].loads[0].outcome: expected one of fill, no_fill, error"},
        {{{"secondary", {{"init", {{"delay", -1}}}}}},
         "s.json: $.secondary.init.delay: expected a finite number of seconds, 0 or more"},
        {{{"consent", {{"gather", {{"outcome", true}}}}}}, "s.json: $.consent.gather.outcome: expected one of ok, error"},
        {{{"review", {{"lunch", json::object()}}}}, "s.json: $.review: unknown key 'lunch' (did you mean 'launch'?)"},
        {{{"primary", {{"units", {{"*", {{"shows", json::object()}}}}}}}},
         "s.json: $.primary.units[\"*\"].shows: expected a list of show outcomes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            AdsScript::parse(c.script, "s.json");
            // Reached only when parse returns, which means that a bad script was taken without an
            // error.
            ADD_FAILURE() << "accepted";
        } catch (const LoadError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(AdsScript, SequencesRepeatTheirLastEntryAndFallBackToTheDefaultUnit) {
    const AdsScript s =
        AdsScript::parse({{"primary",
                           {{"units",
                             {{"*", {{"loads", {{{"outcome", "error"}}}}}},
                              {"u1", {{"loads", {{{"outcome", "no_fill"}, {"delay", 2}}, {{"outcome", "fill"}}}}}}}}}}},
                         "s.json");
    // For u1, index 0 gives no fill after 2 s and index 1 a fill; index 9 lies past the end and
    // repeats that last entry. The unit "other" has no list of its own and uses the one under "*".
    EXPECT_EQ(s.primary.load("u1", 0).outcome, ScriptedLoad::Outcome::NoFill);
    EXPECT_EQ(s.primary.load("u1", 0).delay, 2.0);
    EXPECT_EQ(s.primary.load("u1", 1).outcome, ScriptedLoad::Outcome::Fill);
    EXPECT_EQ(s.primary.load("u1", 9).outcome, ScriptedLoad::Outcome::Fill);
    EXPECT_EQ(s.primary.load("other", 0).outcome, ScriptedLoad::Outcome::Error);
    // The script has no secondary section at all, so the built-in outcome applies and the show
    // completes.
    EXPECT_EQ(s.secondary.show("any", 0).outcome, ScriptedShow::Outcome::Completed);
}

}  // namespace
}  // namespace kedai::test
