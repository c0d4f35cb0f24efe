#pragma once
#include <string>

#include "engine/InputScript.h"
#include "engine/UiSystem.h"
#include "engine/components/Ui.h"
#include "support/GameFixture.h"

namespace kedai::test {

// A headless Game with the UI router; pads are driven through their handlers or scripts.
class InputFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        install_ui(*game);
    }
    void load(const std::string& scene_json) { load_scene(nlohmann::json::parse(scene_json)); }
    void script(const nlohmann::json& events) { game->set_input_script(InputScript::from_json(events, "test")); }
    // A pointer event at a screen point (the screen is 1920x1080, its centre (960, 540)).
    static PointerEventData at(float x, float y) {
        PointerEventData e;
        e.position = {x, y};
        e.press_position = {x, y};
        return e;
    }
    int log_count(const std::string& text) const {
        int n = 0;
        for (const auto& l : game->log().lines()) n += l.text == text ? 1 : 0;
        return n;
    }
};

}  // namespace kedai::test
