#pragma once
#include "engine/Math.h"

namespace kedai {

class Image;
class Object;
struct PointerEventData;

// The drag step the touch pads share: the pointer as a fraction of the pad's size
// (times `gain`), held to length 1 in inputVector (x and z), and the knob placed at that
// fraction of the size divided by `divisor`. False, with nothing changed, when the pointer
// cannot be placed on the pad.
bool pad_stick_step(Image* pad, Image* knob, const PointerEventData& e, float gain, float divisor, Vec3& inputVector);

// The image on the object's first child; null when there is none.
Image* first_child_image(const Object& o);
// The knob's position (its anchored position); (0, 0) without a knob.
Vec2 knob_position(const Image* knob);
void set_knob_position(Image* knob, Vec2 p);

}  // namespace kedai
