/*
 * Blends the object's rotation toward the target's and leaves it alone without a target.
 */
#include "input/RotationFollower.h"

#include "engine/Time.h"

namespace kedai {

void RotationFollower::on_frame() {
    tm = time().delta_time();
    Object* t = target.get();
    if (!t) return;
    const float f = clamp01(tm * rotateSpeed);
    const Quat from = object().rotation();
    Quat to = t->rotation();
    // q and -q are the same rotation; flipping one keeps the blend off the longer arc.
    if (glm::dot(from, to) < 0) to = -to;
    object().set_rotation(glm::normalize(from * (1 - f) + to * f));
}

}  // namespace kedai
