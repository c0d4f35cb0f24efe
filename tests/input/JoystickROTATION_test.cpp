/*
 * Checks a touch area whose drags turn a body in yaw and a camera in pitch. The tests call make,
 * which loads the scene and runs one frame, then use the pointer handlers and step before reading
 * a turn. Angles are read back from the turned objects, not from the joystick. The finger stays
 * down after swipe, so a test that needs a release calls OnPointerUp itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "input/InputFixture.h"
#include "input/JoystickROTATION.h"

namespace kedai {
namespace {

// A full-screen touch area with a 200-unit pad; the body turns in yaw, its camera in pitch.
std::string look_scene(const std::string& extra) {
    // The extra text goes in after the defaults and may repeat one of their keys; the JSON parser
    // keeps the last value, which is how tests replace RotationSpeedawal or deadZone. Background
    // starts inactive, so a test can see a touch switch it on.
    return R"({"name": "t", "objects": [
      {"name": "Body", "children": [{"name": "Cam"}]}, {"name": "Cam2"},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Area", "components": [
          {"type": "RectTransform", "size": [1920, 1080]}, {"type": "Image"},
          {"type": "JoystickROTATION", "RotationSpeedawal": 0.1, "deadZone": 0.5,
           "background": {"object": "Canvas/Area/Background", "component": "RectTransform"},
           "handle": {"object": "Canvas/Area/Background/Handle", "component": "RectTransform"},
           "RotatableH": {"object": "Body"}, "RotatableV": {"object": "Body/Cam"})" +
           extra + R"(}],
         "children": [{"name": "Background", "active": false,
                       "components": [{"type": "RectTransform", "size": [200, 200]}],
                       "children": [{"name": "Handle", "components": [{"type": "RectTransform", "size": [50, 50]}]}]}]}]}]})";
}

class JoystickROTATIONTest : public test::InputFixture {
protected:
    JoystickROTATION* joy = nullptr;
    void make(const std::string& extra = "") {
        load(look_scene(extra));
        step(1);
        joy = component<JoystickROTATION>("Canvas/Area");
    }
    float yaw() { return find("Body")->euler().y; }
    // Read from the local rotation, as the camera is a child of Body and its world rotation would
    // include the yaw.
    float pitch() { return euler_from_quat(find("Body/Cam")->local_rotation()).x; }
    // Drags the finger by (dx, dy) per frame for n frames.
    void swipe(Vec2 from, Vec2 per_frame, int n) {
        joy->OnPointerDown(at(from.x, from.y));
        step(1);
        Vec2 p = from;
        for (int i = 0; i < n; ++i) {
            p += per_frame;
            joy->OnDrag(at(p.x, p.y));
            step(1);
        }
    }
};

TEST_F(JoystickROTATIONTest, TouchInsideTheDeadZoneTurnsNothing) {
    make();
    // With zero moves this is only the press and one frame.
    swipe({1200, 600}, {0, 0}, 0);
    EXPECT_TRUE(find("Canvas/Area/Background")->active_self());
    // The dead zone is 0.5 of the pad's radius of 100, so 50 units. The longest of these drags,
    // (0, -45), stays 45 from the press.
    for (Vec2 d : {Vec2(40, 0), Vec2(-30, 30), Vec2(0, -45), Vec2(20, 20)}) {
        joy->OnDrag(at(1200 + d.x, 600 + d.y));
        step(1);
    }
    EXPECT_EQ(find("Body")->local_rotation(), Quat(1, 0, 0, 0));
    EXPECT_EQ(find("Body/Cam")->local_rotation(), Quat(1, 0, 0, 0));
    // Leaving the dead zone drags the pad 100 units: 0.1 degrees per unit of yaw.
    joy->OnDrag(at(1350, 600));
    // The finger is 150 units from the press, 100 past the dead zone, and 100 * 0.1 = 10 degrees.
    step(1);
    EXPECT_NEAR(yaw(), 10.0f, 1e-3f);
    // Released, the view stays where it is.
    joy->OnPointerUp(at(1350, 600));
    step(5);
    EXPECT_NEAR(yaw(), 10.0f, 1e-3f);
    EXPECT_FALSE(find("Canvas/Area/Background")->active_self());
    EXPECT_EQ(joy->input, Vec2(0));
}

TEST_F(JoystickROTATIONTest, FastSwipePitchesAtMostThreeDegreesPerFrame) {
    make(R"(, "ClampedV": false, "RotationSpeedawal": 1)");
    // Turning starts once the pad sits off the area's vertical centre line.
    joy->OnPointerDown(at(1000, 540));
    step(1);
    float last = pitch();
    float biggest = 0;
    // At one degree per unit, 300 units a frame would turn far more than 3 degrees, so the limit
    // acts in all ten frames and they add up to 30.
    for (int i = 1; i <= 10; ++i) {
        joy->OnDrag(at(1000, 540 + 300.0f * static_cast<float>(i)));
        step(1);
        // delta_angle takes the short way round, since an upward pitch can read as 357 instead of
        // -3.
        const float turn = std::abs(delta_angle(last, pitch()));
        biggest = std::max(biggest, turn);
        last = pitch();
    }
    EXPECT_NEAR(biggest, 3.0f, 1e-3f);
    EXPECT_NEAR(delta_angle(0, pitch()), -30.0f, 1e-2f);  // inverted: finger up pitches up
}

TEST_F(JoystickROTATIONTest, PitchStaysOutsideTheBandFrom60To320) {
    struct Case {
        float finger_dy;
        float want;
    };
    // Sixty frames of up to 3 degrees could reach 180, so the pitch runs into the edge of the
    // band. From 0, a downward drag stops at 60; an upward one passes below 0 and stops at 320,
    // which is -40.
    for (const Case c : {Case{-150, 60}, Case{150, 320}}) {
        make(R"(, "RotationSpeedawal": 1, "RotatableV2": {"object": "Cam2"})");
        Object& cam2 = *find("Cam2");
        cam2.set_local_euler({0, 45, 0});
        swipe({1000, 540}, {0, c.finger_dy}, 60);
        EXPECT_NEAR(pitch(), c.want, 1e-2f) << c.finger_dy;
        const Vec3 e2 = euler_from_quat(cam2.local_rotation());
        EXPECT_NEAR(e2.x, c.want, 1e-2f);
        EXPECT_NEAR(e2.y, 45.0f, 1e-2f);  // keeps its own yaw
    }
}

TEST_F(JoystickROTATIONTest, PropertiesStoreAbsoluteValues) {
    make(R"(, "deadZone": -0.2, "handleRange": -2)");
    EXPECT_FLOAT_EQ(joy->DeadZone(), 0.2f);
    EXPECT_FLOAT_EQ(joy->HandleRange(), 2.0f);
    // The field is read directly here, to show that the setter stores the absolute value and the
    // getter does not merely hide a sign.
    joy->set_DeadZone(-0.7f);
    EXPECT_FLOAT_EQ(joy->deadZone, 0.7f);
}

TEST_F(JoystickROTATIONTest, AxisOptionOneIgnoresVerticalMovement) {
    make(R"(, "axisOptions": 1, "RotationSpeedawal": 1)");
    joy->OnPointerDown(at(960, 540));
    joy->OnDrag(at(960 + 80, 540 + 400));
    EXPECT_FLOAT_EQ(joy->input.y, 0.0f);
    EXPECT_NEAR(joy->input.x, 0.8f, 1e-5f);
    // This swipe starts 40 units right of the centre line, so the missing pitch comes from the
    // axis option and not from that line.
    swipe({1000, 540}, {0, 300}, 10);
    EXPECT_TRUE(joy->istouchpadactive);
    EXPECT_EQ(find("Body/Cam")->local_rotation(), Quat(1, 0, 0, 0));
}

TEST_F(JoystickROTATIONTest, AxisOptionTwoIgnoresHorizontalMovement) {
    make(R"(, "axisOptions": 2, "RotationSpeedawal": 1)");
    joy->OnPointerDown(at(960, 540));
    joy->OnDrag(at(960 + 400, 540 + 80));
    EXPECT_FLOAT_EQ(joy->input.x, 0.0f);
    // Only the size is checked, 80 / 100; the sign is left open.
    EXPECT_NEAR(std::abs(joy->input.y), 0.8f, 1e-5f);
    joy->OnPointerUp(at(1360, 620));
    // A sideways swipe stays in the dead zone: no yaw.
    swipe({1000, 540}, {300, 0}, 10);
    EXPECT_EQ(find("Body")->local_rotation(), Quat(1, 0, 0, 0));
    joy->OnPointerUp(at(4000, 540));
    // The vertical part still pitches.
    swipe({1000, 540}, {0, 300}, 10);
    EXPECT_NE(find("Body/Cam")->local_rotation(), Quat(1, 0, 0, 0));
}

TEST_F(JoystickROTATIONTest, OutsideACanvasLogsAndPlacesNothing) {
    load(R"({"name": "t", "objects": [
      {"name": "Pad", "components": [{"type": "RectTransform"},
        {"type": "JoystickROTATION", "background": {"object": "Pad/Bg", "component": "RectTransform"}}],
       "children": [{"name": "Bg", "components": [{"type": "RectTransform"}]}]}]})");
    step(1);
    EXPECT_TRUE(game->log().contains("The Joystick is not placed inside a canvas"));
    // With no canvas above the pad, the screen point cannot become a local one, so the background
    // must keep its place at (0, 0).
    component<JoystickROTATION>("Pad")->OnPointerDown(at(100, 100));
    EXPECT_EQ(component<RectTransform>("Pad/Bg")->anchored_position, Vec2(0));
}

}  // namespace
}  // namespace kedai
