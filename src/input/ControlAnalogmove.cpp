/*
 * Turns a dragged knob into four movement flags in TopDownControls. The pointer handlers change
 * just the stick and the knob, and on_frame reads the knob back and rewrites all four flags. The
 * knob's position is therefore the state the two halves share.
 */
#include "input/ControlAnalogmove.h"

#include "core/TopDownControls.h"
#include "engine/Input.h"
#include "engine/Registry.h"
#include "input/PadStick.h"

namespace kedai {

void ControlAnalogmove::on_enable() {
    bgImg = Ref<Image>(get_component<Image>());
    joystickImg = Ref<Image>(first_child_image(object()));
    sekali = true;
}

void ControlAnalogmove::OnDrag(const PointerEventData& e) {
    // The result can be ignored here because the flags come from the knob in on_frame.
    pad_stick_step(bgImg.get(), joystickImg.get(), e, 2.0f, 1.3f, inputVector);
}

void ControlAnalogmove::OnPointerDown(const PointerEventData& e) { OnDrag(e); }

void ControlAnalogmove::OnPointerUp(const PointerEventData&) {
    inputVector = Vec3(0);
    // Recentring the knob is what clears the flags, on the next on_frame.
    set_knob_position(joystickImg.get(), Vec2(0));
}

void ControlAnalogmove::on_frame() {
    auto& c = ctx<TopDownControls>();
    const Vec2 k = knob_position(joystickImg.get());
    // The comparison is strict, so exactly 20 sets nothing; a knob at (25, 25) sets gerakkanan and
    // gerakmaju together.
    c.gerakkanan = k.x > 20;
    c.gerakkiri = k.x < -20;
    c.gerakmaju = k.y > 20;
    c.gerakmundur = k.y < -20;
}

float ControlAnalogmove::Horizontal() const { return inputVector.x != 0 ? inputVector.x : input().axis("Horizontal"); }
float ControlAnalogmove::Vertical() const { return inputVector.z != 0 ? inputVector.z : input().axis("Vertical"); }

void ControlAnalogmove::describe(TypeBuilder<ControlAnalogmove>& t) {
    t.field("bgImg", &ControlAnalogmove::bgImg)
        .field("joystickImg", &ControlAnalogmove::joystickImg)
        .field("inputVector", &ControlAnalogmove::inputVector)
        .field("sekali", &ControlAnalogmove::sekali);
}

}  // namespace kedai
