// seeds: scenes/*.json
// A scene or game file's text, checked the way `kedai check` does: a load error is the
// expected outcome for bad input, anything else (a crash, a sanitizer report) is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/GameRegistry.h"
#include "engine/Game.h"
#include "engine/SceneBuilder.h"
#include "engine/World.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static kedai::Game game(kedai::game_registry(), kedai::GameOptions{.keep_log = false});
    try {
        auto doc = kedai::parse_json_text(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
        kedai::SceneData scene = kedai::SceneBuilder::parse_scene(std::move(doc), "fuzz.json", game.world().registry());
        kedai::SceneBuilder::validate(game.world(), scene);
    } catch (const kedai::LoadError&) {}
    return 0;
}
