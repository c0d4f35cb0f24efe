/*
 * Checks small helpers that act on an Animator or Renderer beside them: trigger on activation,
 * trigger on pause, set the speed, and copy the day light into a material. The animator tests go
 * through one loader that builds a fresh game around the helper under test. The material test
 * loads its own scene and changes the shared light record between frames.
 */
#include "support/GameFixture.h"

#include "core/Records.h"
#include "engine/components/Rendering.h"
#include "ui/KecepatanAnim.h"

namespace kedai::test {
namespace {

class AnimationHelpersTest : public GameFixture {
protected:
    // "Model" with an animator at speed 0.25 and the given helper component.
    Animator* load_with(const std::string& helper) {
        // A new game for each load keeps trigger counts and other state of an earlier case out of
        // the next one.
        make_game();
        load_scene(nlohmann::json::parse(R"({"name": "anim", "objects": [{"name": "Model", "components": [
            {"type": "Animator", "speed": 0.25}, )" +
                                         helper + "]}]}"));
        step();
        return component<Animator>("Model");
    }
    void reactivate() {
        find("Model")->set_active(false);
        find("Model")->set_active(true);
    }
};

TEST_F(AnimationHelpersTest, ResetTriggerFiresAtEachActivation) {
    for (const char* helper : {R"({"type": "animreset"})", R"({"type": "resetanim"})"}) {
        SCOPED_TRACE(helper);
        Animator* anim = load_with(helper);
        // Loading the scene is itself the first activation. The two reactivations below bring the
        // count to 3.
        EXPECT_EQ(anim->trigger_count("reset"), 1);
        reactivate();
        reactivate();
        EXPECT_EQ(anim->trigger_count("reset"), 3);
    }
}

TEST_F(AnimationHelpersTest, PauseFiresNonaktifButResumeDoesNot) {
    Animator* anim = load_with(R"({"type": "interval_animation"})");
    // The argument says whether the game is pausing, so false is a resume and must not fire the
    // trigger.
    game->pause(false);
    EXPECT_EQ(anim->trigger_count("nonaktif"), 0);
    game->pause(true);
    EXPECT_EQ(anim->trigger_count("nonaktif"), 1);
}

TEST_F(AnimationHelpersTest, KecepatanAnimZeroLeavesTheSpeedAlone) {
    // A field of 0 means no change: the animator keeps its 0.25 from the scene, and the field
    // itself is set to 1. The value 2.5 replaces the speed instead of multiplying it.
    struct Case {
        const char* helper;
        float speed, field_after;
    } cases[] = {{R"({"type": "KecepatanAnim", "kecepatananim": 2.5})", 2.5f, 2.5f},
                 {R"({"type": "KecepatanAnim", "kecepatananim": 0})", 0.25f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.helper);
        // This call loads the scene that the next line looks into, so the two must stay in this
        // order.
        EXPECT_FLOAT_EQ(load_with(c.helper)->speed, c.speed);
        EXPECT_FLOAT_EQ(component<KecepatanAnim>("Model")->kecepatananim, c.field_after);
    }
}

TEST_F(AnimationHelpersTest, HsvMaterialFollowsTheDayLight) {
    load_scene(nlohmann::json::parse(R"({"name": "anim", "objects": [
        {"name": "Wall", "components": [{"type": "Renderer"}, {"type": "hsvcontrolmaterial"}]}]})"));
    for (float light : {0.3f, 0.9f}) {
        records().PlayerInventory.intensitascahaya = light;
        step();
        const auto& floats = component<Renderer>("Wall")->floats;
        // Hue and saturation stay at 1 and only the value channel follows the light. The second
        // pass proves it is copied again after the record changes.
        EXPECT_EQ(floats.at("_HueShift"), 1);
        EXPECT_EQ(floats.at("_Sat"), 1);
        EXPECT_EQ(floats.at("_Val"), light);
    }
}

}  // namespace
}  // namespace kedai::test
