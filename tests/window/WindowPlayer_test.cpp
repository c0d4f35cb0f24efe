#include "window/WindowFixture.h"

#include <algorithm>

#include "ads/networks/SimulatedNetworks.h"
#include "app/window/PlayCommand.h"
#include "core/AdOverlays.h"
#include "engine/Dump.h"
#include "engine/components/Rendering.h"

namespace kedai::test {

namespace {
const std::string kScenes = std::string(KEDAI_SOURCE_DIR) + "/scenes/";
}

using WindowPlayerTest = WindowFixture;

// The first runner level: sky above the horizon, ground below, the jump button bottom right,
// where the camera and the canvas put them.
TEST_F(WindowPlayerTest, RunnerLevelShowsSkyGroundAndHud) {
    game->load(kScenes + "level1.json");
    step(2);
    ASSERT_TRUE(open_window());
    const Picture p = frame_picture();
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 360);
    const Vec3 sky = mean_color(p, 0.40f, 0.02f, 0.60f, 0.10f);
    EXPECT_GT(sky.z, sky.x + 30) << "sky " << sky.x << " " << sky.y << " " << sky.z;
    const Vec3 ground = mean_color(p, 0.35f, 0.85f, 0.65f, 0.98f);
    EXPECT_GT(ground.y, ground.x) << "ground " << ground.x << " " << ground.y << " " << ground.z;
    EXPECT_GT(ground.y, ground.z) << "ground " << ground.x << " " << ground.y << " " << ground.z;
    // The jump button is orange (sampled beside its label).
    const Vec2 jump = window_point_of("Canvas/JumpButton");
    const Vec3 button = mean_color(p, (jump.x - 24) / 640, (jump.y + 16) / 360, (jump.x + 24) / 640, (jump.y + 22) / 360);
    EXPECT_GT(button.x, 200);
    EXPECT_LT(button.z, 120);
    // A constant number of draw calls: the world is instanced.
    EXPECT_LE(player->stats().draw_calls, 40);
}

TEST_F(WindowPlayerTest, StallAtNoonIsBrighterThanAtNine) {
    game->load(kScenes + "stall.json");
    step(2);
    ASSERT_TRUE(open_window());
    auto at_hour = [&](int jam, int jamsore) {
        records().PlayerInventory.JAM = jam;
        records().PlayerInventory.JAMSORE = jamsore;
        records().PlayerInventory.MENIT = 0;
        step(1);
        return luminance(mean_color(frame_picture(), 0, 0, 1, 1));
    };
    const float noon = at_hour(12, 12), nine = at_hour(21, 3);
    EXPECT_GT(noon, nine * 1.3f) << "noon " << noon << ", 21:00 " << nine;
}

// What was played in the window, replayed headless, ends in the same dump.
TEST_F(WindowPlayerTest, RecordedSessionReplaysToTheSameDump) {
    game->load(kScenes + "level1.json");
    ASSERT_TRUE(open_window());
    key(SDLK_w, true);
    step(30);
    key(SDLK_d, true);
    step(10);
    key(SDLK_SPACE, true);
    step(1);
    key(SDLK_SPACE, false);
    key(SDLK_d, false);
    const Vec2 jump = window_point_of("Canvas/JumpButton");
    mouse(SDL_MOUSEBUTTONDOWN, jump);
    step(3);
    mouse(SDL_MOUSEMOTION, jump + Vec2(5, 0));
    mouse(SDL_MOUSEMOTION, jump + Vec2(9, 2));
    step(1);
    mouse(SDL_MOUSEBUTTONUP, jump + Vec2(9, 2));
    step(40);
    key(SDLK_w, false);
    step(20);
    const nlohmann::json session = dump_game(*game);
    const auto frames = static_cast<int>(game->time().frame_count());
    const auto recorded = player->recorded();
    EXPECT_EQ(recorded.size(), 9u) << nlohmann::json(recorded).dump();  // the two moves of one frame are one
    player.reset();

    make_game();
    game->load(kScenes + "level1.json");
    game->set_input_script(InputScript::from_json(recorded, "recorded"));
    step(frames);
    const nlohmann::json replayed = dump_game(*game);
    EXPECT_TRUE(replayed == session) << differences(session, replayed);
}

// A press and release on a canvas button in the window clicks it as a script's click does.
TEST_F(WindowPlayerTest, WindowClickReachesTheButtonsHandler) {
    struct Case {
        const char* scene;
        const char* button;
    };
    for (const Case& c : {Case{"level1.json", "Canvas/JumpButton"}, Case{"levelselect.json", "Canvas/Pages/Next"}}) {
        make_game();
        game->load(kScenes + c.scene);
        step(5);
        ASSERT_TRUE(open_window());
        const Vec2 at = window_point_of(c.button);
        mouse(SDL_MOUSEBUTTONDOWN, at);
        mouse(SDL_MOUSEBUTTONUP, at);
        step(30);
        const nlohmann::json by_window = dump_game(*game);
        player.reset();

        make_game();
        game->load(kScenes + c.scene);
        game->set_input_script(InputScript::from_json({{{"frame", 6}, {"click", c.button}}}, "click"));
        step(35);
        const nlohmann::json by_script = dump_game(*game);
        EXPECT_TRUE(by_window == by_script) << c.button << "\n" << differences(by_script, by_window);
        make_game();
        game->load(kScenes + c.scene);
        step(35);
        EXPECT_FALSE(dump_game(*game) == by_script) << c.button << ": the click changed nothing";
    }
}

}  // namespace kedai::test

namespace kedai::test {

// F1's inspector draws over the game, at the top left.
TEST_F(WindowPlayerTest, InspectorDrawsOverTheGame) {
    game->load(kScenes + "level1.json");
    step(2);
    ASSERT_TRUE(open_window());
    const float sky = luminance(mean_color(frame_picture(), 0.02f, 0.3f, 0.3f, 0.4f));
    player->show_inspector(true);
    const float panel = luminance(mean_color(frame_picture(), 0.02f, 0.3f, 0.3f, 0.4f));
    EXPECT_LT(panel, sky * 0.5f) << "sky " << sky << ", inspector " << panel;
}

namespace {
struct ScriptedAds final : AdOverlaySource {
    std::vector<AdOverlay> open;
    std::vector<std::pair<int, std::string>> actions;
    std::vector<AdOverlay> ad_overlays() const override { return open; }
    void ad_overlay_action(int id, std::string_view action) override { actions.emplace_back(id, action); }
};
}  // namespace

// What the ad networks have open is drawn: an interstitial covers the game, a banner is a
// strip at its edge.
TEST_F(WindowPlayerTest, AdOverlaysDrawAsCards) {
    game->load(kScenes + "level1.json");
    step(2);
    ASSERT_TRUE(open_window());
    ScriptedAds ads;
    player->set_ad_source(&ads);
    const Vec3 sky = mean_color(frame_picture(), 0.3f, 0.3f, 0.7f, 0.4f);
    AdOverlay card;
    card.id = 1;
    card.network = "admob";
    card.unit_id = "ca-app-pub-3940256099942544/1033173712";
    ads.open = {card};
    EXPECT_LT(luminance(mean_color(frame_picture(), 0.3f, 0.3f, 0.7f, 0.4f)), luminance(sky) * 0.5f);
    AdOverlay banner;
    banner.id = 2;
    banner.kind = AdOverlay::Kind::Banner;
    banner.width = 1920;
    banner.height = 150;
    ads.open = {banner};
    const Picture p = frame_picture();
    EXPECT_LT(luminance(mean_color(p, 0.3f, 0.95f, 0.7f, 0.99f)), 60.0f) << "no banner strip at the bottom";
    EXPECT_NEAR(luminance(mean_color(p, 0.3f, 0.3f, 0.7f, 0.4f)), luminance(sky), 3.0f) << "the banner covers the game";
    EXPECT_TRUE(ads.actions.empty());
}

}  // namespace kedai::test

namespace kedai::test {

namespace {
const std::string kInterUnit = "ca-app-pub-3940256099942544/1033173712";
// The card's close button, top right of the whole 640x360 window (the game's 16:9 fills it).
const Vec2 kCardClose(640 - 8 - 70, 8 + 20);
}  // namespace

// A simulated network's interstitial opens as a card; its close button ends the show with the
// network's closed callback, through an input event that a headless replay takes the same way.
class AdCardTest : public WindowFixture {
protected:
    std::shared_ptr<InterstitialAd> inter;
    // Loads and shows an interstitial on the primary network; its close writes the frame to
    // the preferences, which the dump holds.
    void show_interstitial() {
        SimAdNetworks* ads = simulated_ad_networks(*game);
        ASSERT_NE(ads, nullptr);
        inter.reset();
        ads->sim_primary().LoadInterstitial(kInterUnit, AdRequest{},
                                            [this](std::shared_ptr<InterstitialAd> a, auto) { inter = a; });
        for (int i = 0; i < 120 && !inter; ++i) step(1);
        ASSERT_TRUE(inter);
        Game* g = game.get();
        inter->events.OnAdFullScreenContentClosed = [g] {
            g->prefs().set_int("card_closed_at", static_cast<int>(g->time().frame_count()));
        };
        inter->Show();
        step(2);
    }
};

TEST_F(AdCardTest, InterstitialCardCloseReachesTheNetworkAndReplays) {
    game->load(kScenes + "level1.json");
    ASSERT_TRUE(open_window());
    SimAdNetworks* ads = simulated_ad_networks(*game);
    ASSERT_NE(ads, nullptr);
    player->set_ad_source(ads);
    ads->hold_shows_for_cards(true);
    const float sky = luminance(mean_color(frame_picture(), 0.3f, 0.3f, 0.7f, 0.4f));
    show_interstitial();
    step(30);  // a held show outlasts the script's own close delay
    ASSERT_EQ(ads->ad_overlays().size(), 1u);
    EXPECT_EQ(ads->ad_overlays()[0].unit_id, kInterUnit);
    EXPECT_LT(luminance(mean_color(frame_picture(), 0.3f, 0.3f, 0.7f, 0.4f)), sky * 0.5f) << "no card over the game";
    EXPECT_FALSE(game->prefs().has_key("card_closed_at"));

    mouse(SDL_MOUSEMOTION, kCardClose);
    frame_picture();
    mouse(SDL_MOUSEBUTTONDOWN, kCardClose);
    frame_picture();
    mouse(SDL_MOUSEBUTTONUP, kCardClose);
    frame_picture();
    step(3);
    EXPECT_TRUE(ads->ad_overlays().empty());
    EXPECT_TRUE(game->prefs().has_key("card_closed_at")) << "the close did not reach the network's callback";
    const std::vector<std::string> journal = ads->context().journal;
    EXPECT_NE(std::find(journal.begin(), journal.end(), "primary.OnAdFullScreenContentClosed interstitial " + kInterUnit),
              journal.end());
    step(10);
    const nlohmann::json session = dump_game(*game);
    const auto frames = static_cast<int>(game->time().frame_count());
    const std::vector<std::string> journal_end = ads->context().journal;
    nlohmann::json recorded = nlohmann::json::array({{{"frame", 0}, {"ad", "cards"}}});
    for (const auto& e : player->recorded()) recorded.push_back(e);
    player.reset();

    make_game();
    game->load(kScenes + "level1.json");
    game->set_input_script(InputScript::from_json(recorded, "recorded"));
    show_interstitial();
    step(frames - static_cast<int>(game->time().frame_count()));
    EXPECT_TRUE(dump_game(*game) == session) << differences(session, dump_game(*game));
    EXPECT_EQ(simulated_ad_networks(*game)->context().journal, journal_end);
}

}  // namespace kedai::test

namespace kedai::test {

// The dialog picture the game downloads from its settings site is drawn in the image dialog
// (without it the dialog's image is a plain rectangle).
TEST_F(WindowPlayerTest, DownloadedDialogPictureIsDrawn) {
    ASSERT_NO_FATAL_FAILURE(load_game_with_site(kScenes + "game.json"));
    step(30);  // the dialog page and its picture have arrived
    ASSERT_TRUE(open_window());
    const Vec3 plain = mean_color(frame_picture(), 0.30f, 0.32f, 0.36f, 0.45f);
    player->canvas().set_picture_source(downloaded_pictures(*game));
    const Vec3 drawn = mean_color(frame_picture(), 0.30f, 0.32f, 0.36f, 0.45f);
    EXPECT_GT(drawn.x, 170.0f) << "not the picture's orange: " << drawn.x << " " << drawn.y << " " << drawn.z;
    EXPECT_LT(drawn.z, 120.0f);
    EXPECT_GT(length(drawn - plain), 30.0f) << "the picture changed nothing";
}

}  // namespace kedai::test
