#include "stall/WaypointWalk.h"

#include "engine/components/Rendering.h"

namespace kedai {

void walk_toward(Object& o, const Vec3& waypoint, float step) {
    const Vec3 p = o.position();
    const Vec3 next = move_towards(p, waypoint, step);
    if (next != p) o.set_position(next);
    // Facing on along a straight line is no turn: the pose is left as it is (a write would move
    // the whole figure's pose, its bubbles and outfits, for nothing).
    const Vec3 d = waypoint - o.position();
    if (glm::length(d) < 1e-6f) return;
    const Quat facing = glm::normalize(look_rotation(d, kUp));
    if (facing != o.rotation()) o.set_rotation(facing);
}

void person_step(Object& o, Animator* a, int darah, bool& sekalimati, float& speed, bool walking, const Vec3& waypoint,
                 float dt) {
    if (darah <= 0 && sekalimati) {
        if (a) {
            a->set_bool("run", false);
            a->set_bool("dead", true);
        }
        speed = 0;
        sekalimati = false;
    }
    if (walking) {
        walk_toward(o, waypoint, speed * dt);
        speed = 2;
        if (a) a->set_bool("jalan", true);
    } else {
        if (a) a->set_bool("jalan", false);
        speed = 0;
    }
}

}  // namespace kedai
