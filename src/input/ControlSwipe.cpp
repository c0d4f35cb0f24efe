/*
 * Turns a dragged knob into look flags and full-strength speeds of 1 or -1 in TopDownControls. A
 * press zeroes the start point and runs the drag code at once, so a direction can register before
 * the pointer moves. Each drag then compares the knob with that start point, and a release sets
 * both speeds to 0.
 */
#include "input/ControlSwipe.h"

#include "core/TopDownControls.h"
#include "engine/Input.h"
#include "engine/Registry.h"
#include "input/PadStick.h"

namespace kedai {

void ControlSwipe::on_enable() {
    bgImg = Ref<Image>(get_component<Image>());
    joystickImg = Ref<Image>(first_child_image(object()));
}

void ControlSwipe::OnDrag(const PointerEventData& e) {
    // When the step reports false, the flags and speeds keep their previous values.
    if (!pad_stick_step(bgImg.get(), joystickImg.get(), e, 1.0f, 1.0f, inputVector)) return;
    auto& c = ctx<TopDownControls>();
    const Vec2 k = knob_position(joystickImg.get());
    xpos = k.x;
    ypos = k.y;
    // With the start at 0, a knob at x 10 sets KANAN and speed 1, while x 8 does not.
    if (xpos > xposstart + 8) {
        c.KANAN = true;
        c.SpeedUpkirikanan = 1;
        log_info("right");
    } else {
        // Just the flag drops here; the speed keeps its value until the opposite side is reached
        // or the pointer is released.
        c.KANAN = false;
    }
    if (xpos < xposstart - 8) {
        c.KIRI = true;
        c.SpeedUpkirikanan = -1;
        log_info("left");
    } else {
        c.KIRI = false;
    }
    if (ypos > yposstart + 8) {
        c.ATAS = true;
        c.SpeedUpatasbawah = 1;
        log_info("atas");
    } else {
        c.ATAS = false;
    }
    if (ypos < yposstart - 8) {
        c.BAWAH = true;
        c.SpeedUpatasbawah = -1;
        log_info("bawah");
    } else {
        c.BAWAH = false;
    }
}

void ControlSwipe::OnPointerDown(const PointerEventData& e) {
    // Must come before OnDrag, because OnPointerUp leaves the released knob position here: with a
    // start of 30, a knob at 35 would not pass the threshold of 38.
    xposstart = 0;
    yposstart = 0;
    OnDrag(e);
}

void ControlSwipe::OnPointerUp(const PointerEventData&) {
    auto& c = ctx<TopDownControls>();
    c.SpeedUpkirikanan = 0;
    c.SpeedUpatasbawah = 0;
    const Vec2 k = knob_position(joystickImg.get());
    xposstart = xpos = k.x;
    yposstart = ypos = k.y;
}

float ControlSwipe::Horizontal() const { return inputVector.x != 0 ? inputVector.x : input().axis("Horizontal"); }
float ControlSwipe::Vertical() const { return inputVector.z != 0 ? inputVector.z : input().axis("Vertical"); }

void ControlSwipe::describe(TypeBuilder<ControlSwipe>& t) {
    t.field("xpos", &ControlSwipe::xpos)
        .field("xposstart", &ControlSwipe::xposstart)
        .field("ypos", &ControlSwipe::ypos)
        .field("yposstart", &ControlSwipe::yposstart)
        .field("bgImg", &ControlSwipe::bgImg)
        .field("joystickImg", &ControlSwipe::joystickImg)
        .field("inputVector", &ControlSwipe::inputVector);
}

}  // namespace kedai
