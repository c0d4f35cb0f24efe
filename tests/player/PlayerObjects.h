#pragma once
// The runner as the player tests' scenes build it: "Player" (kinematic body, the controller
// the test configures, an animated model) and "Other", the partner's controller, switched off.
#include <nlohmann/json.hpp>

namespace kedai::test {

inline nlohmann::json controlled_player(const nlohmann::json& controller, const nlohmann::json& position) {
    using nlohmann::json;
    return {{"name", "Player"},
            {"tag", "PLAYER"},
            {"position", position},
            {"components", json::array({{{"type", "Rigidbody"}, {"is_kinematic", true}, {"use_gravity", false}}, controller})},
            {"children", json::array({{{"name", "Model"}, {"components", json::array({{{"type", "Animator"}}})}}})}};
}

inline nlohmann::json idle_partner() {
    using nlohmann::json;
    return {{"name", "Other"},
            {"components", json::array({{{"type", "PlayerControlFps"},
                                         {"enabled", false},
                                         {"script_player_lain", {{"object", "Player"}, {"component", "PlayerControlFps"}}}}})}};
}

}  // namespace kedai::test
