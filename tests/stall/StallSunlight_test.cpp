#include "stall/StallSunlight.h"

#include "support/GameFixture.h"

namespace kedai::test {

using StallSunlightTest = GameFixture;

// The sun is as strong as the day clock's light allows: full at noon, half at half light,
// none at midnight.
TEST_F(StallSunlightTest, FollowsTheDayClocksLight) {
    load_scene(nlohmann::json::parse(R"({"objects": [{"name": "Sun", "components": [
        {"type": "Light"}, {"type": "StallSunlight", "noon_intensity": 0.5}]}]})"));
    auto* light = component<Light>("Sun");
    ASSERT_NE(light, nullptr);
    for (auto [level, want] : {std::pair{1.08f, 0.5f}, {0.54f, 0.25f}, {0.0f, 0.0f}}) {
        records().PlayerInventory.intensitascahaya = level;
        step(1);
        EXPECT_NEAR(light->intensity, want, 1e-5f) << "light level " << level;
    }
}

}  // namespace kedai::test
