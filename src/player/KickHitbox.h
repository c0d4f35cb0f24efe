#pragma once
#include "engine/Component.h"
#include "engine/components/Rendering.h"

namespace kedai {

template <class T> class TypeBuilder;

// Shows the runner's kick hitbox (an object tagged "playerattack1") for a moment each
// time one of the kick triggers fires on the runner's animator. Scene-side helper.
class KickHitbox : public Component {
public:
    Ref<Animator> anim;
    ObjectRef hitbox;
    float seconds = 0.3f;

    void on_start() override;
    void on_frame() override;
    Routine hide_later();
    static void describe(TypeBuilder<KickHitbox>& t);

private:
    int kicks_seen_ = 0;
    int kick_count() const;
};

}  // namespace kedai
