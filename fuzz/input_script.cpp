// seeds: scenes/*.input.json
// An input script's text: loaded as `kedai run --input` does, then played for a few frames
// against a small scene with the controls scripts address.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/GameRegistry.h"
#include "engine/Game.h"
#include "engine/InputScript.h"
#include "engine/SceneBuilder.h"

namespace {
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "MoveStick", "components": [{"type": "Joystick"}]},
    {"name": "Play", "components": [{"type": "Button"}]},
    {"name": "Sound", "components": [{"type": "Toggle"}]}]}]})";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string scene_file = [] {
        // One file per process: libFuzzer's -fork workers would otherwise truncate it under
        // each other's loads.
        const std::string path = "/tmp/kedai-fuzz-input-scene-" + std::to_string(::getpid()) + ".json";
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fputs(kScene, f);
        std::fclose(f);
        return path;
    }();
    std::unique_ptr<kedai::InputScript> script;
    try {
        auto doc = kedai::parse_json_text(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
        script = kedai::InputScript::from_json(kedai::to_nlohmann(doc->root()), "fuzz.json");
    } catch (const kedai::LoadError&) {
        return 0;
    }
    kedai::Game game(kedai::game_registry(), kedai::GameOptions{.keep_log = false});
    game.load(scene_file);
    game.set_input_script(std::move(script));
    game.step(3);
    return 0;
}
