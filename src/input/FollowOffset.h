#pragma once
#include "engine/Object.h"

namespace kedai {

// One smoothed step that keeps `self` at a horizontal offset from `target` (its own height
// stays); nothing moves while it is within distance 1 of the target.
inline void follow_offset_step(Object& self, const Object& target, float offset_x, float offset_z, Vec3& velocity,
                               float damp_time, float dt) {
    const Vec3 own = self.position();
    const Vec3 tp = target.position();
    if (glm::distance(own, tp) <= 1.0f) return;
    const Vec3 goal(tp.x + offset_x, own.y, tp.z + offset_z);
    self.set_position(smooth_damp(own, goal, velocity, damp_time, dt));
}

}  // namespace kedai
