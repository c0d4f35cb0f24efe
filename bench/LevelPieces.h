#pragma once
// A runner level of n objects built from the sample levels' own pieces (tools/make_level.py):
// platforms, moving platforms, score coins and chasing ghosts, in blocks of 16 objects.
// Written to a temporary scene file so a benchmark loads it as `kedai run` does.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameRegistry.h"
#include "engine/Game.h"
#include "engine/Physics.h"
#include "engine/UiSystem.h"

namespace kedai::bench {

// One block: 8 platforms in a 4 x 2 grid (2 of them moving), 5 coins over them, a ghost
// standing on them (2 objects) and a sign. Blocks are 24 m apart, beyond a ghost's 6 m sense.
inline constexpr int kBlockObjects = 16;

inline nlohmann::json level_block(int b) {
    using nlohmann::json;
    const float bx = 24.0f * static_cast<float>(b % 64), bz = 24.0f * static_cast<float>(b / 64);
    const std::string id = std::to_string(b);
    json objs = json::array();
    for (int i = 0; i < 8; ++i) {
        json p = {{"name", "Platform" + id + "_" + std::to_string(i)},
                  {"tag", i % 4 == 1 ? "TANAHANIM" : "TANAH"},
                  {"position", {bx + 4.5f * static_cast<float>(i % 4), 0, bz + 4.5f * static_cast<float>(i / 4)}},
                  {"components", {{{"type", "BoxCollider"}, {"size", {4, 1, 4}}}, {{"type", "Renderer"}, {"mesh", "box"}}}}};
        if (i % 4 == 1) p["components"].push_back({{"type", "PlatformMover"}, {"offset", {0, 0, 1}}, {"speed", 1}});
        objs.push_back(p);
    }
    for (int i = 0; i < 5; ++i)
        objs.push_back({{"name", "Coin" + id + "_" + std::to_string(i)},
                        {"position", {bx + 3.0f * static_cast<float>(i), 1.5f, bz + 2.25f}},
                        {"components",
                         {{{"type", "SphereCollider"}, {"radius", 0.5}, {"is_trigger", true}},
                          {{"type", "Renderer"}, {"mesh", "sphere"}, {"material", "coin"}},
                          {{"type", "checkpoint"}}}}});
    objs.push_back({{"name", "Pocong" + id},
                    {"tag", "ENEMY"},
                    {"position", {bx + 2.25f, 1.5f, bz}},
                    {"components",
                     {{{"type", "Rigidbody"}, {"mass", 10}, {"freeze_rotation", true}},
                      {{"type", "CapsuleCollider"}, {"radius", 0.6}, {"height", 2}},
                      {{"type", "SphereCollider"}, {"radius", 6}, {"is_trigger", true}},
                      {{"type", "Animator"}, {"parameters", {{"run", "bool"}, {"dead", "bool"}}}},
                      {{"type", "AudioSource"}, {"clip", "pocong"}},
                      {{"type", "Enemy"}, {"darah", 3}, {"speed", 0}}}},
                    {"children",
                     {{{"name", "Model"},
                       {"components",
                        {{{"type", "Renderer"}, {"mesh", "capsule"}, {"material", "pocong"}},
                         {{"type", "Animator"}, {"parameters", {{"attack", "trigger"}}}},
                         {{"type", "EnemyAnimator"}, {"level1", true}}}}}}}});
    objs.push_back({{"name", "Sign" + id},
                    {"position", {bx - 3, 2, bz}},
                    {"components", {{{"type", "Renderer"}, {"mesh", "box"}, {"material", "sign"}}}}});
    return objs;
}

// Writes a level of about n objects (whole blocks) and removes it when done.
class LevelFile {
public:
    explicit LevelFile(int n) {
        static std::atomic<int> counter{0};
        path_ = (std::filesystem::temp_directory_path() /
                 ("kedai-bench-level-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".json"))
                    .string();
        nlohmann::json objs = nlohmann::json::array();
        for (int b = 0; b < (n + kBlockObjects - 1) / kBlockObjects; ++b)
            for (auto& o : level_block(b)) objs.push_back(std::move(o));
        objects_ = ((n + kBlockObjects - 1) / kBlockObjects) * kBlockObjects;
        std::ofstream(path_) << nlohmann::json{{"name", "pieces"}, {"objects", objs}}.dump();
    }
    ~LevelFile() { std::filesystem::remove(path_); }
    LevelFile(const LevelFile&) = delete;
    LevelFile& operator=(const LevelFile&) = delete;
    const std::string& path() const { return path_; }
    int objects() const { return objects_; }

private:
    std::string path_;
    int objects_ = 0;
};

// A Game set up as `kedai run` sets one up: the game's registry, physics, the UI layer.
inline std::unique_ptr<Game> run_like_game() {
    GameOptions opts;
    opts.keep_log = false;
    auto game = std::make_unique<Game>(game_registry(), opts);
    install_physics(*game);
    install_ui(*game);
    return game;
}

}  // namespace kedai::bench
