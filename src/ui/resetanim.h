#pragma once
#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;
class Animator;

// Fires the animation trigger "reset" at each activation; the animator is looked up once.
class resetanim : public Component {
public:
    Ref<Animator> anim;

    // Once: finds the animator of its object.
    void on_create() override;
    void on_enable() override;
    static void describe(TypeBuilder<resetanim>& t);
};

}  // namespace kedai
