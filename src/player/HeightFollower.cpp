/*
 * Copies the target's height plus offset onto the object each frame; x and z stay its own.
 */
#include "player/HeightFollower.h"

#include "engine/Registry.h"

namespace kedai {

void HeightFollower::on_frame() {
    Object* t = target.get();
    if (!t) return;
    Vec3 p = object().position();
    p.y = t->position().y + offset;
    object().set_position(p);
}

void HeightFollower::describe(TypeBuilder<HeightFollower>& t) {
    t.required("target", &HeightFollower::target).field("offset", &HeightFollower::offset);
}

}  // namespace kedai
