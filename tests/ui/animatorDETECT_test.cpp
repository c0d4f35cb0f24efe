/*
 * Checks a component that switches an Animator on or off by its distance to the object tagged
 * PLAYER, and that sets the animation speed once running. The prop is moved and stepped one frame
 * per case, so the distance must be measured again as the game runs.
 */
#include "support/GameFixture.h"

#include "engine/components/Rendering.h"
#include "ui/animatorDETECT.h"

namespace kedai::test {
namespace {

class AnimatorDetectTest : public GameFixture {};

TEST_F(AnimatorDetectTest, AnimatorRunsOnlyWithinEightyUnitsOfThePlayer) {
    load_scene(nlohmann::json::parse(R"({"name": "props", "objects": [
        {"name": "Player", "tag": "PLAYER"},
        {"name": "Prop", "components": [{"type": "Animator"}, {"type": "animatorDETECT", "ANIMSPEED": 0.5}]}]})"));
    step();
    auto* anim = component<Animator>("Prop");
    EXPECT_FLOAT_EQ(anim->speed, 1.5f);
    // The limit is inclusive: (48, 0, 64) is exactly 80 units away and runs, while (48, 1, 64) is
    // about 80.006 away and stops. The last case comes back to 10 units to show that a stopped
    // animator starts again.
    struct Case {
        Vec3 pos;
        bool runs;
    } cases[] = {{{0, 0, 79}, true}, {{0, 0, 80.5f}, false}, {{48, 0, 64}, true}, {{48, 1, 64}, false}, {{0, 0, 10}, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos.x << "," << c.pos.y << "," << c.pos.z);
        find("Prop")->set_position(c.pos);
        step();
        EXPECT_EQ(anim->enabled(), c.runs);
    }
}

TEST_F(AnimatorDetectTest, WithoutAnAnimatorItDisablesItself) {
    load_scene(nlohmann::json::parse(R"({"name": "props", "objects": [
        {"name": "Player", "tag": "PLAYER"}, {"name": "Prop", "components": [{"type": "animatorDETECT"}]}]})"));
    // With nothing to control, the component turns itself off.
    step(2);
    EXPECT_FALSE(component<animatorDETECT>("Prop")->enabled());
}

}  // namespace
}  // namespace kedai::test
