#pragma once
#include <string>

#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// Rigid body data; the physics layer keeps its body in step with these fields.
class Rigidbody : public Component {
public:
    float mass = 1;
    bool is_kinematic = false;
    bool use_gravity = true;
    bool freeze_rotation = false;
    Vec3 velocity{0};
    Vec3 angular_velocity{0};
    float drag = 0;

    void set_velocity(const Vec3& v) {
        velocity = v;
        velocity_dirty = true;
    }
    void set_angular_velocity(const Vec3& v) {
        angular_velocity = v;
        velocity_dirty = true;
    }
    // Kinematic: moved only by its transform; becoming kinematic zeroes both velocities.
    void set_kinematic(bool k) { is_kinematic = k; }
    void add_impulse(const Vec3& impulse) { pending_impulse += impulse; }
    static void describe(TypeBuilder<Rigidbody>& t);

    bool velocity_dirty = false;
    Vec3 pending_impulse{0};
};

class Collider : public Component {
public:
    Vec3 center{0};
    bool is_trigger = false;
    // Bumped when the shape changes so the physics layer rebuilds it.
    int shape_version = 0;
    // Tells the physics layer that a field changed after the object's first physics step.
    void touch();
};

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};
    static void describe(TypeBuilder<BoxCollider>& t);
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    static void describe(TypeBuilder<SphereCollider>& t);
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    static void describe(TypeBuilder<CapsuleCollider>& t);
};

class MeshCollider : public Collider {
public:
    std::string mesh = "box";  // a primitive: "box", "sphere", "capsule", "plane"
    static void describe(TypeBuilder<MeshCollider>& t);
};

}  // namespace kedai
