/*
 * Turns a dragged knob into look input for TopDownControls. A press or drag lets pad_stick_step
 * update the stick, then sets the direction flags from the knob's position. on_frame derives the
 * two speeds from that same position, so recentring the knob on release also brings them to 0 on
 * the next frame.
 */
#include "input/ControlAnalog.h"

#include "core/TopDownControls.h"
#include "engine/Input.h"
#include "engine/Registry.h"
#include "input/PadStick.h"

namespace kedai {

void ControlAnalog::on_enable() {
    bgImg = Ref<Image>(get_component<Image>());
    joystickImg = Ref<Image>(first_child_image(object()));
}

void ControlAnalog::OnDrag(const PointerEventData& e) {
    if (!pad_stick_step(bgImg.get(), joystickImg.get(), e, 1.0f, 1.5f, inputVector)) return;
    auto& c = ctx<TopDownControls>();
    const Vec2 k = knob_position(joystickImg.get());
    c.SpeedUpkirikananslow = 1;
    // Within 2 units of centre on an axis both of its flags are false; at x 3 KANAN is true and
    // KIRI false.
    c.KANAN = k.x > 2;
    c.KIRI = k.x < -2;
    c.ATAS = k.y > 2;
    c.BAWAH = k.y < -2;
}

void ControlAnalog::OnPointerDown(const PointerEventData& e) { OnDrag(e); }

void ControlAnalog::OnPointerUp(const PointerEventData&) {
    inputVector = Vec3(0);
    set_knob_position(joystickImg.get(), Vec2(0));
    auto& c = ctx<TopDownControls>();
    c.KANAN = c.KIRI = c.ATAS = c.BAWAH = false;
}

void ControlAnalog::on_frame() {
    auto& c = ctx<TopDownControls>();
    const Vec2 k = knob_position(joystickImg.get());
    // Written every frame, touched or not, so other writers of these speeds are overwritten. A
    // knob at (40, -45) gives 0.5 and -0.5.
    c.SpeedUpkirikanan = k.x / 80;
    c.SpeedUpatasbawah = k.y / 90;
}

float ControlAnalog::Horizontal() const { return inputVector.x != 0 ? inputVector.x : input().axis("Horizontal"); }
float ControlAnalog::Vertical() const { return inputVector.z != 0 ? inputVector.z : input().axis("Vertical"); }

void ControlAnalog::describe(TypeBuilder<ControlAnalog>& t) {
    t.field("bgImg", &ControlAnalog::bgImg)
        .field("joystickImg", &ControlAnalog::joystickImg)
        .field("inputVector", &ControlAnalog::inputVector);
}

}  // namespace kedai
