/*
 * Turns a pointer position into a stick vector and moves the knob image to match. The helpers look
 * the knob up and read or write its anchored position, and a missing image or transform simply
 * leaves nothing to move.
 */
#include "input/PadStick.h"

#include "engine/Component.h"
#include "engine/UiLayout.h"
#include "engine/components/Ui.h"

namespace kedai {

bool pad_stick_step(Image* pad, Image* knob, const PointerEventData& e, float gain, float divisor, Vec3& inputVector) {
    RectTransform* rt = pad ? pad->get_component<RectTransform>() : nullptr;
    Vec2 pos;
    if (!rt || !screen_point_to_local_point(*rt, e.position, e.press_event_camera, pos)) return false;
    const Vec2 size = local_rect(*rt).size;
    if (size.x == 0 || size.y == 0) return false;
    // With gain 2, a pad 200 wide and a local x of 50, this gives 50 / 200 * 2 = 0.5. With divisor
    // 4 the knob then goes to 0.5 * 200 / 4 = 25.
    pos = pos / size * gain;
    inputVector = Vec3(pos.x, 0, pos.y);
    if (glm::length(inputVector) > 1.0f) inputVector = glm::normalize(inputVector);
    set_knob_position(knob, Vec2(inputVector.x * size.x / divisor, inputVector.z * size.y / divisor));
    return true;
}

Image* first_child_image(const Object& o) {
    if (o.children().empty()) return nullptr;
    Object* c = o.resolve(o.children().front());
    return c ? c->get_component<Image>() : nullptr;
}

Vec2 knob_position(const Image* knob) {
    RectTransform* rt = knob ? knob->get_component<RectTransform>() : nullptr;
    return rt ? rt->anchored_position : Vec2(0);
}

void set_knob_position(Image* knob, Vec2 p) {
    if (RectTransform* rt = knob ? knob->get_component<RectTransform>() : nullptr) rt->anchored_position = p;
}

}  // namespace kedai
