/*
 * Turns a velocity set by other components into movement, one physics step at a time.
 */
#include "ui/Rigidbody2D.h"

#include "engine/Registry.h"
#include "engine/Time.h"

namespace kedai {

void Rigidbody2D::on_physics_step() {
    const float dt = time().delta_time();
    // With dt 0.02 and scale 1, a vertical speed of -4 becomes -4.1962, which moves the object by
    // about -0.084.
    if (!is_kinematic) velocity.y += kGravity * gravity_scale * dt;
    object().translate(Vec3(velocity.x * dt, velocity.y * dt, 0));
}

void Rigidbody2D::describe(TypeBuilder<Rigidbody2D>& t) {
    t.field("velocity", &Rigidbody2D::velocity)
        .field("gravity_scale", &Rigidbody2D::gravity_scale)
        .field("is_kinematic", &Rigidbody2D::is_kinematic);
}

}  // namespace kedai
