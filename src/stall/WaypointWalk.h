#pragma once
#include "engine/Object.h"

namespace kedai {

class Animator;

// One walking step of a stall character: straight toward `waypoint` by `step` units,
// landing exactly on it when it is nearer than one step, then facing it.
void walk_toward(Object& o, const Vec3& waypoint, float step);

// The frame step customers and passers-by share: the death look once health is gone, then a
// walking step at the current speed (which becomes 2) or standing still (speed 0).
void person_step(Object& o, Animator* anim, int darah, bool& sekalimati, float& speed, bool walking, const Vec3& waypoint,
                 float dt);

}  // namespace kedai
