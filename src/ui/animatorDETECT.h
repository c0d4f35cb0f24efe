#pragma once
#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;
class Animator;

// Runs its object's animator only while the player is near (at most 80 units away).
class animatorDETECT : public Component {
public:
    float ANIMSPEED = 0;
    Ref<Animator> anim;
    ObjectRef player_go;

    static constexpr float kRange = 80.0f;

    // Finds the player and the animator (speed ANIMSPEED + 1); without an animator it
    // disables itself.
    void on_start() override;
    // Every frame: animator enabled exactly while the straight-line distance is <= kRange.
    void on_frame() override;
    static void describe(TypeBuilder<animatorDETECT>& t);
};

}  // namespace kedai
