#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameRegistry.h"
#include "app/ServeCommand.h"
#include "core/Records.h"
#include "engine/Component.h"
#include "engine/Game.h"
#include "engine/Physics.h"
#include "engine/Registry.h"
#include "engine/UiSystem.h"

namespace kedai::test {

// A headless Game with a fixed delta and physics; scenes come from JSON text or files.
class GameFixture : public ::testing::Test {
protected:
    std::unique_ptr<Game> game;
    std::unique_ptr<SiteServer> site;  // a game file's settings site, served for the test
    std::filesystem::path tmp;

    void SetUp() override {
        tmp = std::filesystem::temp_directory_path() / ("kedai-test-" + std::to_string(::getpid()) + "-" +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(tmp);
        make_game();
    }
    void TearDown() override {
        game.reset();  // its requests end before the site server
        site.reset();
        std::error_code ec;
        std::filesystem::remove_all(tmp, ec);
    }

    // A new Game (the old one is dropped); keeps the same preferences file when given one.
    Game& make_game(GameOptions opts = {}) {
        game.reset();
        game = std::make_unique<Game>(game_registry(), opts);
        install_physics(*game);
        install_ui(*game);
        return *game;
    }

    // A game file started as `kedai run` starts it: its settings site served on loopback, a new
    // Game on that site (on `screen` when given), the game file loaded. Call it under
    // ASSERT_NO_FATAL_FAILURE.
    void load_game_with_site(const std::string& game_file, std::optional<Vec2> screen = std::nullopt) {
        GameOptions opts;
        std::string why;
        ASSERT_TRUE(start_site_for_run(game_file, "", false, opts, site, &why)) << why;
        make_game(opts);
        if (screen) game->input().set_screen_size(*screen);
        game->load(game_file);
    }

    // Writes `scene` to a file in the temp folder and loads it as the running scene.
    void load_scene(const nlohmann::json& scene, const std::string& file_name = "scene.json") {
        const auto path = write_file(file_name, scene.dump(2));
        game->load(path);
    }
    std::string write_file(const std::string& name, const std::string& text) {
        const auto path = tmp / name;
        std::ofstream(path) << text;
        return path.string();
    }
    void step(int n = 1) { game->step(n); }
    void run_for(double seconds) { game->run_for(seconds); }

    Object* find(const std::string& path) { return game->world().find(path); }
    template <class T> T* component(const std::string& path) {
        Object* o = find(path);
        return o ? o->get_component<T>() : nullptr;
    }
    // Live objects with this name (clones of a template keep its root's name).
    int count_named(const std::string& name) {
        int n = 0;
        game->world().for_each_object([&](Object& o) { n += o.name() == name ? 1 : 0; });
        return n;
    }
    Records& records() { return game->context().get<Records>(); }
    Preferences& prefs() { return game->prefs(); }
};

}  // namespace kedai::test
