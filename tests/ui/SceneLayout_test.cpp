#include "engine/Input.h"
#include "engine/InputScript.h"
#include "engine/SceneBuilder.h"
#include "support/GameFixture.h"
#include "support/UiAudit.h"

namespace kedai::test {

namespace {

const std::string kScenes = std::string(KEDAI_SOURCE_DIR) + "/scenes/";

// A landscape phone's screen and two desktop windows.
const Vec2 kScreens[] = {{960, 540}, {1280, 720}, {2400, 1080}};

// What a player cannot use or read on this screen: a button wholly under another element, a
// text partly under one, either reaching past the screen's edge.
std::vector<std::string> layout_faults(Game& game) {
    std::vector<std::string> faults;
    const Vec2 screen = game.input().screen_size();
    const UiRect whole{{0, 0}, screen};
    const auto all = ui_elements(game);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const UiElement& e = all[i];
        if (!e.button && !e.text) continue;
        const std::string what = std::string(e.button ? "button " : "text ") + ui_path(*e.object);
        if (const UiElement* top = covered_by(all, i, e.button ? 1.0f : 0.1f))
            faults.push_back(what + " is under " + ui_path(*top->object));
        if (!rect_inside(e.screen, whole, 1.0f)) faults.push_back(what + " reaches off the screen");
    }
    return faults;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += "  " + l + "\n";
    return out;
}

}  // namespace

using SceneLayoutTest = GameFixture;

// Every sample scene's canvas on three screen shapes, a moment after it starts.
TEST_F(SceneLayoutTest, EverySceneIsUsableOnEveryScreen) {
    for (const char* scene : {"menu", "start", "level1", "lava_tower", "level2", "levelselect", "levelselect_course", "stall",
                              "topdown", "tour_menu", "tour_select"}) {
        for (Vec2 screen : kScreens) {
            make_game();
            game->input().set_screen_size(screen);
            game->load(kScenes + scene + ".json");
            step(90);
            const auto faults = layout_faults(*game);
            EXPECT_TRUE(faults.empty()) << scene << " at " << screen.x << "x" << screen.y << ":\n" << joined(faults);
        }
    }
}

// The sample session (menu, dialogs, level 1, its panels, the stall) seen through, at the
// moments its panels and dialogs come and go. The image dialog, offered after every scene
// load, is modal: what it covers waits for its close button.
TEST_F(SceneLayoutTest, SampleSessionStaysUsable) {
    ASSERT_NO_FATAL_FAILURE(load_game_with_site(kScenes + "game.json", Vec2(2400, 1080)));
    game->set_input_script(InputScript::from_json(read_json_file(kScenes + "game.input.json"), "game.input.json"));
    for (double at = 0.5; at < 16; at += 0.5) {
        run_for(0.5);
        auto faults = layout_faults(*game);
        std::erase_if(faults,
                      [](const std::string& f) { return f.find(" is under AdManager/DialogPanel") != std::string::npos; });
        EXPECT_TRUE(faults.empty()) << "at " << at << " s in " << game->world().scene_name() << ":\n" << joined(faults);
    }
}

}  // namespace kedai::test
