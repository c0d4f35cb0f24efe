#include "stall/WaypointWalk.h"

namespace kedai {

void walk_toward(Object& o, const Vec3& waypoint, float step) {
    const Vec3 p = o.position();
    const Vec3 next = move_towards(p, waypoint, step);
    if (next != p) o.set_position(next);
    o.look_at(waypoint);
}

}  // namespace kedai
