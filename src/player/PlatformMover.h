#pragma once
#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// Moves its object back and forth between its start and start + offset (a moving ground
// piece). Scene-side helper of our own.
class PlatformMover : public Component {
public:
    Vec3 offset{0, 0, 4};
    float speed = 2;

    void on_start() override;
    void on_physics_step() override;
    static void describe(TypeBuilder<PlatformMover>& t);

private:
    Vec3 origin_{0};
    bool outward_ = true;
};

}  // namespace kedai
