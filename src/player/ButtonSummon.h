#pragma once
#include "engine/Component.h"

namespace kedai {

template <class T> class TypeBuilder;

// The plain summon button.
class ButtonSummon : public Component {
public:
    Prefab targetsummon;

    // Button: clones targetsummon at the button's position and rotation.
    void SUMMON();
    static void describe(TypeBuilder<ButtonSummon>& t);
};

}  // namespace kedai
