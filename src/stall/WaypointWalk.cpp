#include "stall/WaypointWalk.h"

#include "engine/components/Rendering.h"

namespace kedai {

void walk_toward(Object& o, const Vec3& waypoint, float step) {
    const Vec3 p = o.position();
    const Vec3 next = move_towards(p, waypoint, step);
    if (next != p) o.set_position(next);
    o.look_at(waypoint);
}

void person_step(Object& o, Animator* a, int darah, bool& sekalimati, float& speed, bool walking,
                 const Vec3& waypoint, float dt) {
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
