#pragma once
#include "engine/Component.h"
#include "engine/components/Rendering.h"

namespace kedai {

template <class T> class TypeBuilder;

// The cool-down look of a skill button: a press plays its "klik" animation.
class cooldownbutton : public Component {
public:
    Ref<Animator> anim;

    // Takes the animator of its own object when none is set.
    void on_enable() override;
    // Button: fires the "klik" trigger.
    void USESKILL();
    static void describe(TypeBuilder<cooldownbutton>& t);
};

}  // namespace kedai
