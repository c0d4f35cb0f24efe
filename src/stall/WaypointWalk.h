#pragma once
#include "engine/Object.h"

namespace kedai {

// One walking step of a stall character: straight toward `waypoint` by `step` units,
// landing exactly on it when it is nearer than one step, then facing it.
void walk_toward(Object& o, const Vec3& waypoint, float step);

}  // namespace kedai
