/*
 * Checks the menu handlers and three small button components beside them. A two-scene game is
 * written to disk and loaded, handlers are called on the live components, and the effects are read
 * from the current scene name, the shared records, the list of opened addresses or the object
 * tree. Some handlers act at once, while scene changes and removals need frames to pass, so the
 * number of steps before a check is part of what is tested. Tests that loop over cases build a new
 * game for each, because flags and opened addresses would otherwise carry over.
 */
#include "ui/mainmenu.h"

#include <string>
#include <vector>

#include "core/Records.h"
#include "engine/Input.h"
#include "support/GameFixture.h"
#include "ui/backbutton.h"
#include "ui/btn_destroy.h"
#include "ui/creditbutton.h"

namespace kedai::test {
namespace {

using nlohmann::json;

class MainMenuTest : public GameFixture {
protected:
    // A game of scenes "a" and "b"; scene "a" holds `menu` (a mainmenu) on the object "Menu".
    void load_game(json menu = json::object(), json settings = json::object()) {
        json entry = {{"type", "mainmenu"}, {"gantiscenestring", "b"}, {"MAP2", "b"}};
        // A call that passes {} for the menu hands over a JSON null, not an empty object, and
        // merging a null would throw. Given fields replace the defaults above.
        if (menu.is_object()) entry.update(menu);
        write_file("a.json",
                   json{{"name", "a"},
                        {"objects",
                         {{{"name", "Menu"}, {"components", {entry}}},
                          {{"name", "Panel"}, {"active", false}, {"components", json::array()}},
                          {{"name", "Back"}, {"components", {{{"type", "backbutton"}, {"Target", {{"object", "Panel"}}}}}}},
                          {{"name", "Credit"},
                           {"components", {{{"type", "creditbutton"}, {"LINK_CREDIT", "https://example.org/credit"}}}}},
                          {{"name", "Close"}, {"components", {{{"type", "btn_destroy"}}}}}}}}
                       .dump());
        write_file("b.json", R"({"name": "b", "objects": []})");
        game->load(write_file("game.json", json{{"scenes", {"a", "b"}}, {"settings", settings}}.dump()));
    }
    mainmenu* menu() { return component<mainmenu>("Menu"); }
    std::string scene() { return game->world().scene_name(); }
};

TEST_F(MainMenuTest, DelayedChangeActsOnTheFlagsWhenTheWaitEnds) {
    struct Case {
        std::vector<std::string> presses;  // within one frame of each other
        std::string scene;
        bool reloaded;
    };
    // The wait does not remember which button started it. Both presses in one case share the
    // outcome of the last one, so pressing GANTI_SCENE and then RESTART_SCENE reloads "a".
    const std::vector<Case> cases = {
        {{"GANTI_SCENE"}, "b", false},
        {{"RESTART_SCENE"}, "a", true},
        {{"GANTI_SCENE", "RESTART_SCENE"}, "a", true},
        {{"RESTART_SCENE", "GANTI_SCENE"}, "b", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.presses.front() + " x" + std::to_string(c.presses.size()));
        make_game();
        load_game();
        // After a restart the scene is called "a" again, so the name alone cannot show a reload. A
        // changed handle can, as the object has been built anew.
        const ObjectHandle before = find("Menu")->handle();
        for (const auto& p : c.presses) {
            if (p == "GANTI_SCENE") menu()->GANTI_SCENE();
            else menu()->RESTART_SCENE();
            // One frame passes between presses, so the second arrives while the first wait is
            // still running.
            step(1);
        }
        run_for(0.1);  // about 0.13 s since the first press
        EXPECT_EQ(scene(), "a");
        EXPECT_EQ(find("Menu")->handle(), before);
        // By now more than 0.2 s have passed since the first press, so the change has taken
        // effect.
        run_for(0.1);
        EXPECT_EQ(scene(), c.scene);
        if (c.reloaded) {
            ASSERT_NE(find("Menu"), nullptr);
            EXPECT_NE(find("Menu")->handle(), before);
        }
    }
}

TEST_F(MainMenuTest, RemovingTheOverlayCancelsThePendingChange) {
    load_game();
    menu()->GANTI_SCENE();
    // The removal comes in the same frame as the request. The pending change belongs to the
    // overlay and must end with it, even though half a second is well past the usual wait.
    menu()->KLIK_DESTROY_THIS();
    run_for(0.5);
    EXPECT_EQ(scene(), "a");
    EXPECT_EQ(find("Menu"), nullptr);
}

TEST_F(MainMenuTest, AutomaticChangeAfterTwoAndAHalfSeconds) {
    load_game({{"GANTIsceneotomatis", true}});
    // The checks at 2.4 s and 2.6 s lie on either side of the two and a half second wait, which no
    // press has to start.
    run_for(2.4);
    EXPECT_EQ(scene(), "a");
    run_for(0.2);
    EXPECT_EQ(scene(), "b");
}

TEST_F(MainMenuTest, MapButtonLoadsAtTheEndOfTheFrame) {
    load_game();
    // Unlike GANTI_SCENE, this handler has no wait, so a single frame is enough.
    menu()->GANTI_MAP2();
    step(1);
    EXPECT_EQ(scene(), "b");
}

TEST_F(MainMenuTest, OverlayHandlersRaiseTheirFlagAndRemoveTheOverlay) {
    struct Case {
        const char* op;
        bool inter, bangkit, removed;
    };
    // The two SHOW handlers raise the flag and leave the overlay in place, while the KLIK handlers
    // remove it. Only KLIK_TRYAGAIN_BANGKIT asks for a revive, and it does so without asking for
    // SHOW_INTER.
    const std::vector<Case> cases = {
        {"SHOWINTER", true, false, false},         {"SHOW_INTERVAL_INTER", true, false, false},
        {"KLIK_TAPTOCONTINUE", true, false, true}, {"KLIK_TRYAGAIN_BANGKIT", false, true, true},
        {"KLIK_DESTROY_THIS", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        make_game();
        load_game();
        // The handler is looked up by its text name and called with no arguments, so the case also
        // fails if the name is not registered on the type.
        menu()->type().op(c.op)->call(*menu(), {});
        step(1);
        EXPECT_EQ(records().ADMOBFULLSETTING.SHOW_INTER, c.inter);
        EXPECT_EQ(records().PlayerControlFps.BANGKIT, c.bangkit);
        // Removal is checked one frame after the call, together with the flags.
        EXPECT_EQ(find("Menu") == nullptr, c.removed);
    }
}

TEST_F(MainMenuTest, LinksGoThroughTheAppServices) {
    // The prefix has no trailing slash, since the handler adds "/store/apps/details?id=" and then
    // the app identifier.
    load_game({}, {{"store_url_prefix", "https://play.example"}, {"app_identifier", "com.kedai.tes"}});
    records().ADMOBFULLSETTING.link_YOUTUBE = "https://video.example/c/kedai";
    menu()->KLIK_YOUTUBE();
    menu()->RATEUS();
    component<creditbutton>("Credit")->BUTTON_CREDIT();
    // The addresses are compared in the order of the three calls above.
    EXPECT_EQ(
        game->headless_app().opened_urls(),
        (std::vector<std::string>{"https://video.example/c/kedai", "https://play.example/store/apps/details?id=com.kedai.tes",
                                  "https://example.org/credit"}));
}

// The video button opens the page's line 70 only as the ad manager's own buttons would.
TEST_F(MainMenuTest, EveryLinkPassesTheOneLinkRule) {
    struct Case {
        const char* url;
        bool opened;
    } cases[] = {{"https://video.example/c/kedai", true},
                 {"market://details?id=com.kedai.tes", true},
                 {"market:evil", false},
                 {"http:evil.example", false},
                 {"https:///etc/passwd", false},
                 {"javascript:alert(1)", false},
                 {"https://video.example/\x1b[2J", false},
                 {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        make_game();
        load_game();
        records().ADMOBFULLSETTING.link_YOUTUBE = c.url;
        menu()->KLIK_YOUTUBE();
        // The field is changed on the live component, replacing the address loaded from the scene,
        // so both buttons are tried with the same address.
        component<creditbutton>("Credit")->LINK_CREDIT = c.url;
        component<creditbutton>("Credit")->BUTTON_CREDIT();
        // Two buttons are pressed per case, so an accepted address is opened twice and a refused
        // one not at all.
        EXPECT_EQ(game->headless_app().opened_urls().size(), c.opened ? 2u : 0u);
        if (!c.opened) {
            EXPECT_TRUE(game->log().contains("open url refused"));
        }
    }
}

TEST_F(MainMenuTest, StorePagePrefixHasADefault) {
    // No settings are given, so the prefix comes from the handler's default, while the identifier
    // is whatever the app reports.
    load_game();
    menu()->RATEUS();
    EXPECT_EQ(game->headless_app().opened_urls(),
              (std::vector<std::string>{"https://play.google.com/store/apps/details?id=" + game->app().app_identifier()}));
}

TEST_F(MainMenuTest, SoundFlagsAndQuit) {
    load_game();
    menu()->MUTE_SOUND();
    EXPECT_TRUE(records().DontDestroyAudio.MUTE_SOUND_VOLUME);
    EXPECT_TRUE(records().DontDestroyMUSIC.MUTE_SOUND_VOLUME) << "mute silences the music too";
    // PLAY_SOUND has to undo both flags that MUTE_SOUND set, or the music would stay silent.
    menu()->PLAY_SOUND();
    EXPECT_FALSE(records().DontDestroyAudio.MUTE_SOUND_VOLUME);
    EXPECT_FALSE(records().DontDestroyMUSIC.MUTE_SOUND_VOLUME);
    EXPECT_FALSE(game->quit_requested());
    // Quitting is a request recorded on the game, which lets the test go on and read it.
    menu()->EXIT();
    EXPECT_TRUE(game->quit_requested());
}

TEST_F(MainMenuTest, HeldBackKeyOpensThePanelAndReleaseKeepsIt) {
    load_game();
    // A frame without the key first shows that the panel does not open by itself.
    step(1);
    EXPECT_FALSE(find("Panel")->active_self());
    game->input().press(Key::Escape);
    step(1);
    EXPECT_TRUE(find("Panel")->active_self());
    // Hiding the panel while the key is down shows that the component reacts to the held key in
    // each frame, not only to the moment it goes down.
    find("Panel")->set_active(false);
    step(1);  // still held: opened again
    EXPECT_TRUE(find("Panel")->active_self());
    game->input().release(Key::Escape);
    // Several frames after the release confirm that letting go neither closes nor toggles the
    // panel.
    step(3);
    EXPECT_TRUE(find("Panel")->active_self());
}

TEST_F(MainMenuTest, DestroyButtonRemovesItsObject) {
    load_game();
    component<btn_destroy>("Close")->DESTROY_THIS();
    step(1);
    EXPECT_EQ(find("Close"), nullptr);
}

}  // namespace
}  // namespace kedai::test
