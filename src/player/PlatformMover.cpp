/*
 * Shuttles the object between its start position and an offset point in physics steps.
 */
#include "player/PlatformMover.h"

#include "engine/Registry.h"

namespace kedai {

void PlatformMover::on_start() { origin_ = object().position(); }

void PlatformMover::on_physics_step() {
    const Vec3 target = outward_ ? origin_ + offset : origin_;
    const Vec3 next = move_towards(object().position(), target, speed * time().delta_time());
    object().set_position(next);
    // The direction flips on arrival; with the defaults, 4 units at 2 per second, a leg takes 2
    // seconds.
    if (next == target) outward_ = !outward_;
}

void PlatformMover::describe(TypeBuilder<PlatformMover>& t) {
    t.field("offset", &PlatformMover::offset).field("speed", &PlatformMover::speed);
}

}  // namespace kedai
