#pragma once
#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// A 2D body for UI-plane effects: moves its object in the XY plane by its velocity and falls
// under gravity (units per second, Y up). Not part of the 3D physics world; touches nothing.
class Rigidbody2D : public Component {
public:
    Vec2 velocity{0, 0};
    float gravity_scale = 1;
    bool is_kinematic = false;  // moves by its velocity but ignores gravity

    static constexpr float kGravity = -9.81f;

    void set_velocity(const Vec2& v) { velocity = v; }
    // Every fixed step: semi-implicit Euler (velocity first, then position).
    void on_physics_step() override;
    static void describe(TypeBuilder<Rigidbody2D>& t);
};

}  // namespace kedai
